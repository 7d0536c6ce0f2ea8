// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/core_enums.h"
#include "core/ostrel_l10n.h"
#include "state/state_container.h"

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <vector>

namespace ostrel {

using AppNotificationKind = priv::AppNotificationKind;

// One in-app toast. A builder's text, when it gives one, wins over the plain text of the same part.
struct AppToast {
    using TextBuilder = std::function<QString(const OstrelL10n&)>;

    QString id;
    AppNotificationKind kind = AppNotificationKind::success;
    QString title;
    QString message;
    TextBuilder titleBuilder;
    TextBuilder messageBuilder;

    // Set by the list when the toast is shown; builders cannot be compared, each showing can.
    quint64 serial = 0;

    QString titleFor(const OstrelL10n& l10n) const { return built(titleBuilder, l10n, title); }
    QString messageFor(const OstrelL10n& l10n) const { return built(messageBuilder, l10n, message); }

    // A builder with nothing to say for this language leaves the stored text.
    static QString built(const TextBuilder& builder, const OstrelL10n& l10n, const QString& stored)
    {
        if (builder) {
            QString text = builder(l10n);
            if (!text.isEmpty())
                return text;
        }
        return stored;
    }

    friend bool operator==(const AppToast& a, const AppToast& b)
    {
        return a.serial == b.serial && a.id == b.id && a.kind == b.kind && a.title == b.title && a.message == b.message;
    }
};

inline constexpr Millis kDefaultToastDuration{4000};
inline constexpr int kMaxShownToasts = 4;

// The shown toasts, newest first, each removed when its time is up. Releasing the holder
// cancels every timer.
class AppToastsNotifier : public Notifier<std::vector<AppToast>> {
public:
    ~AppToastsNotifier() override;

    // Puts the toast first, in place of any toast with the same id, keeps at most four, and
    // (re)starts the id's timer.
    void show(AppToast toast, Millis duration = kDefaultToastDuration);
    void dismiss(const QString& id);

protected:
    std::vector<AppToast> build(Ref& ref) override;

private:
    void cancelTimers();

    Scheduler* m_scheduler = nullptr;
    std::map<QString, TimerHandle> m_timers;
    quint64 m_nextSerial = 1;
};

inline const NotifierHolder<AppToastsNotifier> appToastsSource{"appToasts"};

inline void showAppToast(AppToastsNotifier& toasts, AppToast toast, Millis duration = kDefaultToastDuration)
{
    toasts.show(std::move(toast), duration);
}

inline void dismissAppToast(AppToastsNotifier& toasts, const QString& id) { toasts.dismiss(id); }

} // namespace ostrel
