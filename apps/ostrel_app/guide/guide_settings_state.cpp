// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_settings_state.h"

#include "core/app_language.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "guide/guide_refresh.h"
#include "guide/guide_refresh_state.h"
#include "guide/guide_sources.h"
#include "guide/now_next_state.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"
#include "sources/source_errors.h"

#include <QLocale>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// Turns the guide links, their stored statuses, the running refreshes, the last errors and the
// measured coverage into row maps and short texts in English or French, and saves the user's
// edits. bind() ties the watched holders to the changed signal, and the getters then read those
// holders afresh, keeping no copy. Getters that read a holder give an empty or neutral answer
// until the object is attached. An edit copies the link list, alters the copy and hands it whole
// to saveGuides() as a detached task, so the rows follow effectiveGuideLinks and not the edit
// itself.
QString plural(const OstrelL10n& l10n, qint64 n, const char* oneEn, const char* manyEn, const char* oneFr,
               const char* manyFr)
{
    // French puts 0 and 1 in the singular, English only 1.
    const bool one = l10n.isFrench() ? n <= 1 : n == 1;
    const QString pattern = l10n.text(QString::fromUtf8(one ? oneEn : manyEn), QString::fromUtf8(one ? oneFr : manyFr));
    return pattern.arg(n);
}

QCoro::Task<void> saveGuides(StateContainer* container, std::vector<GuideLink> links)
{
    // Lives in this frame because setEpgGuides() gets its address; returning the task without
    // awaiting it here would leave that pointer dangling.
    ContainerSettingsState state(*container);
    QCoro::Task<void> saving = setEpgGuides(&state, std::move(links));
    co_await std::move(saving);
}

// A source's own guide is named after the source, another by its label, else by the host of its
// address.
QString linkTitle(const OstrelL10n& l10n, const GuideLink& link, const SourceRecordList& sources)
{
    if (link.kind == EpgGuideKind::sourceOwn) {
        const QString id = link.sourceId.value_or(link.id);
        // Starts as the id, so a row still has a title while the source list is loading or when no
        // record matches.
        QString name = id;
        for (const SourceRecord& source : sources)
            if (source.id == id)
                name = source.name;
        return l10n.text(QStringLiteral("Guide from %1"), QStringLiteral("Guide de %1")).arg(name);
    }
    if (link.label)
        return *link.label;
    const QUrl url(link.url.value_or(QString()));
    // Text without a host, such as a bare file name like guide.xml, is shown whole.
    return url.host().isEmpty() ? link.url.value_or(QString()) : url.host();
}

} // namespace

// Each unit is cut, not rounded: 59 minutes stay minutes, 119 give "1 hour ago", 1,439 give "23
// hours ago" and 1,440 give "yesterday".
QString relativeTimeText(const OstrelL10n& l10n, std::chrono::minutes elapsed)
{
    // A time ahead of the clock, as after the clock was set back, counts as 0 and reads "just
    // now".
    const qint64 minutes = std::max<qint64>(0, elapsed.count());
    if (minutes < 1)
        return l10n.text(QStringLiteral("just now"), QStringLiteral("à l’instant"));
    if (minutes < 60)
        return plural(l10n, minutes, "%1 minute ago", "%1 minutes ago", "il y a %1 minute", "il y a %1 minutes");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return plural(l10n, hours, "%1 hour ago", "%1 hours ago", "il y a %1 heure", "il y a %1 heures");
    const qint64 days = hours / 24;
    // This means 24 to just under 48 hours ago, not the previous calendar day.
    if (days == 1)
        return l10n.text(QStringLiteral("yesterday"), QStringLiteral("hier"));
    // At least 2 days here, so the plural forms are the ones used.
    return plural(l10n, days, "%1 day ago", "%1 days ago", "il y a %1 jour", "il y a %1 jours");
}

