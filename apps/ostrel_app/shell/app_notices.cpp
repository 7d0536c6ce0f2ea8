// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/app_notices.h"

#include "account/account_session.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "shell/startup_profile_sync.h"
#include "updates/update_installer.h"
#include "updates/update_texts.h"

#include <QPointer>
#include <QTimer>

#include <QQmlEngine>

namespace ostrel {

// Drives the notices laid over the app: toasts, the background-activity pill, the update banner
// with its reminder, and the small task indicator. On bind, AppNoticesState listens to the
// app-wide sources and passes task changes to ActivityPill, which works out its phase and reports
// back through onChange. Text is not stored but built on read, in the language of that moment, so
// a change signal is what makes QML fetch it again. The update getters work the same way on the
// loader's current state, together with m_updateMemory, which holds what was reminded or
// dismissed. Most reads need the container, hence the isAttached() checks.
ActivityPill::ActivityPill(Scheduler& scheduler)
    : m_scheduler(scheduler)
{
}

// The pending timer callback captures this, so it must not outlive the pill.
ActivityPill::~ActivityPill() { m_timer.cancel(); }

void ActivityPill::changed()
{
    if (onChange)
        onChange();
}

// Compares the keys of this call with those of the last one. A new key starts or extends a run, an
// emptied list ends it, and a source addition silences the pill altogether.
void ActivityPill::update(const QList<BackgroundTaskNotice>& tasks, int sourceAdditions)
{
    const bool blocked = sourceAdditions > 0;
    m_visible = blocked ? QList<BackgroundTaskNotice>{} : tasks;
    // Keys come from the full list, not from m_visible. A task that starts while a source is being
    // added counts as seen, so it is not fresh once the addition ends and does not open the pill
    // by itself.
    QSet<QString> keys;
    for (const BackgroundTaskNotice& task : tasks)
        keys.insert(task.key);
    // Stores the new keys and hands back the old ones in one step. A key that leaves the list and
    // returns later is fresh again.
    const QSet<QString> previous = std::exchange(m_seenKeys, keys);

    // Cancelling the timer also drops a pending end of the "done" phase. The categories and run
    // tasks may stay, because the next run begins from idle and clears them.
    if (blocked) {
        m_timer.cancel();
        m_expanded = false;
        m_phase = ActivityPillPhase::idle;
        changed();
        return;
    }
    bool fresh = false;
    for (const BackgroundTaskNotice& task : m_visible)
        fresh = fresh || !previous.contains(task.key);
    // Nothing new: refresh the kept copies, and if the list has just emptied during a run, move to
    // done. An empty list in the idle or done phase changes no phase, so "done" is told once per
    // run and its timer is not restarted.
    if (!fresh) {
        note(m_visible);
        if (m_visible.isEmpty() && m_phase == ActivityPillPhase::running) {
            m_phase = ActivityPillPhase::done;
            // The step back to idle is given to show() as its end action, so a fresh task arriving
            // within those seconds cancels it along with the timer.
            show([this] { m_phase = ActivityPillPhase::idle; });
        }
        changed();
        return;
    }
    // Coming from idle or done, this is a new run and the old results must not colour its outcome.
    // Tasks that join while the phase is still running are added to the same run.
    if (m_phase != ActivityPillPhase::running) {
        m_categories.clear();
        m_runTasks.clear();
    }
    note(m_visible);
    for (const BackgroundTaskNotice& task : m_visible)
        m_categories.insert(task.category);
    m_phase = ActivityPillPhase::running;
    show({});
    changed();
}

// Restarts the full display time on each call. With a task at 0 s and another at 3 s, the pill
// collapses at 7 s, not at 4 s. Collapsing does not end the run: the phase stays running unless
// atEnd changes it.
void ActivityPill::show(std::function<void()> atEnd)
{
    m_timer.cancel();
    m_expanded = true;
    m_timer = m_scheduler.singleShot(showFor, [this, atEnd = std::move(atEnd)] {
        m_expanded = false;
        // Runs before changed(), so that listeners already read the final phase.
        if (atEnd)
            atEnd();
        changed();
    });
}

// Keeps the latest copy of each task by key, but a failure sticks for the rest of the run even if
// a later copy says otherwise. Tasks that left the list stay here, which lets failed() judge them
// after the list is empty.
void ActivityPill::note(const QList<BackgroundTaskNotice>& tasks)
{
    for (const BackgroundTaskNotice& task : tasks) {
        BackgroundTaskNotice& kept = m_runTasks[task.key];
        const bool failed = kept.failed || task.failed;
        kept = task;
        kept.failed = failed;
    }
}

bool ActivityPill::failed() const
{
    if (m_phase != ActivityPillPhase::done)
        return false;
    // The verdict covers the same kind of task that text() names: the guide if the run had one,
    // otherwise the indexing. A run with one failed guide task and two good sync tasks has
    // therefore failed.
    const AppActivityCategory told =
        m_categories.count(AppActivityCategory::epg) > 0 ? AppActivityCategory::epg : AppActivityCategory::sync;
    bool any = false;
    for (const BackgroundTaskNotice& task : m_runTasks) {
        if (task.category != told)
            continue;
        // One success is enough to call the run finished: of two guide tasks, one failed and one
        // good, the result is not a failure.
        if (!task.failed)
            return false;
        any = true;
    }
    // Stays false when no task of that kind was kept, so an empty set is not taken for a failure.
    return any;
}

// Empty while idle or when no task is visible. While running it is the first task's own label,
// whatever the language flag says.
QString ActivityPill::text(bool french) const
{
    if (m_phase == ActivityPillPhase::done) {
        const bool guide = m_categories.count(AppActivityCategory::epg) > 0;
        if (failed()) {
            if (guide)
                return french ? QStringLiteral("Échec de la synchronisation du guide")
                              : QStringLiteral("Guide sync failed");
            return french ? QStringLiteral("Échec de l’indexation") : QStringLiteral("Indexing failed");
        }
        if (guide)
            return french ? QStringLiteral("Synchronisation du guide terminée") : QStringLiteral("Guide sync finished");
        return french ? QStringLiteral("Indexation terminée") : QStringLiteral("Indexing finished");
    }
    if (m_phase != ActivityPillPhase::running || m_visible.isEmpty())
        return QString();
    QString text = m_visible.front().label;
    // Three visible tasks give the first label followed by " · +2".
    if (m_visible.size() > 1)
        text += QStringLiteral(" · +") + QString::number(m_visible.size() - 1);
    return text;
}

AppNoticesState::AppNoticesState(QObject* parent)
    : ViewModel(parent)
{
}

AppNoticesState::~AppNoticesState() = default;

// A profile "p1" that failed without a code gives "p1:unknown". Other statuses, an empty profile
// id and an offline session give no key, and so no toast.
std::optional<QString> startupSyncFailureKey(const StartupProfileSync& sync, bool sessionOffline)
{
    if (sync.status != StartupProfileSyncStatus::failedUsable || sync.profileId.isEmpty() || sessionOffline)
        return std::nullopt;
    return sync.profileId + QLatin1Char(':') + sync.errorCode.value_or(QStringLiteral("unknown"));
}

AppToast startupProfileSyncFailedToast()
{
    AppToast toast;
    toast.id = QStringLiteral("startup-profile-sync-failed");
    toast.kind = AppNotificationKind::error;
    // The builders capture nothing and take the texts' language as an argument, so a toast already
    // on screen can be drawn again in another language.
    toast.titleBuilder = [](const OstrelL10n& l10n) {
        return l10n.text(QStringLiteral("Account sync unavailable"),
                         QStringLiteral("Synchronisation du compte indisponible"));
    };
    toast.messageBuilder = [](const OstrelL10n& l10n) {
        return l10n.text(QStringLiteral("Local data remains available. Retry later to refresh playback progress, "
                                        "favorites, and synced preferences."),
                         QStringLiteral("Les données locales restent disponibles. Réessaie plus tard pour rafraîchir "
                                        "la progression, les favoris et les préférences synchronisées."));
    };
    return toast;
}

void AppNoticesState::bind()
{
    listen(appUpdateStateLoader, [this](const auto&) { followUpdateState(); });
    // Takes in the state that is already there. The pill does not exist yet at this point, and its
    // getters check m_pill for that reason.
    followUpdateState();
    // A failed start-up sync says so once per profile and failure; a fresh run forgets it.
    listen(startupProfileSyncState, [this](const StartupProfileSync& sync) {
        if (sync.status == StartupProfileSyncStatus::idle || sync.status == StartupProfileSyncStatus::ready) {
            m_lastStartupSyncFailure.reset();
            return;
        }
        const std::optional<AccountSession> session = read(accountSessionState);
        // Having no session counts as online here; only a session marked offline suppresses the
        // toast.
        const std::optional<QString> key = startupSyncFailureKey(sync, session && session->offline);
        // A missing key leaves the remembered failure as it is. Only idle or ready clears it,
        // after which the same failure is told again.
        if (!key || key == m_lastStartupSyncFailure)
            return;
        m_lastStartupSyncFailure = key;
        showAppToast(notifier(appToastsSource), startupProfileSyncFailedToast(), Millis(7000));
    });
    m_pill = std::make_unique<ActivityPill>(container().scheduler());
    m_pill->onChange = [this] { emit pillChanged(); };
    watch(appToastsSource, &AppNoticesState::toastsChanged);
    // Either source may have changed, so both are read anew. The pill gets the raw list and the
    // count rather than visibleBackgroundTasks, because it must also remember the keys of tasks it
    // hides.
    auto refresh = [this](const auto&) { m_pill->update(read(backgroundTasksSource), read(sourceAdditionCount)); };
    listen(backgroundTasksSource, refresh);
    listen(sourceAdditionCount, refresh);
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this))) {
        connect(language, &AppLanguage::languageChanged, this, &AppNoticesState::toastsChanged);
        connect(language, &AppLanguage::languageChanged, this, &AppNoticesState::pillChanged);
    }
    // Brings up toasts that were queued before this state was bound.
    emit toastsChanged();
}

