// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_inputs.h"
#include "core/app_error.h"
#include "sources/source_kind.h"
#include "sources/sources_enums.h"
#include "sync/sync_enums.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ostrel {

// The connection values of one source, as a source module receives them: "baseUrl",
// "username", "password" for Xtream, "m3uUrl" for M3U, the add-on's own keys otherwise.
using SourceConfig = QMap<QString, QString>;

// One configured source. Account fields (id, name, type, isActive, configValues, epgUrl,
// enforceSingleDevicePlayback, sortOrder, and the bookkeeping updatedAt, syncState,
// lastPushedAt) are shared through the account server; the others describe this device only.
// Times are ISO-8601 UTC texts, parsed only where they are compared.
struct SourceRecord {
    QString id{};
    QString name{};
    SourceKind type = SourceKind::m3u();
    QString health = QStringLiteral("unknown");
    bool isActive = false;
    SourceConfig configValues{};
    std::optional<QString> epgUrl{};
    std::optional<QString> lastValidatedAt{};
    std::optional<qint64> channelCount{};
    std::optional<bool> hasVod{};
    std::optional<qint64> lastLatencyMs{};
    std::optional<QString> lastErrorCode{};
    SourceIndexState indexState = SourceIndexState::idle;
    std::optional<QString> lastIndexedAt{};
    std::optional<qint64> indexVersion{};
    std::optional<QString> lastIndexError{};
    std::optional<qint64> lastIndexMovieCount{};
    std::optional<qint64> lastIndexSeriesCount{};
    SourceIndexState episodeIndexState = SourceIndexState::idle;
    std::optional<QString> lastEpisodeIndexedAt{};
    std::optional<QString> lastEpisodeIndexError{};
    bool enforceSingleDevicePlayback = false;
    qint64 sortOrder = 0;
    std::optional<QString> updatedAt{};
    SyncState syncState = SyncState::synced;
    std::optional<QString> lastPushedAt{};
    // Secrets kept in the keychain and not read yet in this run: config key, or
    // kGuideSecretName for the guide address, -> keychain reference. Lists load without asking
    // the keychain; the value is missing from configValues (or epgUrl) until a read fills it.
    QMap<QString, QString> secretRefs{};

    friend bool operator==(const SourceRecord&, const SourceRecord&) = default;
};

// The name of the guide address among a record's secretRefs (config keys never start with "#").
inline const QString kGuideSecretName = QStringLiteral("#epgUrl");

// Whether the record has a guide address of its own, read yet or not.
inline bool hasGuideAddress(const SourceRecord& record)
{
    return !record.epgUrl.value_or(QString()).trimmed().isEmpty() ||
           (!record.epgUrl && record.secretRefs.contains(kGuideSecretName));
}

// Whether a secret of the record is still in the keychain only.
inline bool hasUnreadSecret(const SourceRecord& record, const QString& name)
{
    if (!record.secretRefs.contains(name))
        return false;
    return name == kGuideSecretName ? !record.epgUrl : !record.configValues.contains(name);
}

using SourceRecordList = QList<SourceRecord>;

// A stored record that cannot be read: a member holds a value of the wrong JSON type.
class SourceRecordFormatError : public DataFormatError {
public:
    using DataFormatError::DataFormatError;
};

// A JSON object whose members keep the order they were added in (QJsonObject sorts them).
class OrderedJsonObject {
public:
    using Member = std::pair<QString, QJsonValue>;

    void insert(QString key, QJsonValue value) { m_members.emplace_back(std::move(key), std::move(value)); }
    // Replaces the member in its place, or appends it.
    void set(const QString& key, QJsonValue value);
    QJsonValue value(const QString& key) const;
    const std::vector<Member>& members() const { return m_members; }
    QStringList keys() const;
    QJsonObject toObject() const;
    // Compact JSON text with the members in order.
    QByteArray toJson() const;

private:
    std::vector<Member> m_members;
};

// Compact JSON text of one value (any type, including null).
QByteArray compactJsonText(const QJsonValue& value);

// Reads a record: a missing or null member takes its default; numbers are truncated to whole
// numbers; configValues entries become texts (null -> ""). A member of the wrong JSON type
// throws SourceRecordFormatError.
SourceRecord sourceRecordFromJson(const QJsonObject& json);
// All 26 members, always, in the stored order; absent values as null.
OrderedJsonObject sourceRecordToJson(const SourceRecord& record);

// The configValues of a record as a JSON object of texts.
QJsonObject sourceConfigToJson(const SourceConfig& config);

// What copySourceRecord may replace; an unset member keeps the current value. id, type, epgUrl
// and updatedAt never change through a copy.
struct SourceRecordChanges {
    std::optional<QString> name{};
    std::optional<QString> health{};
    std::optional<bool> isActive{};
    std::optional<SourceConfig> configValues{};
    std::optional<QString> lastValidatedAt{};
    std::optional<qint64> channelCount{};
    std::optional<bool> hasVod{};
    std::optional<qint64> lastLatencyMs{};
    std::optional<QString> lastErrorCode{};
    std::optional<SourceIndexState> indexState{};
    std::optional<QString> lastIndexedAt{};
    std::optional<qint64> indexVersion{};
    std::optional<QString> lastIndexError{};
    std::optional<qint64> lastIndexMovieCount{};
    std::optional<qint64> lastIndexSeriesCount{};
    std::optional<SourceIndexState> episodeIndexState{};
    std::optional<QString> lastEpisodeIndexedAt{};
    std::optional<QString> lastEpisodeIndexError{};
    std::optional<bool> enforceSingleDevicePlayback{};
    std::optional<qint64> sortOrder{};
    std::optional<SyncState> syncState{};
    std::optional<QString> lastPushedAt{};
    // Clearing wins over a value given for the same field.
    bool clearLastIndexedAt = false;
    bool clearIndexVersion = false;
    bool clearLastIndexError = false;
    bool clearLastEpisodeIndexedAt = false;
    bool clearLastEpisodeIndexError = false;
};

// copySourceRecord(record, {.isActive = false, .clearLastIndexError = true})
SourceRecord copySourceRecord(const SourceRecord& record, const SourceRecordChanges& changes);

// The record with `status`'s device-only fields and its own account fields.
SourceRecord withLocalStatusOf(const SourceRecord& record, const SourceRecord& status);

// The stored text of an index state: its member name. Reading: "syncing", "ready", "empty",
// "stale", "error"; anything else, or nothing, is idle.
QString sourceIndexStateText(SourceIndexState state);
SourceIndexState sourceIndexStateFromText(const std::optional<QString>& text);

// A missing or unknown text is synced.
SyncState syncStateFromText(const std::optional<QString>& text);

inline bool isXtreamSource(const SourceRecord& record) { return record.type.id == u"xtream"; }

inline const QString kDemoSourceId = QStringLiteral("demo_live");

// The record that stands for every source in demo mode.
SourceRecord demoSource();

} // namespace ostrel
