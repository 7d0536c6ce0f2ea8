// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "motion_preference/motion_preference.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace ostrel {
namespace {

// Combines two desktop settings into one answer on reduced motion. The constructor subscribes to
// changes and then asks for both settings without blocking. Replies and later signals meet in
// take(), which updates one of the two optional values and emits only when the combined answer
// flips. Replies need a running event loop, so reduceMotion() is false right after construction.
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString reducedMotionKey = QStringLiteral("reduced-motion");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
// A call not answered within this time finishes as an error and leaves its setting unset.
constexpr int callTimeoutMs = 2000;

// The portal's Read answers a value wrapped once more than the signal carries it.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalMotionPreference::PortalMotionPreference(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // The bus looks the slot's argument types up by name, which a type only has once registered.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    // Reading after subscribing leaves no gap in which a change could be missed.
    read(appearance, reducedMotionKey);
    read(gnomeInterface, animationsKey);
}

bool PortalMotionPreference::reduceMotion() const
{
    // An unset value counts as not asking. With reduced-motion at 0 and enable-animations false,
    // the result is true.
    return m_reducedMotion.value_or(false) || !m_animationsEnabled.value_or(true);
}

void PortalMotionPreference::read(const QString& settingNamespace, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << settingNamespace << key;
    // Being a child of this object, the watcher goes with it, so no late reply reaches a destroyed
    // preference.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, settingNamespace, key](QDBusPendingCallWatcher* done) {
                // The watcher is still emitting finished here, so it cannot be deleted directly.
                done->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *done;
                // A key the desktop does not publish is an error answer: nothing is asked.
                if (!reply.isError())
                    take(settingNamespace, key, reply.value().variant());
            });
}

void PortalMotionPreference::onSettingChanged(const QString& settingNamespace, const QString& key,
                                              const QDBusVariant& value)
{
    take(settingNamespace, key, value.variant());
}

void PortalMotionPreference::take(const QString& settingNamespace, const QString& key, const QVariant& value)
{
    // Must be read before either member changes. If reduced-motion already asks and animations are
    // then switched off, the answer stays true and nothing is emitted.
    const bool before = reduceMotion();
    const QVariant plain = unwrapped(value);
    if (settingNamespace == appearance && key == reducedMotionKey) {
        bool ok = false;
        // A value that is no number clears the setting, and a level other than 1 counts as not
        // asking.
        const uint level = plain.toUInt(&ok);
        // 0 is "no preference", 1 "reduced motion".
        m_reducedMotion = ok ? std::optional<bool>(level == 1) : std::nullopt;
    } else if (settingNamespace == gnomeInterface && key == animationsKey) {
        // Only a real bool is taken; toBool() would also convert strings and numbers.
        m_animationsEnabled = plain.typeId() == QMetaType::Bool ? std::optional<bool>(plain.toBool()) : std::nullopt;
    } else {
        // The signal reports changes of other settings too.
        return;
    }
    if (reduceMotion() != before)
        emit reduceMotionChanged(reduceMotion());
}

} // namespace ostrel