// For 1,500 channels and an update 5 minutes old, English gives "1,500 channels · Updated 5
// minutes ago". A null status means that nothing is known of the guide.
QString guideRowSubtitle(const OstrelL10n& l10n, const GuideStatus* status, std::chrono::microseconds now)
{
    if (!status || !status->updatedAt)
        return l10n.text(QStringLiteral("Never synced"), QStringLiteral("Jamais synchronisé"));
    QStringList parts;
    // A count of 0 is left out rather than shown. plural() writes bare digits, so "1500" is then
    // swapped for the locale's grouped form; the patterns hold no digits of their own, so nothing
    // else is replaced.
    if (status->channelCount > 0)
        parts.append(plural(l10n, status->channelCount, "%1 channel", "%1 channels", "%1 chaîne", "%1 chaînes")
                         .replace(QString::number(status->channelCount),
                                  QLocale(l10n.localeName()).toString(status->channelCount)));
    // The cast cuts towards zero: 119 seconds make 1 minute.
    const auto elapsed = std::chrono::duration_cast<std::chrono::minutes>(now - *status->updatedAt);
    parts.append(
        l10n.text(QStringLiteral("Updated %1"), QStringLiteral("Mis à jour %1")).arg(relativeTimeText(l10n, elapsed)));
    return parts.join(QStringLiteral(" · "));
}

// A getter that comes to read another holder needs that holder watched here too, or its value goes
// stale on screen.
void GuideSettingsState::bind()
{
    watch(effectiveGuideLinks, &GuideSettingsState::changed);
    watch(guideSourceRecords, &GuideSettingsState::changed);
    watch(guideStatusesState, &GuideSettingsState::changed);
    watch(guideCoverageState, &GuideSettingsState::changed);
    watch(refreshingGuidesState, &GuideSettingsState::changed);
    watch(guideRefreshErrorsState, &GuideSettingsState::changed);
    // The language isn't among the holders watched above, so it needs its own connection. An
    // object that QML didn't create has no engine, and the connection is then skipped.
    if (QQmlEngine* engine = qmlEngine(this))
        connect(&AppLanguage::of(*engine), &AppLanguage::languageChanged, this, &GuideSettingsState::changed);
}

const OstrelL10n& GuideSettingsState::l10n() const { return l10nOf(this); }

QString GuideSettingsState::phase() const
{
    // There is no container to read before the object is attached, so this test has to come first.
    if (!isAttached())
        return QStringLiteral("loading");
    const auto links = read(effectiveGuideLinks);
    // Tested before the data, so an error wins if the value carries both.
    if (links.hasError())
        return QStringLiteral("error");
    return links.hasData() ? QStringLiteral("data") : QStringLiteral("loading");
}

