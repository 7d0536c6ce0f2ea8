// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Sets that screens bind to: who is present (a presence set that tells when it turns empty or
// non-empty) and the keyed entrance registry (a progress record per key, with the route
// animation it follows).

#include "tv_background_registries.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <map>
#include <optional>
#include <vector>

namespace ostrel {

class PresenceSet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool disposed READ disposed NOTIFY disposedChanged)

public:
    explicit PresenceSet(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE void join(QObject* holder);
    Q_INVOKABLE void leave(QObject* holder);
    // After this, joins and leaves are ignored.
    Q_INVOKABLE void dispose();

    bool empty() const { return m_holders.empty(); }
    int count() const { return static_cast<int>(m_holders.size()); }
    bool disposed() const { return m_disposed; }

signals:
    void becameNonEmpty();
    void becameEmpty();
    void emptyChanged();
    void countChanged();
    void disposedChanged();

private:
    void forget(QObject* holder);

    std::vector<QObject*> m_holders;
    bool m_disposed = false;
};

// One holder's membership: moved from the old set to the new one when `set` changes, and given
// up when the holder goes.
class Presence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::PresenceSet* set READ set WRITE setSet NOTIFY setChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit Presence(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    ~Presence() override;

    PresenceSet* set() const { return m_set; }
    void setSet(PresenceSet* value);
    bool active() const { return m_active; }
    void setActive(bool value);

signals:
    void setChanged();
    void activeChanged();

private:
    QPointer<PresenceSet> m_set;
    bool m_active = true;
};

struct ProgressRecord {
    QString id;
    double value = 0;
    friend bool operator==(const ProgressRecord&, const ProgressRecord&) = default;
};

// Keyed progress records of the elements that animate in after their route's entrance. Named
// apart from the TV backdrop registry, which is a different thing.
class KeyedProgressRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    struct Entry {
        QString key;
        std::optional<ProgressRecord> record;
        QPointer<RouteAnimation> animation;
        QPointer<QObject> holder;
        double value = 0;
        bool settledAtRegistration = false;
    };

    explicit KeyedProgressRegistry(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool value);

    // `recordId` empty means no record.
    Q_INVOKABLE void registerEntry(const QString& key, QObject* holder, const QString& recordId, double recordValue,
                                   ostrel::RouteAnimation* animation);
    void registerEntry(const QString& key, QObject* holder, std::optional<ProgressRecord> record,
                       RouteAnimation* animation);
    Q_INVOKABLE bool settledAtRegistration(const QString& key) const;
    Q_INVOKABLE bool contains(const QString& key) const { return m_entries.count(key) > 0; }

    const Entry* entry(const QString& key) const;
    // No animation, or its animation has completed.
    static bool isAnimationSettled(const Entry& entry);

signals:
    void enabledChanged();
    void changed(const QString& key);

private:
    bool m_enabled = true;
    std::map<QString, Entry> m_entries;
    std::vector<QString> m_order;
};

} // namespace ostrel
