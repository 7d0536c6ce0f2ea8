// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/title_page_model.h"

#include "account/account_session.h"
#include "account/user_data_stores.h"
#include "core/app_language.h"
#include "launcher/playback_progress.h"
#include "launcher/title_page_support.h"

#include <QMetaObject>
#include <QQmlEngine>

namespace ostrel {

// Keeps the parts a film's page and a series' page share bound to one title, keyed by content id,
// provider and favourite kind. A new key, or the end of the QML component's construction, calls
// the subclass's follow(), for which followTitle() and followProgress() are the building blocks.
// Both need an attached container, which canFollow() checks, and assigning their subscription
// members lets go of the previous title's. Listeners store what arrived before emitting changed(),
// and hold a QPointer so that a late value finds a destroyed model as null.
TitlePageModel::TitlePageModel(QString favoriteKind, QObject* parent)
    : ViewModel(parent)
    , m_favoriteKind(std::move(favoriteKind))
{
}

TitlePageModel::~TitlePageModel() = default;

void TitlePageModel::setContentId(const QString& id)
{
    if (id == m_contentId)
        return;
    m_contentId = id;
    emit keyChanged();
    follow();
}

void TitlePageModel::setProvider(const QString& provider)
{
    // An empty provider means "tmdb", which is also the member's initial value, so clearing it on
    // a fresh model emits nothing.
    const QString given = provider.isEmpty() ? QStringLiteral("tmdb") : provider;
    if (given == m_provider)
        return;
    m_provider = given;
    emit keyChanged();
    follow();
}

void TitlePageModel::componentComplete()
{
    // The texts follow the language the page is shown in.
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &TitlePageModel::changed);
    // Set before follow(), because canFollow() tests it: property writes made while QML was still
    // building the page find it false.
    m_complete = true;
    follow();
}

void TitlePageModel::resetDetails()
{
    m_status = QStringLiteral("loading");
    m_errorText.clear();
}

void TitlePageModel::followTitle(const TitleDetailsKey& key)
{
    QPointer<TitlePageModel> self(this);
    // Cleared before listening, so the previous title's logo is not shown for the new one while
    // its own loads.
    m_logoPending = true;
    m_logo.clear();
    m_logoSubscription = container().listen(
        titleLogoState(key),
        [self](const AsyncValue<std::optional<QString>>& value) {
            if (!self || value.isLoading())
                return;
            // Pending ends on an error too. An error and a title without a logo both leave the
            // string empty, and the page tells "none" from "not yet" by this flag.
            self->m_logoPending = false;
            self->m_logo = value.hasData() ? value.value().value_or(QString()) : QString();
            emit self->changed();
        },
        true);
    m_favoriteSubscription = container().listen(
        isFavoriteState(FavoriteTitleKey{m_provider, m_favoriteKind, m_contentId}),
        [self](const AsyncValue<bool>& value) {
            if (!self || value.isLoading())
                return;
            // A favourite state that cannot be read counts as not favourite.
            self->m_favorite = value.hasData() && value.value();
            emit self->changed();
        },
        true);
    m_sessionSubscription = container().listen(
        sessionHasProfile,
        [self](bool signedIn) {
            if (!self)
                return;
            self->m_signedIn = signedIn;
            // Progress is read again whenever the session's state arrives, since the rows held may
            // date from before the sign-in or sign-out.
            self->reloadProgress();
            emit self->changed();
        },
        true);
    m_similarSubscription = container().listen(
        moreLikeThisRows,
        [self](const std::optional<HomeFeed>&) {
            if (self)
                emit self->changed();
        },
        false);
    // The store tells of every write, the player's reports included: the page shows where the
    // title stops when the player closes.
    if (const std::shared_ptr<LauncherProgress> progress = read(launcherProgressSource); progress && progress->store)
        progress->store->addChangeListener(this, [self] {
            // The reload is queued, so it runs from the event loop after the store's notification
            // has returned rather than inside the write. The page can go away between the two,
            // hence the second check.
            if (self)
                QMetaObject::invokeMethod(
                    self.data(),
                    [self] {
                        if (self)
                            self->reloadProgress();
                    },
                    Qt::QueuedConnection);
        });
}

void TitlePageModel::followProgress()
{
    QPointer<TitlePageModel> self(this);
    m_progressSubscription = container().listen(
        titleProgressState(progressKey()),
        [self](const AsyncValue<QList<WatchProgressRecord>>& value) {
            // A value still loading with no data is passed over, so the rows already shown stay
            // until data or an error comes.
            if (!self || (!value.hasData() && !value.hasError()))
                return;
            self->m_progress = value.hasData() ? value.value() : QList<WatchProgressRecord>{};
            self->progressArrived();
            emit self->changed();
        },
        true);
}

void TitlePageModel::reloadProgress()
{
    // container() needs an attached model, and a store write or a session change may ask for a
    // reload at any moment.
    if (isAttached())
        container().invalidateState(hasTitleProgressState(progressKey()));
}

QVariantMap TitlePageModel::noStreamState() const
{
    if (!isAttached())
        return {};
    return noStreamPreset(container(), l10nOf(this));
}

bool TitlePageModel::sourcesConfigured() const
{
    // True until the container is there, so the page does not invite to add a source before the
    // list can be read.
    if (!isAttached())
        return true;
    return anySourceConfigured(container());
}

QString TitlePageModel::discoveryErrorText() const
{
    return m_discoveryError ? userErrorText(l10nOf(this), m_discoveryError).text : QString();
}

void TitlePageModel::toggleTitleFavorite()
{
    if (!isAttached())
        return;
    if (!m_signedIn) {
        const OstrelL10n& l10n = l10nOf(this);
        emit notice(l10n.text(QStringLiteral("Sign in to keep a list of your own."),
                              QStringLiteral("Connecte-toi pour garder ta propre liste.")),
                    l10n.text(QStringLiteral("Log in"), QStringLiteral("Se connecter")),
                    QStringLiteral("/settings/account"));
        return;
    }
    // The label only names the task in the log: kind "movie" gives "movie_favorite".
    runPageTask(m_favoriteKind + QStringLiteral("_favorite"), runToggleTitleFavorite(QPointer<TitlePageModel>(this)));
}

QCoro::Task<void> TitlePageModel::runToggleTitleFavorite(QPointer<TitlePageModel> self)
{
    // The container and the key are taken from the model before the first suspension, and nothing
    // after it touches `self`, so the page may close while the write runs.
    StateContainer* container = &self->container();
    const QString contentId = self->m_contentId;
    const QString kind = self->m_favoriteKind;
    const QString provider = self->m_provider;
    co_await addFavorite(container, contentId, kind, provider, self->makeContentSnapshot());
}

} // namespace ostrel
