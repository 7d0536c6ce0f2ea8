// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "search/search_state.h"

#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_module.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"
#include "titles/language_detection.h"
#include "titles_state/metadata_holders.h"

namespace ostrel {

std::shared_ptr<const CatalogSearchUseCase> buildCatalogSearchUseCase(Ref& ref)
{
    return std::make_shared<const CatalogSearchUseCase>(ref.watch(tmdbClientHolder),
                                                        ref.watch(sourceSearchIndexStoreSource));
}

QStringList catalogSearchSourceIds(Ref& ref)
{
    const SourceModulesByKind modules = ref.watch(sourceModulesByKind);
    const std::optional<SourceRecordList> records = ref.watch(sourceListState).dataValue();
    QStringList ids;
    if (!records)
        return ids;
    for (const SourceRecord& record : *records) {
        if (!record.isActive)
            continue;
        const std::shared_ptr<SourceModule> module = moduleForSourceRecord(modules, record);
        if (module &&
            (module->moduleClass() == SourceModuleClass::xtream || module->moduleClass() == SourceModuleClass::m3u))
            ids.append(record.id);
    }
    return ids;
}

namespace {

QString preferredLanguageOf(Ref& ref, OstrelLocale language)
{
    std::optional<QString> code;
    if (const std::optional<LocalSettings> settings = ref.watch(settingsState).dataValue())
        code = settings->preferredAudioLanguageCode;
    if (!code || code->trimmed().isEmpty())
        code = language == OstrelLocale::fr ? QStringLiteral("fr") : QStringLiteral("en");
    return languageCodeForAlias(*code).value_or(*code);
}

} // namespace

QCoro::Task<SearchResultLists> buildSearchResults(Ref ref, QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return SearchResultLists{};
    const OstrelLocale language = ref.watch(appLanguageState);
    const std::shared_ptr<const CatalogSearchUseCase> search = ref.watch(catalogSearchUseCaseSource);
    CatalogSearchQuery query{language, trimmed, catalogSearchSourceIds(ref), preferredLanguageOf(ref, language)};
    QCoro::Task<SearchResultLists> searching = search->searchCatalog(std::move(query));
    const SearchResultLists lists = co_await std::move(searching);
    // A build a newer one replaced throws here and keeps nothing alive.
    keepAliveFor(ref, kSearchResultsKeepAlive);
    co_return lists;
}

QList<CatalogItem> trendingItemsOf(const QList<CatalogRow>& rows)
{
    for (const CatalogRow& row : rows)
        if (row.id == u"trending")
            return row.items;
    return rows.isEmpty() ? QList<CatalogItem>() : rows.first().items;
}

QCoro::Task<void> openFirstSearchResult(StateContainer* container, QString query, SearchResultScreen screen)
{
    std::optional<CatalogItem> first;
    try {
        const SearchResultLists found = co_await container->future(searchResultsSource(query));
        if (!isEmptyCatalogSearch(found))
            first = combineCatalogResults(found).first().item;
    } catch (...) {
        // Nothing to say: the card simply opens nothing.
    }
    if (first && screen.mounted && screen.mounted() && screen.open)
        screen.open(*first);
}

} // namespace ostrel
