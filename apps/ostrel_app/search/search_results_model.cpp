// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "search/search_results_model.h"

#include "account/account_scope.h"
#include "account/user_data_stores.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/ostrel_l10n.h"
#include "core/run_detached.h"
#include "design_context.h"
#include "image_cache/image_cache.h"
#include "sources/user_error_text.h"
#include "titles/tmdb_images.h"
#include "titles_state/metadata_holders.h"

#include <QPointer>
#include <QQmlEngine>

#include <algorithm>

namespace ostrel {

namespace {

// Warms the picture, the details and the logo the details page will ask for; each part may
// fail alone.
QCoro::Task<void> prefetchTitle(StateContainer* container, QPointer<DesignContext> design, QVariantMap item)
{
    const QPointer<QObject> lifeline = container->lifeline();
    const QString backdrop = item.value(QStringLiteral("backdrop")).toString();
    if (design) {
        QCoro::Task<void> warming =
            precacheImage(&design->appImageCache(),
                          QUrl(backdrop.isEmpty() ? item.value(QStringLiteral("poster")).toString() : backdrop));
        co_await std::move(warming);
    }
    const TitleDetailsKey key{item.value(QStringLiteral("id")).toString(),
                              item.value(QStringLiteral("source")).toString()};
    try {
        if (!lifeline)
            co_return;
        if (item.value(QStringLiteral("mediaType")).toString() == u"tv") {
            auto loading = container->future(seriesDetailsState(key));
            co_await std::move(loading);
        } else {
            auto loading = container->future(movieDetailsState(key));
            co_await std::move(loading);
        }
    } catch (const std::exception&) {
    }
    if (!lifeline)
        co_return;
    auto finding = container->future(titleLogoState(key));
    const std::optional<QString> logo = co_await std::move(finding);
    if (logo && design) {
        QCoro::Task<void> warming = precacheImage(&design->appImageCache(), QUrl(*logo));
        co_await std::move(warming);
    }
}

FavoriteTitleKey favoriteKeyOf(const QVariantMap& item)
{
    return FavoriteTitleKey{item.value(QStringLiteral("source")).toString(),
                            item.value(QStringLiteral("mediaType")).toString() == u"tv" ? QStringLiteral("tv")
                                                                                        : QStringLiteral("movie"),
                            item.value(QStringLiteral("id")).toString()};
}

std::optional<QString> textOrNone(const QVariantMap& item, const char* name)
{
    const QString text = item.value(QLatin1String(name)).toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QString searchResultSubtitle(const OstrelL10n& l10n, const CatalogItem& item)
{
    QString subtitle = item.mediaType == u"tv" ? l10n.text("Series", "Série") : l10n.text("Movie", "Film");
    if (item.year && !item.year->trimmed().isEmpty())
        subtitle += QStringLiteral(" · ") + item.year->trimmed();
    return subtitle;
}

QString inCatalogBadgeText(const OstrelL10n& l10n, const QSet<QString>& languages)
{
    QStringList codes;
    for (const QString& code : languages)
        if (!code.trimmed().isEmpty())
            codes.append(code.trimmed().toUpper());
    std::sort(codes.begin(), codes.end());
    if (codes.isEmpty())
        return l10n.text("In your catalog", "Dans ton catalogue");
    return codes.mid(0, 3).join(QStringLiteral(" · "));
}

QVariantMap searchResultCard(const OstrelL10n& l10n, const SearchResultItem& result)
{
    const CatalogItem& item = result.item;
    QVariantMap card{
        {QStringLiteral("id"), item.id},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("overview"), item.overview},
        {QStringLiteral("subtitle"), searchResultSubtitle(l10n, item)},
        {QStringLiteral("poster"), item.posterUrl.value_or(QString())},
        {QStringLiteral("backdrop"), item.backdropUrl.value_or(QString())},
        {QStringLiteral("source"), item.source},
        {QStringLiteral("mediaType"), item.mediaType},
        {QStringLiteral("year"), item.year.value_or(QString())},
        {QStringLiteral("rating"), item.rating ? QVariant(*item.rating) : QVariant()},
        {QStringLiteral("local"), result.localCount > 0},
        {QStringLiteral("badge"), result.localCount > 0 ? inCatalogBadgeText(l10n, result.languages) : QString()}};
    if (result.bestEntry && result.bestEntry->streamUrl)
        card.insert(QStringLiteral("streamUrl"), *result.bestEntry->streamUrl);
    return card;
}

SearchResultsModel::SearchResultsModel(QObject* parent)
    : ViewModel(parent)
{
}

void SearchResultsModel::bind()
{
    const auto follow = [this] {
        const bool signedIn = read(signedInAccountId).has_value();
        if (signedIn == m_signedIn)
            return;
        m_signedIn = signedIn;
        emit signedInChanged();
    };
    m_session = container().listen(signedInAccountId, [follow](const auto&) { follow(); });
    follow();
    // The cards carry their texts in the app language.
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &SearchResultsModel::refresh);
    refresh();
}

void SearchResultsModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    if (isAttached())
        refresh();
    else
        emit changed();
}