// Rows keep the order of the links, the same order in which move() swaps neighbours.
QVariantList GuideSettingsState::rows() const
{
    if (!isAttached())
        return {};
    // The links alone make the rows. Whatever else is still loading falls back to empty, so a row
    // may show an id as its title and "Never synced" until the rest arrives.
    const std::vector<GuideLink> links = read(effectiveGuideLinks).dataValue().value_or(std::vector<GuideLink>{});
    const SourceRecordList sources = read(guideSourceRecords).dataValue().value_or(SourceRecordList{});
    const QList<GuideStatus> statuses = read(guideStatusesState).dataValue().value_or(QList<GuideStatus>{});
    const QSet<QString> refreshing = read(refreshingGuidesState);
    const GuideRefreshErrors errors = read(guideRefreshErrorsState);
    // Taken once, so the ages in all rows are measured from the same moment.
    const Micros now = container().services<AppServices>().clock.now();
    const OstrelL10n& text = l10n();
    QVariantList rows;
    for (size_t i = 0; i < links.size(); ++i) {
        const GuideLink& link = links[i];
        // A status without an update time is passed over, so a guide whose attempts have all
        // failed reads "Never synced" beside its error.
        const auto status = std::find_if(statuses.begin(), statuses.end(), [&link](const GuideStatus& candidate) {
            return candidate.guideId == link.id && candidate.updatedAt;
        });
        // The end iterator must not be dereferenced, so a missing status becomes a null pointer,
        // which guideRowSubtitle() accepts.
        const QString subtitle = guideRowSubtitle(text, status != statuses.end() ? &*status : nullptr, now);
        const auto error = errors.find(link.id);
        const bool failed = error != errors.end();
        QString errorText;
        if (failed) {
            // A permanent refusal has its own text whatever its code. Otherwise the code's text is
            // used, and the general one stands in for codes that have none.
            errorText = error->second.permanent
                            ? text.text(QStringLiteral("This server refuses the download. Check the address."),
                                        QStringLiteral("Ce serveur refuse le téléchargement. Vérifie l’adresse."))
                            : sourceErrorToastText(text, error->second.code)
                                  .value_or(text.text(
                                      QStringLiteral("This guide couldn't be downloaded. Try again later."),
                                      QStringLiteral("Ce guide n'a pas pu être téléchargé. Réessaie plus tard.")));
        }
        // A single row is both first and last. Busy and failed are set independently, so a row can
        // be both if an earlier error is still listed during a new attempt.
        rows.append(QVariantMap{{QStringLiteral("id"), link.id},
                                {QStringLiteral("custom"), link.kind == EpgGuideKind::custom},
                                {QStringLiteral("title"), linkTitle(text, link, sources)},
                                {QStringLiteral("subtitle"), subtitle},
                                {QStringLiteral("enabled"), link.enabled},
                                {QStringLiteral("first"), i == 0},
                                {QStringLiteral("last"), i + 1 == links.size()},
                                {QStringLiteral("busy"), refreshing.contains(link.id)},
                                {QStringLiteral("failed"), failed},
                                {QStringLiteral("errorText"), errorText}});
    }
    return rows;
}

// Tells a coverage that was never measured from a measured 0 %, which coverageRatio() alone can't.
bool GuideSettingsState::coverageMeasured() const
{
    return isAttached() && read(guideCoverageState).dataValue().value_or(GuideCoverage{}).measuredAt.has_value();
}

// Always between 0 and 1: 45 matched channels of 60 give 0.75.
qreal GuideSettingsState::coverageRatio() const
{
    if (!isAttached())
        return 0;
    const GuideCoverage coverage = read(guideCoverageState).dataValue().value_or(GuideCoverage{});
    // No channels, as before the first measurement, would otherwise mean a division by zero.
    if (coverage.totalChannels <= 0)
        return 0;
    // The clamp holds the result at 1 should more channels be matched than counted.
    return std::clamp(qreal(coverage.matchedChannels) / qreal(coverage.totalChannels), qreal(0), qreal(1));
}

// Rounded to the nearest whole: 2 of 3 gives "67%", and 399 of 400 already gives "100%".
QString GuideSettingsState::coveragePercent() const { return QStringLiteral("%1%").arg(qRound(100 * coverageRatio())); }

// Without a measurement this reads "0 of 0 channels have a guide"; coverageMeasured() tells
// whether the line means anything.
QString GuideSettingsState::coverageLine() const
{
    if (!isAttached())
        return {};
    const GuideCoverage coverage = read(guideCoverageState).dataValue().value_or(GuideCoverage{});
    const QLocale locale(l10n().localeName());
    return l10n()
        .text(QStringLiteral("%1 of %2 channels have a guide"), QStringLiteral("%1 chaînes sur %2 ont un guide"))
        .arg(locale.toString(coverage.matchedChannels), locale.toString(coverage.totalChannels));
}

QString GuideSettingsState::coverageTime() const
{
    if (!isAttached())
        return {};
    const GuideCoverage coverage = read(guideCoverageState).dataValue().value_or(GuideCoverage{});
    // Empty until a measurement exists, as there is no time to count from.
    if (!coverage.measuredAt)
        return {};
    const Micros now = container().services<AppServices>().clock.now();
    // The stored time is a date in milliseconds and the clock counts microseconds, hence the
    // factor of 1000: 1,500 ms become 1,500,000 µs.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::minutes>(now - Micros(coverage.measuredAt->toMSecsSinceEpoch() * 1000));
    return l10n().text(QStringLiteral("As of %1"), QStringLiteral("Mesuré %1")).arg(relativeTimeText(l10n(), elapsed));
}

