// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace ostrel {

inline const QString kPlayerMainLeaseKind = QStringLiteral("player_main");

// Lease kind ("player_main") -> the source that kind is playing; a playback start sets its
// entry and its end removes it.
inline const ValueHolder<QHash<QString, QString>> activePlaybackSourceMap{"activePlaybackSourceMap", {}};

// The sources played on this device, whatever the lease kind.
inline QSet<QString> sourcesPlayingHere(const QHash<QString, QString>& playing)
{
    QSet<QString> sources;
    for (const QString& source : playing)
        if (!source.isEmpty())
            sources.insert(source);
    return sources;
}

} // namespace ostrel