bool AppNoticesState::french() const
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(this));
    return language && language->isFrench();
}

QVariantList AppNoticesState::toasts() const
{
    QVariantList out;
    if (!isAttached())
        return out;
    const OstrelL10n& l10n = engineL10nOf(this);
    for (const AppToast& toast : read(appToastsSource))
        out.append(
            QVariantMap{{QStringLiteral("id"), toast.id},
                        {QStringLiteral("kind"), toast.kind == AppNotificationKind::error ? QStringLiteral("error")
                                                                                          : QStringLiteral("success")},
                        // The stack's tone: 1 green for a success, 3 red for an error.
                        {QStringLiteral("tone"), toast.kind == AppNotificationKind::error ? 3 : 1},
                        {QStringLiteral("title"), toast.titleFor(l10n)},
                        {QStringLiteral("message"), toast.messageFor(l10n)}});
    return out;
}

QString AppNoticesState::pillText() const { return m_pill ? m_pill->text(french()) : QString(); }

void AppNoticesState::dismiss(const QString& id)
{
    if (isAttached())
        dismissAppToast(notifier(appToastsSource), id);
}

} // namespace ostrel

namespace ostrel {

void AppNoticesState::setTv(bool tv)
{
    if (m_tv == tv)
        return;
    m_tv = tv;
    emit updateChanged();
}

// Any phase but idle counts, a failed install included, so the pill stays hidden until the phase
// is idle again.
bool AppNoticesState::updateUnderway() const
{
    if (!isAttached())
        return false;
    const std::optional<AppUpdateState> state = read(appUpdateStateLoader).dataValue();
    return state && state->installPhase != AppUpdateInstallPhase::idle;
}

void AppNoticesState::followUpdateState()
{
    const std::optional<AppUpdateState> state = read(appUpdateStateLoader).dataValue();
    if (state && updateReminderDue(*state, m_updateMemory)) {
        // Noted before the deferred part below, so that another state change arriving before the
        // timer fires is judged with this build already reminded.
        m_updateMemory.lastRemindedBuild = state->manifest().targetBuild;
        m_updateMemory.dialogOpen = true;
        // Shown after the frame, over whatever the frame brings.
        QPointer<AppNoticesState> self(this);
        // updateReminderOpen() needs both dialogOpen and m_reminderShown, so the dialog stays
        // closed until this runs from the event loop. Qt drops the call if the context object is
        // destroyed first.
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            self->m_reminderShown = true;
            emit self->updateChanged();
        });
    }
    emit updateChanged();
    // pillShown() depends on the install phase, so the pill is read again along with the banner.
    emit pillChanged();
}

