// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QHash>
#include <QString>

namespace ostrel {

// Ids of one reading of a source. A playlist may list one address under several names, and
// favourites, history and sync refer to channels by id: the first entry keeps the id its address
// gives, each later one gets "#2", "#3"... after it, so no entry replaces another's row and the
// ids of entries that were already unique stay as they were.
class DistinctEntryIds {
public:
    QString claim(const QString& id)
    {
        auto found = m_next.find(id);
        if (found == m_next.end()) {
            m_next.insert(id, 2);
            return id;
        }
        int n = found.value();
        QString candidate;
        do
            candidate = id + QLatin1Char('#') + QString::number(n++);
        while (m_next.contains(candidate));
        m_next[id] = n;
        m_next.insert(candidate, 2);
        return candidate;
    }

private:
    QHash<QString, int> m_next; // every id given, with the next suffix to try after it
};

} // namespace ostrel
