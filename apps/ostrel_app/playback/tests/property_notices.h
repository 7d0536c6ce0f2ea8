// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace ostrel::test {

// Reads every property of an object at each check and names those whose value changed since the
// previous check without their own notice.
class PropertyNotices {
public:
    // Takes the current values as the baseline for the first check. Only the pointer is kept, so
    // the target must outlive this object.
    explicit PropertyNotices(QObject* target)
        : m_target(target)
    {
        const QMetaObject* meta = target->metaObject();
        // Starts at the class's own properties and leaves out inherited ones, such as QObject's
        // objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            m_properties.append(property);
            m_values.append(property.read(target));
            // A property without a notify signal gets a spy that stays empty, so a change to it is
            // listed as silent.
            m_spies.push_back(std::make_unique<QSignalSpy>(target, property.notifySignal()));
        }
    }

    QStringList silentChanges()
    {
        QStringList silent;
        for (qsizetype i = 0; i < m_properties.size(); ++i) {
            const QVariant value = m_properties[i].read(m_target);
            const QString name = QString::fromLatin1(m_properties[i].name());
            if (value != m_values[i]) {
                m_changed.insert(name);
                if (m_spies[size_t(i)]->isEmpty())
                    silent.append(name);
            }
            m_values[i] = value;
            // Emptied after the comparison, so a notice covers only changes found by the next
            // check and can't excuse a later one.
            m_spies[size_t(i)]->clear();
        }
        return silent;
    }

    QSet<QString> changed() const { return m_changed; }

private:
    QObject* m_target;
    QList<QMetaProperty> m_properties;
    QList<QVariant> m_values;
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
    // Grows over the object's lifetime, whether or not the change was announced.
    QSet<QString> m_changed;
};

} // namespace ostrel::test