bool AppNoticesState::updateBannerShown() const
{
    if (!isAttached())
        return false;
    const std::optional<AppUpdateState> state = read(appUpdateStateLoader).dataValue();
    // The namespace is spelled out because the member of the same name hides the free function.
    return state && ostrel::updateBannerShown(*state, m_updateMemory, m_tv);
}

QString AppNoticesState::updateBannerText() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state ? ostrel::updateBannerText(engineL10nOf(this), *state) : QString();
}

bool AppNoticesState::updateBannerBusy() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state && (state->isChecking || state->isBusy());
}

bool AppNoticesState::updateBannerFailed() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state && state->installPhase == AppUpdateInstallPhase::failed;
}

bool AppNoticesState::updateRemindLaterShown() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    // After a failure the user can always put the update off; otherwise the choice is hidden while
    // the update awaits the user.
    return state && (state->installPhase == AppUpdateInstallPhase::failed || !state->awaitingUser);
}

QString AppNoticesState::updateActionText() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    if (!state)
        return {};
    const OstrelL10n& l10n = engineL10nOf(this);
    // Checked before the general label, so a failed install reads as a retry whatever else the
    // state holds.
    if (state->installPhase == AppUpdateInstallPhase::failed)
        return l10n.text(QStringLiteral("Retry"), QStringLiteral("Réessayer"));
    return updateActionLabel(l10n, *state, false);
}

