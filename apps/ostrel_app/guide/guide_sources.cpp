// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_sources.h"

#include "settings/settings_state.h"
#include "sources/source_state.h"

#include <QSet>

#include <algorithm>

namespace ostrel {

namespace {

// Turns the stored guide links and the source records into the ordered list of guides to download.
// guideSourceList first reconciles the links with the eligible sources, then guidesForSources
// resolves each enabled link to an address, asking guideWaitsForSecrets before sourceGuideUrl for
// a source's own guide. The holder builders run these two stages over holder values, while
// currentGuideSources runs the same stages over freshly read records. New links come from
// newSourceGuideLink for a source, and from addGuideLink for an address typed by the user.
std::optional<QUrl> parsedAddress(const QString& text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// An Xtream source counts even while its address or credentials are incomplete, so its link keeps
// its place in the list; whether it gives a usable address is decided later, in guidesForSources.
bool isEligible(const SourceRecord& source)
{
    if (source.type.isXtream())
        return true;
    return source.type.isM3u() && hasGuideAddress(source);
}

QString xtreamBase(const SourceRecord& source)
{
    // A trailing slash is dropped because callers append "/xmltv.php", which would otherwise
    // follow a double slash.
    QString base = source.configValues.value(QStringLiteral("baseUrl")).trimmed();
    if (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// What a guide waiting for its secrets is listed under: the panel's guide without credentials,
// so that its host is known; nothing for an address kept whole in the keychain.
QUrl addressWithoutSecrets(const SourceRecord& source)
{
    if (hasUnreadSecret(source, kGuideSecretName) || !source.type.isXtream() || xtreamBase(source).isEmpty())
        return QUrl();
    return parsedAddress(xtreamBase(source) + QStringLiteral("/xmltv.php")).value_or(QUrl());
}

} // namespace

bool guideWaitsForSecrets(const SourceRecord& source)
{
    // An address stored in the record itself needs no secret and wins over the panel's address, so
    // an unread password does not hold it back.
    if (!source.epgUrl.value_or(QString()).trimmed().isEmpty())
        return false;
    if (hasUnreadSecret(source, kGuideSecretName))
        return true;
    return source.type.isXtream() && hasUnreadSecret(source, QStringLiteral("password"));
}

std::optional<QUrl> sourceGuideUrl(const SourceRecord& source)
{
    // Order of choice: the record's own address, then the panel's address built from base,
    // username and password. An empty part among those three gives none rather than an address
    // with a blank credential.
    const QString own = source.epgUrl.value_or(QString()).trimmed();
    if (!own.isEmpty())
        return parsedAddress(own);
    if (!source.type.isXtream() || guideWaitsForSecrets(source))
        return std::nullopt;
    const QString base = xtreamBase(source);
    const QString username = source.configValues.value(QStringLiteral("username")).trimmed();
    const QString password = source.configValues.value(QStringLiteral("password")).trimmed();
    if (base.isEmpty() || username.isEmpty() || password.isEmpty())
        return std::nullopt;
    const std::optional<QUrl> parsed = parsedAddress(base + QStringLiteral("/xmltv.php"));
    if (!parsed)
        return std::nullopt;
    QUrl url = *parsed;
    // Reserved characters are escaped by hand: a "+" or "&" in a password reaches the panel as itself.
    const QByteArray query =
        "username=" + QUrl::toPercentEncoding(username) + "&password=" + QUrl::toPercentEncoding(password);
    // The query is already percent-encoded, so a password "a+b" arrives here as "a%2Bb".
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// The result keeps the stored order and appends sources that have no link yet. With stored links
// A, a custom one and C, and eligible sources A and B, it gives A, the custom one, B.
std::vector<GuideLink> guideSourceList(SourceRecordList sources, const std::optional<std::vector<GuideLink>>& stored)
{
    sources.removeIf([](const SourceRecord& source) { return source.type.isStremio(); });
    // A stable sort keeps sources with equal sortOrder in the order they came in, so new links do
    // not change places between calls.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const SourceRecord& a, const SourceRecord& b) { return a.sortOrder < b.sortOrder; });
    SourceRecordList eligible;
    for (const SourceRecord& source : sources)
        if (isEligible(source))
            eligible.append(source);

    std::vector<GuideLink> links;
    // Only an absent list takes this path. A stored but empty list goes through the merge below,
    // which ends with the same new links.
    if (!stored) {
        for (const SourceRecord& source : eligible)
            links.push_back(newSourceGuideLink(source.id));
        return links;
    }
    QSet<QString> eligibleIds;
    for (const SourceRecord& source : eligible)
        eligibleIds.insert(source.id);
    QSet<QString> taken;
    QSet<QString> linked;
    for (const GuideLink& link : *stored) {
        // The first link with an id wins. An id is marked as taken only once its link is accepted,
        // so a rejected link does not block a later valid one with the same id.
        if (taken.contains(link.id))
            continue;
        if (link.kind == EpgGuideKind::custom) {
            if (!link.url || link.url->trimmed().isEmpty())
                continue;
        } else {
            if (!link.sourceId || !eligibleIds.contains(*link.sourceId))
                continue;
            // Disabled links are recorded too; otherwise a source whose guide the user switched
            // off would get a second, enabled link at the end.
            linked.insert(*link.sourceId);
        }
        taken.insert(link.id);
        links.push_back(link);
    }
    for (const SourceRecord& source : eligible)
        if (!linked.contains(source.id))
            links.push_back(newSourceGuideLink(source.id));
    return links;
}

GuideSourceList guidesForSources(const std::vector<GuideLink>& links, const SourceRecordList& sources)
{
    // The map points into `sources`, which must stay unchanged until the loop below is done.
    QHash<QString, const SourceRecord*> byId;
    for (const SourceRecord& source : sources)
        byId.insert(source.id, &source);
    GuideSourceList guides;
    for (const GuideLink& link : links) {
        if (!link.enabled)
            continue;
        if (link.kind == EpgGuideKind::custom) {
            const std::optional<QUrl> url = parsedAddress(link.url.value_or(QString()).trimmed());
            if (!url || url->scheme().isEmpty())
                continue;
            guides.append(GuideSource{link.id, *url, std::nullopt, link.label.value_or(url->host())});
            continue;
        }
        const SourceRecord* source = byId.value(link.sourceId.value_or(QString()));
        if (!source)
            continue;
        // Tested before sourceGuideUrl, which answers none for a waiting guide: the guide would
        // then drop out of the list instead of being marked secretsUnread.
        if (guideWaitsForSecrets(*source)) {
            guides.append(GuideSource{link.id, addressWithoutSecrets(*source), source->id, source->name, true});
            continue;
        }
        const std::optional<QUrl> url = sourceGuideUrl(*source);
        if (!url)
            continue;
        guides.append(GuideSource{link.id, *url, source->id, source->name});
    }
    return guides;
}

GuideLink newCustomGuideLink(QString id, std::optional<QString> label, QString url, bool enabled)
{
    GuideLink link;
    link.id = std::move(id);
    link.kind = EpgGuideKind::custom;
    link.url = url.trimmed();
    if (label && !label->trimmed().isEmpty())
        link.label = label->trimmed();
    link.enabled = enabled;
    return link;
}

GuideLink newSourceGuideLink(QString sourceId, bool enabled)
{
    GuideLink link;
    // The link takes the source's id as its own, so deriving it again for the same source gives
    // the same guide id and finds the data stored under it.
    link.id = sourceId;
    link.kind = EpgGuideKind::sourceOwn;
    link.sourceId = std::move(sourceId);
    link.enabled = enabled;
    return link;
}

std::optional<GuideLink> addGuideLink(const QString& address, const QString& name, Micros now)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<QUrl> url = parsedAddress(text);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url->host().isEmpty())
        return std::nullopt;
    QString label = name.trimmed();
    if (label.isEmpty())
        label = url->host();
    // The id is made from the time in microseconds: a `now` of 42 gives "usr_42". It has to differ
    // from the other links' ids, since guideSourceList keeps only the first of two equal ones. The
    // trimmed text is stored as typed, not the parsed form.
    return newCustomGuideLink(QStringLiteral("usr_") + QString::number(now.count()), label, text);
}

QString guideAddressRefusedText(const OstrelL10n& l10n)
{
    return l10n.text(QStringLiteral("Enter a full address starting with http:// or https://"),
                     QStringLiteral("Saisis une adresse complète commençant par http:// ou https://"));
}

QCoro::Task<SourceRecordList> buildGuideSourceRecords(Ref ref)
{
    SourceRecordList records = co_await ref.future(activeSourceRecords);
    co_return records;
}

QCoro::Task<std::vector<GuideLink>> buildEffectiveGuideLinks(Ref ref)
{
    const SourceRecordList sources = co_await ref.future(guideSourceRecords);
    const LocalSettings settings = co_await ref.future(settingsState);
    co_return guideSourceList(sources, settings.guides);
}

QCoro::Task<GuideSourceList> buildGuideSources(Ref ref)
{
    const std::vector<GuideLink> links = co_await ref.future(effectiveGuideLinks);
    const SourceRecordList sources = co_await ref.future(guideSourceRecords);
    co_return guidesForSources(links, sources);
}

namespace {

// Not a lambda in the coroutine below, whose lifetime check would take its parameter for one of
// the coroutine's own.
bool isInactiveSource(const SourceRecord& record) { return !record.isActive; }

} // namespace

QCoro::Task<GuideSourceList> currentGuideSources(StateContainer* container)
{
    SourceRecordList sources;
    if (const std::optional<SourceRecord> demo = container->read(demoSourceRecord)) {
        sources.append(*demo);
    } else {
        const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
        QCoro::Task<SourceRecordList> listed = store->listVisibleSourceRecords();
        sources = co_await std::move(listed);
        sources.removeIf(isInactiveSource);
    }
    auto loaded = container->future(settingsState);
    const LocalSettings settings = co_await std::move(loaded);
    // guideSourceList takes its sources by value and sorts its own copy, so the unsorted list is
    // still intact for the lookup by id.
    co_return guidesForSources(guideSourceList(sources, settings.guides), sources);
}

} // namespace ostrel
