// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_toasts.h"
#include "core/background_tasks.h"
#include "shell/shell_enums.h"
#include "state/view_model.h"
#include "updates/update_banner.h"

#include <QHash>
#include <QSet>

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <set>

namespace ostrel {

// The tasks the pill shows: none while a source is being added.
inline const ComputedHolder<QList<BackgroundTaskNotice>> visibleBackgroundTasks{
    "visibleBackgroundTasks", [](Ref& ref) {
        return ref.watch(sourceAdditionCount) > 0 ? QList<BackgroundTaskNotice>{} : ref.watch(backgroundTasksSource);
    }};

using ActivityPillPhase = priv::ActivityPillPhase;

struct StartupProfileSync;

// What tells one failed start-up sync of a profile from another: "<profile id>:<code>" for a
// run that failed but left local data usable ("unknown" without a code), while the account
// is online; none otherwise (an offline account knows why it could not sync).
std::optional<QString> startupSyncFailureKey(const StartupProfileSync& sync, bool sessionOffline);
// The error toast for such a run, in the language of the moment it is drawn.
AppToast startupProfileSyncFailedToast();

// The background-activity pill: running while tasks run, "done" for 4 s after the last one,
// expanded for 4 s after each new task.
class ActivityPill {
public:
    static constexpr Millis showFor{4000};

    explicit ActivityPill(Scheduler& scheduler);
    ~ActivityPill();

    // On every change of the task list or of the source-addition count.
    void update(const QList<BackgroundTaskNotice>& tasks, int sourceAdditions);

    ActivityPillPhase phase() const { return m_phase; }
    bool expanded() const { return m_expanded; }
    bool shown() const
    {
        return m_phase != ActivityPillPhase::idle && (m_phase == ActivityPillPhase::done || m_expanded);
    }
    bool busy() const { return m_phase == ActivityPillPhase::running; }
    // Done, and every task of the kind the end speaks of (the guide when the run had one) failed.
    bool failed() const;
    QString text(bool french) const;

    std::function<void()> onChange;

private:
    void show(std::function<void()> atEnd);
    void changed();

    Scheduler& m_scheduler;
    TimerHandle m_timer;
    ActivityPillPhase m_phase = ActivityPillPhase::idle;
    bool m_expanded = false;
    QSet<QString> m_seenKeys;
    std::set<AppActivityCategory> m_categories;
    QList<BackgroundTaskNotice> m_visible;
    // The tasks of the current run by key, with whether each failed.
    QHash<QString, BackgroundTaskNotice> m_runTasks;

    void note(const QList<BackgroundTaskNotice>& tasks);
};

// What the notices overlay shows: the toasts (newest first, at most four) and the activity pill.
class AppNoticesState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList toasts READ toasts NOTIFY toastsChanged)
    Q_PROPERTY(bool pillShown READ pillShown NOTIFY pillChanged)
    Q_PROPERTY(bool pillBusy READ pillBusy NOTIFY pillChanged)
    Q_PROPERTY(QString pillText READ pillText NOTIFY pillChanged)
    Q_PROPERTY(bool pillFailed READ pillFailed NOTIFY pillChanged)
    // The update banner and its one-time reminder dialog.
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY updateChanged)
    Q_PROPERTY(bool updateBannerShown READ updateBannerShown NOTIFY updateChanged)
    Q_PROPERTY(QString updateBannerText READ updateBannerText NOTIFY updateChanged)
    Q_PROPERTY(bool updateBannerBusy READ updateBannerBusy NOTIFY updateChanged)
    Q_PROPERTY(bool updateBannerFailed READ updateBannerFailed NOTIFY updateChanged)
    Q_PROPERTY(bool updateRemindLaterShown READ updateRemindLaterShown NOTIFY updateChanged)
    Q_PROPERTY(QString updateActionText READ updateActionText NOTIFY updateChanged)
    Q_PROPERTY(bool updateReminderOpen READ updateReminderOpen NOTIFY updateChanged)
    Q_PROPERTY(QString updateReminderTitle READ updateReminderTitle NOTIFY updateChanged)
    Q_PROPERTY(QString updateReminderMessage READ updateReminderMessage NOTIFY updateChanged)
    Q_PROPERTY(QString updateReminderConfirmText READ updateReminderConfirmText NOTIFY updateChanged)

public:
    explicit AppNoticesState(QObject* parent = nullptr);
    ~AppNoticesState() override;

    QVariantList toasts() const;
    // Not while an update is being installed: the update banner speaks then.
    bool pillShown() const { return m_pill && m_pill->shown() && !updateUnderway(); }
    bool pillBusy() const { return m_pill && m_pill->busy(); }
    bool pillFailed() const { return m_pill && m_pill->failed(); }
    QString pillText() const;

    bool tv() const { return m_tv; }
    void setTv(bool tv);
    bool updateBannerShown() const;
    QString updateBannerText() const;
    bool updateBannerBusy() const;
    bool updateBannerFailed() const;
    bool updateRemindLaterShown() const;
    QString updateActionText() const;
    bool updateReminderOpen() const { return m_updateMemory.dialogOpen && m_reminderShown; }
    QString updateReminderTitle() const;
    QString updateReminderMessage() const;
    QString updateReminderConfirmText() const;
    // "Remind me later" on the banner: this build's banner stays closed unless it installs.
    Q_INVOKABLE void dismissUpdateBanner();
    // The reminder closed, by either of its buttons; `install` asks for the update.
    Q_INVOKABLE void closeUpdateReminder(bool install);
    // The banner's main button.
    Q_INVOKABLE void runUpdatePrimaryAction();

    Q_INVOKABLE void dismiss(const QString& id);

signals:
    void toastsChanged();
    void pillChanged();
    void updateChanged();
    // The user asked to install, retry or check again; the installer is under way.
    void updateActionRequested();

protected:
    void bind() override;

private:
    bool french() const;

    std::unique_ptr<ActivityPill> m_pill;
    std::optional<QString> m_lastStartupSyncFailure;
    bool updateUnderway() const;
    void followUpdateState();
    bool m_tv = false;
    UpdateNoticeMemory m_updateMemory;
    bool m_reminderShown = false;
};

// The compact background-task indicator: it shows only once tasks have been running for 4 s
// without the list turning empty or non-empty meanwhile, so short tasks never flash it.
class BackgroundTaskIndicatorState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    static constexpr Millis revealAfter{4000};

    explicit BackgroundTaskIndicatorState(QObject* parent = nullptr);
    ~BackgroundTaskIndicatorState() override;

    bool shown() const { return m_shown; }
    // The first running task's label.
    QString label() const { return m_label; }

signals:
    void changed();

protected:
    void bind() override;

private:
    void follow(const QList<BackgroundTaskNotice>& tasks);

    TimerHandle m_timer;
    std::optional<bool> m_nonEmpty;
    bool m_shown = false;
    QString m_label;
};

} // namespace ostrel
