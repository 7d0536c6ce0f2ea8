// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_types.h"

#include <algorithm>

namespace ostrel {

void sortGuideProgrammes(QList<GuideProgramme>& programmes)
{
    // QString orders by UTF-16 code units, which is the order the store and lookups rely on.
    std::sort(programmes.begin(), programmes.end(), [](const GuideProgramme& a, const GuideProgramme& b) {
        const int byChannel = QString::compare(a.channelKey, b.channelKey, Qt::CaseSensitive);
        if (byChannel != 0)
            return byChannel < 0;
        return a.start < b.start;
    });
}

} // namespace ostrel
