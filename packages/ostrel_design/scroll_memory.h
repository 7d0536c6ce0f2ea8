// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace ostrel {

// The last offset of each remembered scroll view, by its key, for as long as the app runs.
class ScrollMemory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ScrollMemory* create(QQmlEngine*, QJSEngine*);
    static ScrollMemory& instance();

    // 0 for a key never stored.
    Q_INVOKABLE double offset(const QString& key) const { return m_offsets.value(key, 0.0); }
    Q_INVOKABLE void store(const QString& key, double offset) { m_offsets.insert(key, offset); }
    void clear() { m_offsets.clear(); }

private:
    ScrollMemory() = default;
    QHash<QString, double> m_offsets;
};

// Another profile's pages open at their start, not where the previous profile left them.
inline void clearRememberedScrollOffsets() { ScrollMemory::instance().clear(); }

} // namespace ostrel
