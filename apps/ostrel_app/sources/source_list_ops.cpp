// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_list_ops.h"

#include "core/run_detached.h"
#include "sources/source_exception.h"
#include "sources/source_modules.h"
#include "sources/stremio/addon_validation_error.h"

#include <QDateTime>

#include <algorithm>

namespace ostrel {

namespace {

// Adds, edits, tests, switches and reorders the sources in the store. Adds and edits share one
// path: the input becomes a config, the module of the kind tests it, the result goes into a
// record, the record is stored, and only then does follow-up work start and the list reload.
// Xtream and M3U sources are stored even when the test fails, marked unhealthy; a refused addon
// throws and stores nothing. The clock, store, sync and fetch options must be given, while the
// guide, the maintenance and the other callbacks are checked before use. Exceptions from the
// awaited steps reach the caller.
const QString kDefaultXtreamName = QStringLiteral("My Xtream source");
const QString kDefaultM3uName = QStringLiteral("My M3U");

// Plain a to z and 0 to 9 only: accented and upper-case letters do not count, so a caller that
// wants to keep capitals must lower the text first.
bool isSlugCharacter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

QString trimmedOr(const QString& text, const QString& fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// One trailing slash goes, so a panel typed with or without it gives the same config. The password
// is trimmed like the rest.
SourceConfig xtreamConfig(const QString& baseUrl, const QString& username, const QString& password)
{
    QString base = baseUrl.trimmed();
    if (base.endsWith(u'/'))
        base.chop(1);
    return {{QStringLiteral("baseUrl"), base},
            {QStringLiteral("username"), username.trimmed()},
            {QStringLiteral("password"), password.trimmed()}};
}

SourceConfig m3uConfig(const QString& playlistUrl) { return {{QStringLiteral("m3uUrl"), playlistUrl.trimmed()}}; }

// updateTested() compares the stored health with "unhealthy" to decide whether a source comes back
// on, so the two texts must stay in step.
QString healthOf(const SourceValidationResult& result)
{
    return result.ok ? QStringLiteral("healthy") : QStringLiteral("unhealthy");
}

// No count stays no count; it does not turn into zero.
std::optional<qint64> widened(const std::optional<int>& value)
{
    return value ? std::optional<qint64>(*value) : std::nullopt;
}

} // namespace

// Runs of other characters become one underscore, and none is put at either end of the slug: "My
// TV (2)" at 1700 gives "src_my_tv_2_1700". The time keeps sources of the same name apart. A name
// without a usable character leaves the slug empty, as in "src__1700".
QString sourceIdSlug(const QString& name, Micros now)
{
    QString slug;
    bool gap = false;
    for (const QChar c : name.toLower()) {
        if (isSlugCharacter(c)) {
            if (gap && !slug.isEmpty())
                slug += u'_';
            gap = false;
            slug += c;
        } else {
            gap = true;
        }
    }
    return QStringLiteral("src_") + slug + u'_' + QString::number(now.count());
}

// Built from the address alone, without the time, so the same address gives the same id again.
// Each other character becomes its own underscore, capitals included: "a.io/X" gives
// "stremio:a_io__".
QString addonSourceId(const QString& address)
{
    QString id = address;
    for (QChar& c : id) {
        if (!isSlugCharacter(c))
            c = u'_';
    }
    return QStringLiteral("stremio:") + id;
}

// One above the highest, with gaps left unfilled: 0, 4 and 2 give 5. The search starts from the
// first record and not from zero, so a list of negative orders works too.
qint64 nextSourceSortOrder(const SourceRecordList& records)
{
    if (records.isEmpty())
        return 0;
    qint64 highest = records.front().sortOrder;
    for (const SourceRecord& record : records)
        highest = std::max(highest, record.sortOrder);
    return highest + 1;
}

SourceListOperations::SourceListOperations(SourceListOpsDeps deps)
    : m_deps(std::move(deps))
{
}

// The clock's microseconds are cut to milliseconds, and the text is local time without a zone
// offset.
QString SourceListOperations::nowText() const
{
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_deps.clock->now()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(Qt::ISODateWithMs);
}

void SourceListOperations::reload()
{
    if (m_deps.reloadSourceList)
        m_deps.reloadSourceList();
}

std::shared_ptr<SourceModule> SourceListOperations::moduleOf(const QString& kind, const char* missingCode) const
{
    // A kind registered with a null module counts as missing. The code given by the caller serves
    // as both the code and the message of the exception.
    const auto found = m_deps.modules.find(SourceKind{kind});
    if (found == m_deps.modules.end() || !found->second)
        throw SourceException(QString::fromLatin1(missingCode), QString::fromLatin1(missingCode));
    return found->second;
}

// The module is taken by value: the coroutine then shares its ownership and keeps it alive across
// both waits.
QCoro::Task<SourceValidationResult> SourceListOperations::runTest(std::shared_ptr<SourceModule> module,
                                                                  SourceConfig config)
{
    const SourceFetchOptions options = co_await m_deps.fetchOptions();
    co_return co_await module->test(std::move(config), options);
}

QCoro::Task<std::pair<SourceRecord, SourceValidationResult>>
SourceListOperations::addTested(SourceKind kind, SourceConfig config, QString name, std::optional<QString> id,
                                const char* missingCode)
{
    // Looked up first, so that a missing module fails before anything is sent or stored.
    const std::shared_ptr<SourceModule> module = moduleOf(kind.id, missingCode);
    const SourceValidationResult result = co_await runTest(module, config);
    if (m_deps.logAddOutcome)
        m_deps.logAddOutcome({kind.id, result.channelCount, result.message, result.errorCode, result.ok});

    SourceRecord record;
    // An empty id counts as none and gets a generated one.
    record.id = id && !id->isEmpty() ? *id : sourceIdSlug(name, m_deps.clock->now());
    record.name = name;
    record.type = kind;
    record.health = healthOf(result);
    // A source that failed its test is kept but switched off; updateTested() switches it on once
    // working values are saved.
    record.isActive = result.ok;
    record.configValues = config;
    record.lastValidatedAt = nowText();
    record.channelCount = widened(result.channelCount);
    record.hasVod = result.hasVod;
    record.lastLatencyMs = result.latencyMs;
    record.lastErrorCode = result.errorCode;
    // Only an M3U test result supplies the guide address of the record.
    if (kind.isM3u())
        record.epgUrl = result.guideUrl;
    // Set only for a limit of exactly one connection, and only when the test succeeded.
    record.enforceSingleDevicePlayback = kind.isXtream() && result.ok && result.maxConnections == 1;
    // Read after the test, which may take a while, so that sources added in the meantime are
    // counted.
    const SourceRecordList stored = co_await m_deps.store->loadSourceRecords();
    record.sortOrder = nextSourceSortOrder(stored);
    record.syncState = SyncState::synced;
    co_await m_deps.store->upsertSourceRecord(record);
    // Set after the store has taken the record: this marks the copy handed back to the caller,
    // while the store was given the value above.
    record.syncState = SyncState::pendingUpsert;

    // Requested after the upsert, so that the sync and the guide find the record in the store. A
    // failed test starts neither.
    if (result.ok) {
        m_deps.sync->requestSourceSync(record.id);
        if (m_deps.guide)
            m_deps.guide->requestGuideRefresh(record.id);
    }
    reload();
    co_return std::pair{record, result};
}

QCoro::Task<std::pair<SourceRecord, SourceValidationResult>>
SourceListOperations::addXtreamSource(QString baseUrl, QString name, QString password, QString username,
                                      std::optional<QString> id)
{
    SourceConfig config = xtreamConfig(baseUrl, username, password);
    QString label = trimmedOr(name, kDefaultXtreamName);
    co_return co_await addTested(SourceKind::xtream(), std::move(config), std::move(label), std::move(id),
                                 "XTREAM_MODULE_UNAVAILABLE");
}

QCoro::Task<std::pair<SourceRecord, SourceValidationResult>>
SourceListOperations::addM3uSource(QString playlistUrl, QString name, std::optional<QString> id)
{
    SourceConfig config = m3uConfig(playlistUrl);
    QString label = trimmedOr(name, kDefaultM3uName);
    co_return co_await addTested(SourceKind::m3u(), std::move(config), std::move(label), std::move(id),
                                 "M3U_MODULE_UNAVAILABLE");
}

// The kind only chooses the module; the record keeps its own id, type and place in the order. An
// unknown id fails before the test runs.
QCoro::Task<SourceRecord> SourceListOperations::updateTested(SourceKind kind, SourceConfig config, QString name,
                                                             QString recordId, const char* missingCode)
{
    const std::optional<SourceRecord> stored = co_await m_deps.store->findSourceRecord(recordId);
    if (!stored)
        throw SourceException(QStringLiteral("SOURCE_NOT_FOUND"), QStringLiteral("SOURCE_NOT_FOUND"));
    const std::shared_ptr<SourceModule> module = moduleOf(kind.id, missingCode);
    const SourceValidationResult result = co_await runTest(module, config);
    SourceRecord record = copySourceRecord(*stored, {.name = name,
                                                     .health = healthOf(result),
                                                     .configValues = config,
                                                     .lastValidatedAt = nowText(),
                                                     .channelCount = widened(result.channelCount),
                                                     .hasVod = result.hasVod,
                                                     .lastLatencyMs = result.latencyMs});
    // The copy keeps a value it is not given: an answer without a code clears the old one.
    record.channelCount = widened(result.channelCount);
    record.hasVod = result.hasVod;
    record.lastLatencyMs = result.latencyMs;
    record.lastErrorCode = result.errorCode;
    // A source that is off only because its test failed (an add with a wrong password) comes on
    // once values that work are saved; one the user switched off stays off.
    if (result.ok && !stored->isActive && stored->health.compare(QLatin1String("unhealthy"), Qt::CaseInsensitive) == 0)
        record.isActive = true;
    co_await m_deps.store->upsertSourceRecord(record);
    record.syncState = SyncState::pendingUpsert;
    reload();
    // Values the test refused leave the catalogue and guide of the source as they were: the
    // source keeps what it last indexed until values that work are saved.
    if (result.ok && m_deps.maintenance) {
        // Not awaited: the caller gets the record while the purge may still be running, and a
        // failure goes to the reporter. It starts after the upsert, so the new values are already
        // stored.
        runDetached(m_deps.reporter ? *m_deps.reporter : m_deps.store->reporter(),
                    QStringLiteral("purgeSourceForChange"),
                    m_deps.maintenance->purgeSourceForChange(record.id, record.isActive));
    }
    co_return record;
}

QCoro::Task<SourceRecord> SourceListOperations::updateXtreamSource(QString baseUrl, QString name, QString password,
                                                                   QString recordId, QString username)
{
    SourceConfig config = xtreamConfig(baseUrl, username, password);
    QString label = trimmedOr(name, kDefaultXtreamName);
    co_return co_await updateTested(SourceKind::xtream(), std::move(config), std::move(label), std::move(recordId),
                                    "XTREAM_MODULE_UNAVAILABLE");
}

QCoro::Task<SourceRecord> SourceListOperations::updateM3uSource(QString playlistUrl, QString name, QString recordId)
{
    SourceConfig config = m3uConfig(playlistUrl);
    QString label = trimmedOr(name, kDefaultM3uName);
    co_return co_await updateTested(SourceKind::m3u(), std::move(config), std::move(label), std::move(recordId),
                                    "M3U_MODULE_UNAVAILABLE");
}

// The file name goes first and the slash second, so "host/x/manifest.json", "host/x/" and "host/x"
// all give "host/x" and therefore the same source id.
QString stremioAddonBase(const QString& address)
{
    QString base = address.trimmed();
    if (base.endsWith(QStringLiteral("/manifest.json")))
        base.chop(int(QStringLiteral("/manifest.json").size()));
    if (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// Since the id comes from the address, adding an addon again writes to the same record and does
// not make a second one. After the store only the list is reloaded; no sync or guide refresh is
// requested.
QCoro::Task<SourceRecord> SourceListOperations::addStremioAddonSource(QString address)
{
    const std::shared_ptr<SourceModule> module = moduleOf(QStringLiteral("stremio"), "STREMIO_MODULE_UNAVAILABLE");
    const QString base = stremioAddonBase(address);
    const QString id = addonSourceId(base);
    const SourceConfig config{{QStringLiteral("baseUrl"), base}, {QStringLiteral("recordId"), id}};
    const SourceValidationResult result = co_await runTest(module, config);
    // Logged before the result is checked, so that refused addons are logged too.
    if (m_deps.logAddOutcome)
        m_deps.logAddOutcome(
            {QStringLiteral("stremio"), result.channelCount, result.message, result.errorCode, result.ok});
    // Thrown before the first write: unlike in addTested(), a failed test leaves no record behind.
    if (!result.ok) {
        throw AddonValidationError(result.errorCode.value_or(QStringLiteral("INVALID_SOURCE")),
                                   result.message.value_or(QStringLiteral("Invalid addon.")));
    }
    SourceRecord record;
    record.id = id;
    // On success the message of the test result serves as the name of the source.
    record.name = result.message ? *result.message : QStringLiteral("Stremio Addon");
    record.type = SourceKind::stremio();
    record.health = QStringLiteral("healthy");
    record.isActive = true;
    record.configValues = config;
    record.lastValidatedAt = nowText();
    record.hasVod = result.hasVod;
    record.lastLatencyMs = result.latencyMs;
    record.enforceSingleDevicePlayback = false;
    const SourceRecordList stored = co_await m_deps.store->loadSourceRecords();
    record.sortOrder = nextSourceSortOrder(stored);
    co_await m_deps.store->upsertSourceRecord(record);
    record.syncState = SyncState::pendingUpsert;
    reload();
    co_return record;
}

// The id follows the address, so a new address means a new record that replaces the old one. With
// the same address, the record is overwritten in place.
QCoro::Task<SourceRecord> SourceListOperations::updateAddonSource(QString address, QString recordId)
{
    const std::shared_ptr<SourceModule> module = moduleOf(QStringLiteral("stremio"), "STREMIO_MODULE_UNAVAILABLE");
    QString base = address.trimmed();
    if (base.endsWith(QStringLiteral("/manifest.json")))
        base.chop(int(QStringLiteral("/manifest.json").size()));
    if (base.endsWith(u'/'))
        base.chop(1);
    const QString newId = addonSourceId(base);
    const SourceConfig config{{QStringLiteral("baseUrl"), base}, {QStringLiteral("recordId"), newId}};
    const SourceValidationResult result = co_await runTest(module, config);
    if (!result.ok) {
        throw AddonValidationError(result.errorCode.value_or(QStringLiteral("INVALID_SOURCE")),
                                   result.message.value_or(QStringLiteral("Invalid addon.")));
    }
    const std::optional<SourceRecord> old = co_await m_deps.store->findSourceRecord(recordId);
    // Built afresh rather than copied: only the active state and the sort order are carried over
    // from the old record.
    SourceRecord record;
    record.id = newId;
    record.name = result.message && !result.message->isEmpty() ? *result.message : QStringLiteral("Stremio Addon");
    record.type = SourceKind::stremio();
    record.health = QStringLiteral("healthy");
    record.isActive = old ? old->isActive : true;
    record.configValues = config;
    record.lastValidatedAt = nowText();
    record.hasVod = result.hasVod;
    record.lastLatencyMs = result.latencyMs;
    if (old) {
        record.sortOrder = old->sortOrder;
    } else {
        // The old record is gone, so this one goes to the end like a newly added source.
        const SourceRecordList stored = co_await m_deps.store->loadSourceRecords();
        record.sortOrder = nextSourceSortOrder(stored);
    }
    // The new record is stored before the old one is deleted, so a failed write leaves the old
    // source in place.
    co_await m_deps.store->upsertSourceRecord(record);
    record.syncState = SyncState::pendingUpsert;
    // With an unchanged id, a delete would remove the record that was just written.
    if (newId == recordId || !m_deps.deleteSource)
        reload();
    else
        co_await m_deps.deleteSource(recordId);
    co_return record;
}

// Tests the config as stored and writes back the outcome only. The active state is left alone: a
// failed test marks the source unhealthy but does not switch it off.
QCoro::Task<SourceRecord> SourceListOperations::testSource(QString recordId)
{
    const std::optional<SourceRecord> stored = co_await m_deps.store->findSourceRecord(recordId);
    if (!stored)
        throw SourceException(QStringLiteral("SOURCE_NOT_FOUND"), QStringLiteral("SOURCE_NOT_FOUND"));
    // The module is found from the whole record, and none is reported as an unsupported type,
    // apart from the codes that moduleOf() throws.
    const std::shared_ptr<SourceModule> module = moduleForSourceRecord(m_deps.modules, *stored);
    if (!module)
        throw SourceException(QStringLiteral("SOURCE_TYPE_UNSUPPORTED"), QStringLiteral("SOURCE_TYPE_UNSUPPORTED"));
    const SourceValidationResult result = co_await runTest(module, stored->configValues);
    SourceRecord record = *stored;
    record.health = healthOf(result);
    record.lastValidatedAt = nowText();
    record.channelCount = widened(result.channelCount);
    record.hasVod = result.hasVod;
    record.lastLatencyMs = result.latencyMs;
    record.lastErrorCode = result.errorCode;
    co_await m_deps.store->upsertSourceRecord(record);
    record.syncState = SyncState::pendingUpsert;
    if (result.ok) {
        m_deps.sync->requestSourceSync(record.id);
        // A source that is switched off gets no guide refresh, even when its test succeeds.
        if (record.isActive && m_deps.guide)
            m_deps.guide->requestGuideRefresh(record.id);
    }
    reload();
    co_return record;
}

// The new state is stored before the rest, so the reload and the work below see it. Switching on
// only makes requests; switching off waits for the index reset and the guide deletion.
QCoro::Task<void> SourceListOperations::setSourceActive(QString recordId, bool active)
{
    co_await m_deps.store->setSourceActive(recordId, active);
    const std::optional<SourceRecord> record = co_await m_deps.store->findSourceRecordUnread(recordId);
    reload();
    // The list has been reloaded by now even if the record is gone; there is just nothing left to
    // sync or clear.
    if (!record)
        co_return;
    if (hasIptvModule(m_deps.modules, *record)) {
        if (active)
            m_deps.sync->requestSourceSync(recordId);
        else if (m_deps.maintenance)
            co_await m_deps.maintenance->resetSourceIndex(recordId);
    }
    // Without a guide there are no rows to delete, but the live channels of a source switched off
    // must still go.
    if (!m_deps.guide) {
        if (!active && m_deps.dropLiveChannelsOfSource)
            m_deps.dropLiveChannelsOfSource(recordId);
        co_return;
    }
    if (active) {
        m_deps.guide->requestGuideRefresh(recordId);
    } else {
        co_await m_deps.guide->deleteGuideData(recordId);
        if (m_deps.dropLiveChannelsOfSource)
            m_deps.dropLiveChannelsOfSource(recordId);
        // Comes after the rows are deleted: guide state rebuilt any earlier could read the old
        // rows again.
        m_deps.guide->invalidateGuideState(recordId);
    }
}

QCoro::Task<void> SourceListOperations::reorderSources(SourceRecordList records)
{
    // The position in the given list becomes the order, from zero and without gaps, whatever the
    // records held before.
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].sortOrder = i;
    // Shows the new order at once, before the writes below are done.
    if (m_deps.setSourceList)
        m_deps.setSourceList(records);
    // Written one by one: if a write fails, the records before it keep their new order in the
    // store and the rest keep the old one.
    for (const SourceRecord& record : records)
        co_await m_deps.store->upsertSourceRecord(record);
    // Without a list to set at once, the lists load the stored order.
    if (!m_deps.setSourceList)
        reload();
}

} // namespace ostrel
