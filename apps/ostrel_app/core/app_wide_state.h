// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Small app-wide pieces the shell and its services share: the replaceable clock of usage
// timing, the visitor id store of audience measurement and the key of the TV rail's avatar.

#include "clock/clock.h"
#include "core/app_services.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class Preferences;

// What "now" is for usage timing. Tests and demo runs put their own function here; an empty
// one means the system clock.
using AppClockFunction = std::function<Micros()>;
inline const ComputedHolder<AppClockFunction> appClockOverride{
    "appClockOverride", [](Ref&) { return AppClockFunction([] { return Clock::system().now(); }); }};

// The holder's time, or the system clock's when it holds none.
inline Micros appClockNow(const AppClockFunction& clock) { return clock ? clock() : Clock::system().now(); }

// The anonymous id of this installation for audience measurement: 16 lower-case hexadecimal
// digits under "analytics.visitorId", with its creation time under
// "analytics.visitorIdCreatedAt". A stored id that is malformed, 395 days old or more, or
// created in the future is replaced by a new one.
class AnalyticsVisitorIdStore {
public:
    static inline const QString kIdKey = QStringLiteral("analytics.visitorId");
    static inline const QString kCreatedAtKey = QStringLiteral("analytics.visitorIdCreatedAt");
    static constexpr Micros kMaxAge{395LL * 24 * 3600 * 1'000'000};

    // random answers 8 bytes each time it is asked; none means the system's secure source.
    AnalyticsVisitorIdStore(Preferences& preferences, Clock& clock, std::function<quint64()> random = {});

    // Reads the stored id at each call (it may have grown too old meanwhile), creating a new
    // one when it cannot be used.
    QCoro::Task<QString> ensureAnalyticsVisitorId();

private:
    QString loadOrCreate();

    Preferences& m_preferences;
    Clock& m_clock;
    std::function<quint64()> m_random;
};

// 8 random bytes as 16 lower-case hexadecimal digits.
QString newAnalyticsVisitorId(quint64 bytes);

inline const ComputedHolder<std::shared_ptr<AnalyticsVisitorIdStore>> analyticsVisitorIdStoreHolder{
    "analyticsVisitorIdStore", [](Ref& ref) {
        AppServices& services = appServicesOf(ref);
        return std::make_shared<AnalyticsVisitorIdStore>(services.preferences, services.clock);
    }};

// The key the TV side rail puts on its profile avatar, by which the avatar capture finds it.
// The rail sets the holder when it builds the avatar; it empties itself when the avatar goes.
struct RailAvatarKey {
    static inline const QString label = QStringLiteral("ostrel-tv-rail-profile");
    QPointer<QObject> holder;
};
inline const ComputedHolder<std::shared_ptr<RailAvatarKey>> railProfileAvatarKey{
    "railProfileAvatarKey", [](Ref&) { return std::make_shared<RailAvatarKey>(); }};

} // namespace ostrel
