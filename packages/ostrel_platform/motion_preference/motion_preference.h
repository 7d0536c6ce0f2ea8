// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

namespace ostrel {

// Whether the desktop asks applications to turn their animations off, read from the desktop
// portal's settings and followed while the app runs. Either of the two keys desktops publish
// asks for it: the portal's own "reduced-motion" and the older "enable-animations" switch.
// Without a bus, a portal or the keys nothing is asked and animations stay on.
class PortalMotionPreference : public QObject {
    Q_OBJECT

public:
    explicit PortalMotionPreference(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool reduceMotion() const;

signals:
    void reduceMotionChanged(bool reduce);

private slots:
    void onSettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& settingNamespace, const QString& key);
    void take(const QString& settingNamespace, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    std::optional<bool> m_reducedMotion;
    std::optional<bool> m_animationsEnabled;
};

} // namespace ostrel
