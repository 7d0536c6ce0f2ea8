// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "home/home_model.h"

#include "account/user_data_stores.h"
#include "core/app_services.h"
#include "core/enum_text.h"
#include "core/run_detached.h"
#include "home/home_actions.h"
#include "home/other_device_resume.h"
#include "launcher/playback_progress.h"
#include "launcher/player_launcher.h"
#include "search/search_results_model.h"
#include "search/search_state.h"
#include "settings/app_language_state.h"
#include "sources/source_ops_state.h"
#include "sources/source_screens_state.h"
#include "sources/source_state.h"
#include "sources/user_error_text.h"

#include <QPointer>

#include <QUrl>

namespace ostrel {

namespace {

// Turns the values of the home's state holders into the lists, maps and flags that a home screen
// shows, and the screen's actions into detached tasks or navigation signals. The free functions
// shape single titles, cards, routes and the source-issue summary; both view models build on them.
// In each model, bind subscribes one shared callback to the holders, and recompute then rebuilds
// the fields from current values and emits changed once at its end. HomeModel also carries state
// from one run to the next: the last feed, the personal rows and their profile, and the continue
// entries that its actions search by content id.
const OstrelL10n& l10nOf(OstrelLocale language) { return loadL10nForLocale(enumName(language)); }

// Scans a small fixed table, so an id that is not in it, such as the 0 of a failed number parse,
// ends in the row's own title. The names hold accented UTF-8 bytes, hence fromUtf8 when they are
// handed to l10n.
QString genreTitle(const OstrelL10n& l10n, int id, const QString& ownTitle)
{
    struct Genre {
        int id;
        const char* english;
        const char* french;
    };
    static const Genre genres[] = {
        {12, "Adventure", "Aventure"},
        {14, "Fantasy", "Fantastique"},
        {16, "Animation", "Animation"},
        {18, "Drama", "Drame"},
        {27, "Horror", "Horreur"},
        {28, "Action", "Action"},
        {35, "Comedy", "Comédie"},
        {36, "History", "Histoire"},
        {37, "Western", "Western"},
        {53, "Thriller", "Thriller"},
        {80, "Crime", "Policier"},
        {99, "Documentary", "Documentaire"},
        {878, "Science fiction", "Science-fiction"},
        {9648, "Mystery", "Mystère"},
        {10402, "Music", "Musique"},
        {10749, "Romance", "Romance"},
        {10751, "Family", "Famille"},
        {10752, "War", "Guerre"},
        {10759, "Action & adventure", "Action et aventure"},
        {10762, "Kids", "Jeunesse"},
        {10764, "Reality TV", "Téléréalité"},
        {10765, "Sci-fi & fantasy", "Science-fiction et fantastique"},
        {10768, "War & politics", "Guerre et politique"},
    };
    for (const Genre& genre : genres)
        if (genre.id == id)
            return l10n.text(QString::fromUtf8(genre.english), QString::fromUtf8(genre.french));
    return ownTitle;
}

QString encodeQueryValue(const QString& value)
{
    // Percent encoding has already turned a literal plus into %2B, so writing spaces as plus loses
    // nothing: "a b+c" becomes "a+b%2Bc". The encoded bytes are plain ASCII, which makes the
    // Latin-1 conversion exact.
    return QString::fromLatin1(QUrl::toPercentEncoding(value).replace("%20", "+"));
}

} // namespace

QList<CatalogItem> heroItemsOf(const HomeFeed& feed)
{
    QList<CatalogItem> items;
    for (const CatalogRow& row : feed.rows)
        if (row.id == QLatin1String("trending"))
            items += row.items;
    // The featured title stands in only when no trending row brought an item; it is not added in
    // front of trending ones.
    if (items.isEmpty() && feed.featured)
        items.append(*feed.featured);
    // QList::first(n) requires n to be within the list, so the count is capped by the size: 3
    // items give 3, 20 give 5, and an empty list gives an empty result.
    return items.first(std::min<qsizetype>(5, items.size()));
}

HeroItem heroItemOf(const CatalogItem& item)
{
    HeroItem hero{item, item.backdropUrl.value_or(QString()), item.overview.trimmed()};
    // The value_or above covers a missing backdrop; this test also catches one that is present but
    // empty. With neither picture the image stays an empty string.
    if (hero.image.isEmpty())
        hero.image = item.posterUrl.value_or(QString());
    return hero;
}

QVariantMap heroItemToVariant(const HeroItem& hero)
{
    QVariantMap map = catalogItemToVariant(hero.item);
    // Inserted after the catalogue fields, because insert replaces a value under the same key: the
    // hero's chosen image and trimmed tagline win.
    map.insert(QStringLiteral("image"), hero.image);
    map.insert(QStringLiteral("tagline"), hero.tagline);
    return map;
}

// Rows with a known id are titled in the app language here. Any other row, such as the local ones,
// keeps the title it was built with.
QString homeRowTitle(const OstrelL10n& l10n, const CatalogRow& row)
{
    if (row.id == QLatin1String("trending"))
        return l10n.text(QStringLiteral("Trending"), QStringLiteral("Tendances"));
    if (row.id == QLatin1String("movies"))
        return l10n.text(QStringLiteral("Movies"), QStringLiteral("Films"));
    if (row.id == QLatin1String("series"))
        return l10n.text(QStringLiteral("Series"), QStringLiteral("Séries"));
    if (row.id == QLatin1String("public-domain"))
        return l10n.text(QStringLiteral("Public domain"), QStringLiteral("Domaine public"));
    // The prefix is 6 characters long, so "genre:878" leaves "878" and gives "Science fiction" or
    // "Science-fiction". A suffix that is not a number parses to 0, matches no genre and falls
    // back to row.title.
    if (row.id.startsWith(QLatin1String("genre:")))
        return genreTitle(l10n, row.id.mid(6).toInt(), row.title);
    return row.title;
}

ContinueEntry continueRowEntry(const ContinueWatchingEntry& entry, const std::optional<QString>& otherDevice,
                               const QString& busyId)
{
    ContinueEntry row;
    row.contentId = entry.contentId;
    row.title = entry.snapshot.title;
    // An unknown fraction becomes 0 here, whereas the map built in HomeModel::recompute uses -1
    // for the same case, so the two forms must not be mixed.
    row.progress = continueProgressFraction(entry).value_or(0.0);
    row.thumbnailUrl = entry.snapshot.backdropUrl.value_or(entry.snapshot.posterUrl.value_or(QString()));
    row.subtitle = otherDevice.value_or(episodeLabel(entry.progress.key));
    // An empty busy id means that nothing is being prepared; without the first test an entry with
    // an empty content id would count as resolving.
    row.resolving = !busyId.isEmpty() && busyId == entry.contentId;
    return row;
}

// Builds the route of the page behind a continue card. An episode of content "42" from provider
// "my tv", season 2, episode 5, gives "/series/42?provider=my+tv&season=2&episode=5"; any other
// media type goes to "/details/" with the provider alone.
QString continueEntryLocation(const ContinueWatchingEntry& entry)
{
    const WatchProgressKey& key = entry.progress.key;
    const QString provider = QStringLiteral("provider=") + encodeQueryValue(key.provider);
    if (key.mediaType == QLatin1String("episode")) {
        QStringList parts{provider};
        // Tests whether a number is there, not its value, so season 0 is still written; an absent
        // number simply drops its parameter.
        if (key.seasonNumber)
            parts << QStringLiteral("season=%1").arg(*key.seasonNumber);
        if (key.episodeNumber)
            parts << QStringLiteral("episode=%1").arg(*key.episodeNumber);
        return QStringLiteral("/series/") + entry.contentId + QLatin1Char('?') + parts.join(QLatin1Char('&'));
    }
    return QStringLiteral("/details/") + entry.contentId + QLatin1Char('?') + provider;
}

// One issue leads straight to that source's own page and carries its name; several lead to the
// source list with a count, so 3 issues read "3 sources need a look". With none, the summary is
// returned as it was constructed, and that is how callers see that there is nothing to show.
SourceIssueSummary summariseSourceIssues(const OstrelL10n& l10n, const SourceRecordList& issues)
{
    SourceIssueSummary summary;
    if (issues.size() == 1) {
        const SourceRecord& source = issues.first();
        // A source may have no status label of its own; the general reading failure text then
        // keeps the status and the tooltip from ending up blank.
        summary.status =
            sourceStatusLabel(l10n, source)
                .value_or(l10n.text(QStringLiteral("Couldn't be read"), QStringLiteral("Lecture impossible")));
        summary.tooltip = source.name + QStringLiteral(" · ") + summary.status;
        summary.route = QStringLiteral("/settings/sources/") + source.id;
        summary.title = source.name;
    } else if (issues.size() > 1) {
        const QString count = QString::number(issues.size());
        summary.tooltip =
            l10n.text(QStringLiteral("%1 sources need a look"), QStringLiteral("%1 sources à vérifier")).arg(count);
        summary.route = QStringLiteral("/settings/sources");
        summary.status = l10n.text(QStringLiteral("Need a look"), QStringLiteral("À vérifier"));
        summary.title = QStringLiteral("%1 sources").arg(count);
    }
    return summary;
}

HomeRailEntries::HomeRailEntries(QObject* parent)
    : ViewModel(parent)
{
}

void HomeRailEntries::bind()
{
    const auto again = [this](const auto&) { recompute(); };
    listen(accountSessionState, again);
    listen(sourcesNeedingLook, again);
    listen(appLanguageState, again);
    // Fills the fields at once instead of waiting for the first change of a holder.
    recompute();
}

void HomeRailEntries::recompute()
{
    const OstrelL10n& l10n = l10nOf(read(appLanguageState));
    std::optional<AccountSession> session;
    // Reading a holder can throw. The session then stays unset and counts as not lost, and the
    // issue summary further down is still worked out.
    try {
        session = read(accountSessionState);
    } catch (const std::exception&) {
    }
    // True only for a session that is offline without having been restored that way, so a start
    // without a connection does not count as a loss.
    m_sessionLostOffline = session && session->offline && !session->restoredOffline;
    try {
        m_issue = summariseSourceIssues(l10n, read(sourcesNeedingLook));
    } catch (const std::exception&) {
        // Resets the summary, so that an issue from an earlier run does not stay on show after a
        // failed read.
        m_issue = {};
    }
    emit changed();
}

HomeModel::HomeModel(QObject* parent)
    : ViewModel(parent)
{
}

// Subscribes the one recompute to the holders it reads for the rows, banners and flags. The add-on
// pages are not among them, since their keys are known only once the rails are; recompute
// subscribes to those itself.
void HomeModel::bind()
{
    const auto again = [this](const auto&) { recompute(); };
    listen(homeRowsState, again);
    listen(homeFeedState, again);
    listen(feedUnavailableState, again);
    listen(ostrel::homeOffline, again);
    listen(homeSettlingState, again);
    listen(continueEntriesState, again);
    listen(otherDeviceResumeState, again);
    listen(favoriteItemsState, again);
    listen(accountSessionState, again);
    listen(sourceListState, again);
    listen(sourcesNeedingLook, again);
    listen(playbackBusyId, again);
    listen(appLanguageState, again);
    listen(addonCatalogRails, again);
    recompute();
}

// Rebuilds all that the screen shows in one pass, so it has to stay cheap and repeatable: it runs
// after a change of any subscribed holder. The order matters in places, as the phase and rows rest
// on m_lastFeed and the personal rows on the profile id of the previous run.
void HomeModel::recompute()
{
    const OstrelL10n& l10n = l10nOf(read(appLanguageState));
    const AsyncValue<HomeFeed> rows = read(homeRowsState);
    const AsyncValue<HomeFeed> feed = read(homeFeedState);
    const bool unavailable = readOr(feedUnavailableState, false);
    const std::optional<AccountSession> session = readOr(accountSessionState, std::optional<AccountSession>());

    // Replaced only when there is a new value and not cleared on a reload or failure. Once a feed
    // has been shown, the phase therefore stays "ready" and the error and loading branches below
    // are out of reach.
    if (const std::optional<HomeFeed> value = rows.dataValue())
        m_lastFeed = value;
    if (m_lastFeed) {
        m_phase = QStringLiteral("ready");
        // A failed feed alone is no error while the rows are still loading, because they can yet
        // arrive with the local rows only. When both have failed, the rows' error is the one put
        // into words.
        m_errorText.clear();
    } else if (rows.hasError() || (feed.hasError() && !rows.isLoading())) {
        m_phase = QStringLiteral("error");
        m_errorText = userErrorText(l10n, rows.hasError() ? rows.error() : feed.error()).text;
    } else {
        m_phase = QStringLiteral("loading");
    }

    m_rows.clear();
    m_heroItems.clear();
    if (m_lastFeed) {
        for (const CatalogRow& row : m_lastFeed->rows) {
            QVariantList items;
            // The trending row is cut to 10 items, or fewer if it is shorter, and marked "top10";
            // other rows pass whole. The hero items below come from the same uncut feed and have
            // their own limit of 5.
            const bool top = row.id == QLatin1String("trending");
            for (const CatalogItem& item :
                 row.items.first(top ? std::min<qsizetype>(10, row.items.size()) : row.items.size()))
                items.append(catalogItemToVariant(item));
            m_rows.append(
                QVariantMap{{QStringLiteral("id"), row.id},
                            // Every surface shows the trending row as its ranked top ten.
                            {QStringLiteral("title"),
                             top ? l10n.text(QStringLiteral("Top 10 today"), QStringLiteral("Top 10 aujourd'hui"))
                                 : homeRowTitle(l10n, row)},
                            {QStringLiteral("kind"), top ? QStringLiteral("top10") : QStringLiteral("catalog")},
                            {QStringLiteral("items"), items}});
        }
        for (const CatalogItem& item : heroItemsOf(*m_lastFeed))
            m_heroItems.append(heroItemToVariant(heroItemOf(item)));
    }
    m_featuredItem = m_lastFeed && m_lastFeed->featured ? catalogItemToVariant(*m_lastFeed->featured) : QVariantMap();
    // A refresh counts as finished at the first run that finds the rows no longer loading, whether
    // they hold data or an error.
    if (m_refreshing && !rows.isLoading())
        m_refreshing = false;

    m_addonRows.clear();
    const QList<AddonCatalogRailSpec> rails =
        read(addonCatalogRails).dataValue().value_or(QList<AddonCatalogRailSpec>{});
    for (const AddonCatalogRailSpec& rail : rails) {
        const AddonCatalogPageKey key{rail.sourceId, rail.catalog.type, rail.catalog.id};
        // One subscription per page, kept in m_pageWatches under its key. Without this test each
        // run would add another listener for the same page.
        if (!m_pageWatches.contains(key))
            m_pageWatches.emplace(key, container().listen(addonCatalogPage(key), [this](const auto&) {
                // Queued rather than called directly, so that a page reporting during this loop
                // cannot re-enter recompute while m_addonRows is half built. The run happens later
                // from the event loop.
                QMetaObject::invokeMethod(this, &HomeModel::recompute, Qt::QueuedConnection);
            }));
        const std::optional<QList<StremioMetaItem>> page = read(addonCatalogPage(key)).dataValue();
        // A page that is loading, failed or empty adds no row for now; its subscription above
        // brings the row in once there is something to show.
        if (!page || page->isEmpty())
            continue;
        QVariantList items;
        // Only a title known by its IMDb id can be found to open.
        for (const CatalogItem& item : addonCatalogItems(rail.catalog, *page))
            if (isImdbId(item))
                items.append(catalogItemToVariant(item));
        if (items.isEmpty())
            continue;
        // The id joins source, type and catalogue, so equal catalogue ids of two sources stay
        // apart: "addon:s1:movie:top". The three-argument arg fills the places in one go, so a
        // percent sign inside an id is not taken for a place marker.
        m_addonRows.append(QVariantMap{
            {QStringLiteral("id"), QStringLiteral("addon:%1:%2:%3").arg(key.sourceId, key.type, key.catalogId)},
            {QStringLiteral("title"), addonCatalogRailTitle(rail)},
            {QStringLiteral("kind"), QStringLiteral("catalog")},
            {QStringLiteral("items"), items}});
    }

    // While the same profile's favourites or progress are read again (its session came back),
    // the rows keep what they showed: a row that goes and comes back loses its cards, and on
    // TV the keys with them.
    const std::optional<AccountProfile> profile = readOr(activeProfileState, std::optional<AccountProfile>());
    // Empty unless there is both a session and a profile, which makes signing out look like a
    // change of profile.
    const QString profileId = session && profile ? profile->id : QString();
    // Compares with the profile of the previous run, so m_personalProfileId may be updated only
    // after this line. Going from "a" to "a" allows the old cards to be kept during loading; from
    // "a" to "b", or to signed out, does not, and the lists are replaced at once.
    const bool rereading = !profileId.isEmpty() && profileId == m_personalProfileId;
    m_personalProfileId = profileId;
    if (!(rereading && read(favoritesListState).isLoading())) {
        // Items and ids are cleared and filled together, so that index for index they describe the
        // same favourites.
        m_favoriteItems.clear();
        m_favoriteIds.clear();
        for (const CatalogItem& item : readOr(favoriteItemsState, QList<CatalogItem>())) {
            m_favoriteItems.append(catalogItemToVariant(item));
            m_favoriteIds.append(item.id);
        }
    }

    m_busyId = readOr(playbackBusyId, QString());
    // The entries kept here also serve resume, removeContinueEntry and continueLocation, so the
    // cards still on show keep working during the reread.
    if (!(rereading && read(continueWatchingSource).isLoading()))
        m_entries = readOr(continueEntriesState, QList<ContinueWatchingEntry>());
    // A title last watched on another device says so in place of its meta line.
    const std::optional<OtherDeviceResume> resume = readOr(otherDeviceResumeState, std::optional<OtherDeviceResume>());
    // Uses the app's own clock where the services are installed and the system clock in a
    // container without them.
    const Micros now = container().allServices().has<AppServices>() ? container().services<AppServices>().clock.now()
                                                                    : Clock::system().now();
    m_continueEntries.clear();
    m_continueRowEntries.clear();
    for (const ContinueWatchingEntry& entry : m_entries) {
        const CatalogItem item = catalogItemFromSnapshot(entry.snapshot, entry.contentId);
        const std::optional<QString> otherDevice = otherDeviceLine(l10n, entry, resume, now);
        // Both continue lists are filled in the same loop, in the order of m_entries. In this map
        // a progress of -1 means that the fraction is unknown, as distinct from 0 for a title
        // barely begun.
        m_continueEntries.append(
            QVariantMap{{QStringLiteral("contentId"), entry.contentId},
                        {QStringLiteral("title"), entry.snapshot.title},
                        {QStringLiteral("image"),
                         entry.snapshot.backdropUrl.value_or(entry.snapshot.posterUrl.value_or(QString()))},
                        {QStringLiteral("subtitle"), continueSubtitle(l10n, entry)},
                        {QStringLiteral("progress"), continueProgressFraction(entry).value_or(-1.0)},
                        {QStringLiteral("meta"), otherDevice.value_or(continueMetaLine(l10n, entry))},
                        // The phone's card names the episode under its title instead.
                        {QStringLiteral("phoneLine"), otherDevice.value_or(episodeLabel(entry.progress.key))},
                        {QStringLiteral("item"), catalogItemToVariant(item)}});
        m_continueRowEntries.append(QVariant::fromValue(continueRowEntry(entry, otherDevice, m_busyId)));
    }

    m_feedPending = !unavailable && !feed.hasData();
    m_signedIn = session.has_value();
    m_sessionLostOffline = session && session->offline && !session->restoredOffline;
    m_homeOffline = readOr(ostrel::homeOffline, unavailable);
    m_settling = readOr(homeSettlingState, HomeSettling{});

    const AsyncValue<SourceRecordList> sources = read(sourceListState);
    // Stays false until the source list has data, so an unread list is not taken for an empty one.
    // Once read, a list that is empty or holds only inactive sources sets it, except while the
    // home is offline.
    m_noSource = false;
    if (const std::optional<SourceRecordList> list = sources.dataValue()) {
        const bool anyActive =
            std::any_of(list->begin(), list->end(), [](const SourceRecord& record) { return record.isActive; });
        m_noSource = !anyActive && !m_homeOffline;
    }

    const SourceRecordList issues = readOr(sourcesNeedingLook, SourceRecordList());
    const SourceIssueSummary issue = summariseSourceIssues(l10n, issues);
    // One source in the error state is enough for 3. The value is 2 for an empty list as well, so
    // it cannot be used to tell whether there is an issue; the texts below do that.
    m_sourceIssueGlyph =
        std::any_of(issues.begin(), issues.end(),
                    [](const SourceRecord& record) { return record.indexState == SourceIndexState::error; })
            ? 3
            : 2;
    m_sourceIssueLine = issue.tooltip;
    m_sourceIssueRoute = issue.route;
    m_sourceIssueTitle = issue.title;
    m_sourceIssueStatus = issue.status;
    emit changed();
}

// Starts the feed again at the user's request. The failure count is reset before the feed is
// invalidated, so that a new failure begins again at the shortest wait instead of the one already
// reached.
void HomeModel::retryHome()
{
    if (!isAttached())
        return;
    read(feedRetryCounter)->attempts = 0;
    container().invalidateState(homeFeedState);
    // Rechecks the connection only if the account session state already exists in the container,
    // so a retry does not bring it into being.
    if (container().exists(accountSessionState))
        notifier(accountSessionState).recheckOnlineNow();
}

void HomeModel::refreshHome()
{
    if (!isAttached())
        return;
    // The refresh is started before the flag is set, because the recompute below drops
    // m_refreshing again if it finds the rows not loading.
    runDetached(container().services<AppServices>().reporter, QStringLiteral("home: refresh"),
                ostrel::refreshHome(&container()));
    m_refreshing = true;
    recompute();
}

void HomeModel::toggleFavorite(const QVariantMap& variant)
{
    if (!isAttached())
        return;
    // Favourites belong to a profile, so without one the screen is asked to offer signing in and
    // nothing is stored.
    if (!readOr(sessionHasProfile, false)) {
        emit signInWanted();
        return;
    }
    const CatalogItem item = catalogItemFromVariant(variant);
    // The snapshot carries what a card needs, so that the favourites row can later be drawn from
    // it through catalogItemFromSnapshot.
    ContentSnapshot snapshot;
    snapshot.title = item.title;
    snapshot.provider = item.source;
    snapshot.mediaType = item.mediaType;
    // An empty overview is left unset instead of being stored as an empty text.
    if (!item.overview.isEmpty())
        snapshot.overview = item.overview;
    snapshot.posterUrl = item.posterUrl;
    snapshot.backdropUrl = item.backdropUrl;
    snapshot.rating = item.rating;
    snapshot.year = item.year;
    runDetached(container().services<AppServices>().reporter, QStringLiteral("home: favourite"),
                addFavorite(&container(), item.id, item.mediaType, item.source, snapshot));
}

// Searches the entries of the last recompute and needs no container, hence no isAttached test. An
// unknown id gives an empty string, which callers must not treat as a route.
QString HomeModel::continueLocation(const QString& contentId) const
{
    for (const ContinueWatchingEntry& entry : m_entries)
        if (entry.contentId == contentId)
            return continueEntryLocation(entry);
    return {};
}

namespace {

// Takes its arguments by value because it runs detached: the entry that the key came from can be
// replaced while the task waits, and the shared pointer keeps the progress object alive until the
// end. With no progress object or store it ends without doing anything.
QCoro::Task<void> clearTitleProgress(std::shared_ptr<LauncherProgress> progress, WatchProgressKey key)
{
    if (!progress || !progress->store)
        co_return;
    // The season and episode of the key are not passed on, so the request names the title and not
    // a single episode.
    co_await progress->store->clearTitleProgress(key.provider, key.mediaType, key.contentId);
}

} // namespace

void HomeModel::prefetchOnResultFocus(const QVariantMap& item, bool focused)
{
    if (!isAttached())
        return;
    // The prefetch reads a card's pictures under the search card's names.
    QVariantMap card = item;
    // The search names are added to a copy beside the original ones. A missing picture still gets
    // its key, with an invalid QVariant as the value.
    card.insert(QStringLiteral("poster"), item.value(QStringLiteral("posterUrl")));
    card.insert(QStringLiteral("backdrop"), item.value(QStringLiteral("backdropUrl")));
    ostrel::prefetchOnResultFocus(&container(), this, card, focused);
}

void HomeModel::openAddonItem(const QVariantMap& item)
{
    // The add-on's id serves as the search text, and the first result is what opens. A blank id is
    // refused here, since it would search for nothing.
    const QString id = item.value(QStringLiteral("id")).toString();
    if (!isAttached() || id.trimmed().isEmpty())
        return;
    // The search can outlast the home. The guarded pointer becomes null when the model is
    // destroyed, so mounted then answers false and open emits nothing.
    const QPointer<HomeModel> self(this);
    SearchResultScreen screen;
    screen.mounted = [self] { return !self.isNull(); };
    screen.open = [self](CatalogItem found) {
        if (self)
            emit self->itemWanted(catalogItemToVariant(found));
    };
    runDetached(container().services<AppServices>().reporter, QStringLiteral("home: open add-on title"),
                openFirstSearchResult(&container(), id, std::move(screen)));
}

void HomeModel::resume(const QString& contentId)
{
    if (!isAttached())
        return;
    for (const ContinueWatchingEntry& entry : m_entries) {
        if (entry.contentId != contentId)
            continue;
        // Starts playback for the first entry with this id and returns, so one press cannot start
        // two tasks; an id no longer in the list does nothing.
        runDetached(container().services<AppServices>().reporter, QStringLiteral("home: resume"),
                    resumeContinueEntry(&container(), entry, playbackNavigation()));
        return;
    }
}

void HomeModel::playFeaturedItem(const QVariantMap& variant)
{
    if (!isAttached())
        return;
    const CatalogItem item = catalogItemFromVariant(variant);
    // A title of type "tv" is not played directly; it goes to the screen as a wanted item.
    if (item.mediaType == QLatin1String("tv")) {
        emit itemWanted(variant);
        return;
    }
    HomeNavigation navigation = playbackNavigation();
    const QPointer<HomeModel> self(this);
    // Replaces the details step with one that ignores the item it is given and emits the map the
    // screen passed in, so the screen gets back exactly what it sent.
    navigation.openDetails = [self, variant](CatalogItem) {
        if (self)
            emit self->itemWanted(variant);
    };
    runDetached(container().services<AppServices>().reporter, QStringLiteral("home: featured play"),
                playBillboardItem(&container(), item, navigation));
}

// Collects the callbacks through which a playback task reaches the screen. The task runs detached
// and may finish after the model is gone, so the navigation callbacks hold a guarded pointer and
// do nothing once it is null.
HomeNavigation HomeModel::playbackNavigation()
{
    const QPointer<HomeModel> self(this);
    HomeNavigation navigation;
    navigation.openPlayer = [self] {
        if (self)
            emit self->playerWanted();
    };
    navigation.goTo = [self](QString location) {
        if (self)
            emit self->locationWanted(location);
    };
    navigation.shown = [self] { return !self.isNull(); };
    StateContainer* where = &container();
    AppErrorReporter* reporter = &container().services<AppServices>().reporter;
    // Holds the container and the reporter instead of the model, so a failure is still shown after
    // the home has closed. Both must outlive the playback task.
    navigation.showFailure = [where, reporter](std::exception_ptr error) {
        runDetached(*reporter, QStringLiteral("home: playback failure"), showPlaybackFailure(where, std::move(error)));
    };
    return navigation;
}

void HomeModel::removeContinueEntry(const QString& contentId)
{
    if (!isAttached())
        return;
    for (const ContinueWatchingEntry& entry : m_entries) {
        if (entry.contentId != contentId)
            continue;
        // Only asks the store to clear the progress. The entry stays in m_entries until the
        // continue holder changes and recompute runs, so the card does not vanish at the moment of
        // the call.
        runDetached(container().services<AppServices>().reporter, QStringLiteral("home: clear progress"),
                    clearTitleProgress(read(launcherProgressSource), entry.progress.key));
        return;
    }
}

} // namespace ostrel