QString AppNoticesState::updateReminderTitle() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state ? updateDialogTitle(engineL10nOf(this), *state) : QString();
}

QString AppNoticesState::updateReminderMessage() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state ? updateDialogMessage(engineL10nOf(this), state->manifest().transport) : QString();
}

QString AppNoticesState::updateReminderConfirmText() const
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    return state ? updateInstallLabel(engineL10nOf(this), state->manifest().transport) : QString();
}

void AppNoticesState::dismissUpdateBanner()
{
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    if (!state)
        return;
    // Stores the target build rather than a flag, which ties the dismissal to the update on offer
    // now.
    m_updateMemory.dismissedBannerBuild = state->manifest().targetBuild;
    emit updateChanged();
}

// Both flags are cleared and signalled before any install starts, so the dialog closes even when
// there are no services to launch one.
void AppNoticesState::closeUpdateReminder(bool install)
{
    m_updateMemory.dialogOpen = false;
    m_reminderShown = false;
    emit updateChanged();
    if (install) {
        emit updateActionRequested();
        // A container without AppServices has no reporter to run the task with, so the launch is
        // skipped.
        if (isAttached() && container().allServices().has<AppServices>())
            runDetached(container().services<AppServices>().reporter, QStringLiteral("launchAppUpdate"),
                        launchAppUpdate(&container()));
    }
}

void AppNoticesState::runUpdatePrimaryAction()
{
    // Sent even when no update state is loaded; only the action itself needs one.
    emit updateActionRequested();
    const std::optional<AppUpdateState> state = isAttached() ? read(appUpdateStateLoader).dataValue() : std::nullopt;
    if (state && container().allServices().has<AppServices>())
        runDetached(container().services<AppServices>().reporter, QStringLiteral("runUpdatePrimaryAction"),
                    ostrel::runUpdatePrimaryAction(&container(), *state));
}

BackgroundTaskIndicatorState::BackgroundTaskIndicatorState(QObject* parent)
    : ViewModel(parent)
{
}

BackgroundTaskIndicatorState::~BackgroundTaskIndicatorState() { m_timer.cancel(); }

void BackgroundTaskIndicatorState::bind()
{
    listen(visibleBackgroundTasks, [this](const QList<BackgroundTaskNotice>& tasks) { follow(tasks); });
    follow(read(visibleBackgroundTasks));
}

void BackgroundTaskIndicatorState::follow(const QList<BackgroundTaskNotice>& tasks)
{
    const bool nonEmpty = !tasks.isEmpty();
    m_label = nonEmpty ? tasks.first().label : QString();
    // Only a turn between empty and non-empty touches the timer. Tasks at 0 s and 3 s still reveal
    // the indicator at 4 s, while a list that empties at 3 s never does. m_nonEmpty starts unset,
    // so the first call always counts as a turn.
    if (m_nonEmpty != nonEmpty) {
        m_nonEmpty = nonEmpty;
        m_timer.cancel();
        m_shown = false;
        if (nonEmpty) {
            m_timer = container().scheduler().singleShot(revealAfter, [this] {
                m_shown = true;
                emit changed();
            });
        }
    }
    // Sent on every call, since the label can change without such a turn.
    emit changed();
}

} // namespace ostrel