// Only guides in the current list count; a refresh still running for one that was removed doesn't
// keep this true.
bool GuideSettingsState::syncing() const
{
    if (!isAttached())
        return false;
    const QSet<QString> refreshing = read(refreshingGuidesState);
    for (const GuideLink& link : read(effectiveGuideLinks).dataValue().value_or(std::vector<GuideLink>{}))
        if (refreshing.contains(link.id))
            return true;
    return false;
}

// Like the other edits, this needs an attached object, since it uses the container without testing
// for it.
void GuideSettingsState::setEnabled(const QString& id, bool enabled)
{
    std::vector<GuideLink> links = read(effectiveGuideLinks).dataValue().value_or(std::vector<GuideLink>{});
    for (GuideLink& link : links)
        if (link.id == id)
            link.enabled = enabled;
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("guide_settings_toggle"), saveGuides(c, links));
}

// Only the sign of delta counts: -3 moves the guide up one place, and 3 or 0 moves it down one.
void GuideSettingsState::move(const QString& id, int delta)
{
    std::vector<GuideLink> links = read(effectiveGuideLinks).dataValue().value_or(std::vector<GuideLink>{});
    const auto at = std::find_if(links.begin(), links.end(), [&](const GuideLink& link) { return link.id == id; });
    if (at == links.end())
        return;
    const qsizetype from = at - links.begin();
    const qsizetype to = from + (delta < 0 ? -1 : 1);
    // The first guide can't go up nor the last one down: of 3 guides, the one at index 2 would go
    // to 3, so nothing is saved.
    if (to < 0 || to >= qsizetype(links.size()))
        return;
    std::swap(links[size_t(from)], links[size_t(to)]);
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("guide_settings_move"), saveGuides(c, links));
}

// Only custom guides can be removed; the id of a source's own guide matches nothing here.
void GuideSettingsState::remove(const QString& id)
{
    std::vector<GuideLink> links = read(effectiveGuideLinks).dataValue().value_or(std::vector<GuideLink>{});
    const auto gone = std::remove_if(links.begin(), links.end(), [&](const GuideLink& link) {
        return link.id == id && link.kind == EpgGuideKind::custom;
    });
    // Must come before the erase, so that a call that removes nothing doesn't save the list again.
    if (gone == links.end())
        return;
    links.erase(gone, links.end());
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("guide_settings_remove"), saveGuides(c, links));
}

// A guide already being refreshed is left alone; for the others the refresh is forced.
void GuideSettingsState::retry(const QString& id)
{
    if (read(refreshingGuidesState).contains(id))
        return;
    requestGuideRefresh(container(), id, true);
}

// Returns without waiting. syncing() looks at the refreshing guides, not at this task, so the two
// needn't begin or end together.
void GuideSettingsState::syncNow()
{
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("guide_settings_sync"),
                recomputeGuideCoverage(c, true));
}

// An empty answer means the address was accepted, any other is the refusal to show. It doesn't
// wait for the save, whose failure goes to the reporter instead.
QString GuideSettingsState::addGuide(const QString& address, const QString& name)
{
    StateContainer* c = &container();
    const std::optional<GuideLink> link = addGuideLink(address, name, c->services<AppServices>().clock.now());
    if (!link)
        return guideAddressRefusedText(l10n());
    std::vector<GuideLink> links = read(effectiveGuideLinks).dataValue().value_or(std::vector<GuideLink>{});
    // Added at the end, so the new guide becomes the last row.
    links.push_back(*link);
    runDetached(c->services<AppServices>().reporter, QStringLiteral("guide_settings_add"), saveGuides(c, links));
    return {};
}

QString GuideSettingsState::refusedText() const { return guideAddressRefusedText(l10n()); }

} // namespace ostrel