void SearchResultsModel::follow()
{
    const QString text = key();
    if (text == m_followed)
        return;
    m_followed = text;
    m_subscription = Subscription();
    if (!text.isEmpty())
        m_subscription = container().listen(searchResultsSource(text), [this](const auto&) { refresh(); });
}

void SearchResultsModel::refresh()
{
    follow();
    m_movies.clear();
    m_series.clear();
    m_errorText.clear();
    m_errorDetails.clear();
    if (m_followed.isEmpty()) {
        m_status = QStringLiteral("idle");
        emit changed();
        return;
    }
    const AsyncValue<SearchResultLists> value = read(searchResultsSource(m_followed));
    if (value.hasError()) {
        const UserErrorText error = userErrorText(l10nOf(this), value.error());
        m_status = QStringLiteral("error");
        m_errorText = error.text;
        m_errorDetails = error.detail.value_or(QString());
    } else if (const std::optional<SearchResultLists> lists = value.dataValue()) {
        const OstrelL10n& l10n = l10nOf(this);
        for (const SearchResultItem& result : lists->movies)
            m_movies.append(searchResultCard(l10n, result));
        for (const SearchResultItem& result : lists->series)
            m_series.append(searchResultCard(l10n, result));
        m_status = QStringLiteral("ready");
    } else {
        m_status = QStringLiteral("loading");
    }
    emit changed();
}

void prefetchOnResultFocus(StateContainer* container, QObject* context, const QVariantMap& item, bool focused)
{
    const std::shared_ptr<SearchPrefetchSlot> slot = container->read(searchPrefetchSlot);
    slot->pending.cancel();
    const QString source = item.value(QStringLiteral("source")).toString();
    if (!focused || source == u"local" || source == u"stremio_catalog")
        return;
    QPointer<QObject> lifeline = container->lifeline();
    QPointer<DesignContext> design = DesignContext::of(context);
    slot->pending = container->scheduler().singleShot(kPrefetchDelay, [container, lifeline, design, item] {
        if (!lifeline)
            return;
        runDetached(container->services<AppServices>().reporter, QStringLiteral("search_prefetch"),
                    prefetchTitle(container, design, item));
    });
}

void SearchResultsModel::prefetchOnResultFocus(const QVariantMap& item, bool focused)
{
    if (isAttached())
        ostrel::prefetchOnResultFocus(&container(), this, item, focused);
}

void SearchResultsModel::readFavorite(const QVariantMap& item)
{
    if (!isAttached())
        return;
    // Followed while the menu is open: a toggle still being written answers when it lands.
    const FavoriteTitleKey key = favoriteKeyOf(item);
    const auto answer = [this, key] {
        const AsyncValue<bool> value = read(isFavoriteState(key));
        if (const std::optional<bool> favorite = value.dataValue())
            emit favoriteRead(key.contentId, *favorite);
    };
    m_favorite = container().listen(isFavoriteState(key), [answer](const auto&) { answer(); });
    answer();
}

void SearchResultsModel::toggleFavorite(const QVariantMap& item)
{
    if (!isAttached())
        return;
    const FavoriteTitleKey key = favoriteKeyOf(item);
    ContentSnapshot snapshot;
    snapshot.title = item.value(QStringLiteral("title")).toString();
    snapshot.provider = key.provider;
    snapshot.mediaType = key.mediaType;
    snapshot.overview = textOrNone(item, "overview");
    snapshot.posterUrl = textOrNone(item, "poster");
    snapshot.backdropUrl = textOrNone(item, "backdrop");
    const QVariant rating = item.value(QStringLiteral("rating"));
    if (rating.isValid() && !rating.isNull())
        snapshot.rating = rating.toDouble();
    snapshot.year = textOrNone(item, "year");
    StateContainer* where = &container();
    runDetached(where->services<AppServices>().reporter, QStringLiteral("search_favorite_toggle"),
                addFavorite(where, key.contentId, key.mediaType, key.provider, std::move(snapshot)));
}

void SearchResultsModel::retry()
{
    if (!isAttached() || m_followed.isEmpty())
        return;
    // What failed may be the search itself, made again with it.
    container().invalidateState(catalogSearchUseCaseSource);
    container().invalidateState(searchResultsSource(m_followed));
    refresh();
}

SearchTrendingModel::SearchTrendingModel(QObject* parent)
    : ViewModel(parent)
{
}

void SearchTrendingModel::bind()
{
    watch(searchHomeRowsSource, &SearchTrendingModel::refresh);
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &SearchTrendingModel::refresh);
    refresh();
}

void SearchTrendingModel::refresh()
{
    const AsyncValue<QList<CatalogRow>> rows = read(searchHomeRowsSource);
    m_items.clear();
    m_status = rows.isLoading() ? QStringLiteral("loading") : QStringLiteral("ready");
    if (const std::optional<QList<CatalogRow>> value = rows.dataValue()) {
        const OstrelL10n& l10n = l10nOf(this);
        const QList<CatalogItem> items = trendingItemsOf(*value);
        for (const CatalogItem& item : items.first(std::min(kTrendingCardLimit, items.size())))
            m_items.append(searchResultCard(l10n, SearchResultItem{item}));
    }
    emit changed();
}

} // namespace ostrel
