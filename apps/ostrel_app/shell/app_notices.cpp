#include "shell/app_notices.h"

#include "account/account_session.h"
#include "core/app_language.h"
#include "sessions/startup_profile_sync.h"

#include <QQmlEngine>

namespace ostrel {

ActivityPill::ActivityPill(Scheduler& scheduler)
    : m_scheduler(scheduler)
{
}

ActivityPill::~ActivityPill() { m_timer.cancel(); }

void ActivityPill::changed()
{
    if (onChange)
        onChange();
}

void ActivityPill::update(const QList<BackgroundTaskNotice>& tasks, int sourceAdditions)
{
    const bool blocked = sourceAdditions > 0;
    m_visible = blocked ? QList<BackgroundTaskNotice>{} : tasks;
    QSet<QString> keys;
    for (const BackgroundTaskNotice& task : tasks)
        keys.insert(task.key);
    const QSet<QString> previous = std::exchange(m_seenKeys, keys);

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
    if (!fresh) {
        if (m_visible.isEmpty() && m_phase == ActivityPillPhase::running) {
            m_phase = ActivityPillPhase::done;
            show([this] { m_phase = ActivityPillPhase::idle; });
        }
        changed();
        return;
    }
    if (m_phase != ActivityPillPhase::running)
        m_categories.clear();
    for (const BackgroundTaskNotice& task : m_visible)
        m_categories.insert(task.category);
    m_phase = ActivityPillPhase::running;
    show({});
    changed();
}

void ActivityPill::show(std::function<void()> atEnd)
{
    m_timer.cancel();
    m_expanded = true;
    m_timer = m_scheduler.singleShot(showFor, [this, atEnd = std::move(atEnd)] {
        m_expanded = false;
        if (atEnd)
            atEnd();
        changed();
    });
}

QString ActivityPill::text(bool french) const
{
    if (m_phase == ActivityPillPhase::done) {
        if (m_categories.count(AppActivityCategory::epg) > 0)
            return french ? QStringLiteral("Synchronisation du guide terminée") : QStringLiteral("Guide sync finished");
        return french ? QStringLiteral("Indexation terminée") : QStringLiteral("Indexing finished");
    }
    if (m_phase != ActivityPillPhase::running || m_visible.isEmpty())
        return QString();
    QString text = m_visible.front().label;
    if (m_visible.size() > 1)
        text += QStringLiteral(" · +") + QString::number(m_visible.size() - 1);
    return text;
}

AppNoticesState::AppNoticesState(QObject* parent)
    : ViewModel(parent)
{
}

AppNoticesState::~AppNoticesState() = default;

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
    // A failed start-up sync says so once per profile and failure; a fresh run forgets it.
    listen(startupProfileSyncState, [this](const StartupProfileSync& sync) {
        if (sync.status == StartupProfileSyncStatus::idle || sync.status == StartupProfileSyncStatus::ready) {
            m_lastStartupSyncFailure.reset();
            return;
        }
        const std::optional<AccountSession> session = read(accountSessionState);
        const std::optional<QString> key = startupSyncFailureKey(sync, session && session->offline);
        if (!key || key == m_lastStartupSyncFailure)
            return;
        m_lastStartupSyncFailure = key;
        showAppToast(notifier(appToastsSource), startupProfileSyncFailedToast(), Millis(7000));
    });
    m_pill = std::make_unique<ActivityPill>(container().scheduler());
    m_pill->onChange = [this] { emit pillChanged(); };
    watch(appToastsSource, &AppNoticesState::toastsChanged);
    auto refresh = [this](const auto&) { m_pill->update(read(backgroundTasksSource), read(sourceAdditionCount)); };
    listen(backgroundTasksSource, refresh);
    listen(sourceAdditionCount, refresh);
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this))) {
        connect(language, &AppLanguage::languageChanged, this, &AppNoticesState::toastsChanged);
        connect(language, &AppLanguage::languageChanged, this, &AppNoticesState::pillChanged);
    }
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
    const OstrelL10n& l10n = l10nForLanguage(french() ? OstrelLocale::fr : OstrelLocale::en);
    for (const AppToast& toast : read(appToastsSource))
        out.append(
            QVariantMap{{QStringLiteral("id"), toast.id},
                        {QStringLiteral("kind"), toast.kind == AppNotificationKind::error ? QStringLiteral("error")
                                                                                          : QStringLiteral("success")},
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
