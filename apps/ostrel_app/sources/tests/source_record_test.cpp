// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/validation_error.h"
#include "sources/source_labels.h"
#include "sources/source_record.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace ostrel;

namespace {

// The key sequence expected in a stored record, 26 names. One test compares it with the written
// keys, another turns it into an object of nulls, so a key added to the stored form must be added
// here too, at the same position.
const QStringList kStoredKeyOrder = {"id",
                                     "name",
                                     "type",
                                     "health",
                                     "isActive",
                                     "configValues",
                                     "epgUrl",
                                     "enforceSingleDevicePlayback",
                                     "sortOrder",
                                     "updatedAt",
                                     "lastValidatedAt",
                                     "channelCount",
                                     "hasVod",
                                     "lastLatencyMs",
                                     "lastErrorCode",
                                     "indexState",
                                     "lastIndexedAt",
                                     "indexVersion",
                                     "lastIndexError",
                                     "lastIndexMovieCount",
                                     "lastIndexSeriesCount",
                                     "episodeIndexState",
                                     "lastEpisodeIndexedAt",
                                     "lastEpisodeIndexError",
                                     "syncState",
                                     "lastPushedAt"};

// Gives every field a value that differs from its default, so a field lost in writing or reading
// makes the round trip below fail. A new field of SourceRecord needs a value here as well, or its
// loss would go unnoticed.
SourceRecord fullRecord()
{
    SourceRecord record;
    record.id = "src-1";
    record.name = "Panel";
    record.type = SourceKind::xtream();
    record.health = "healthy";
    record.isActive = true;
    record.configValues = {{"baseUrl", "http://panel.example:8080"}, {"username", "u"}, {"password", "p"}};
    record.epgUrl = "http://panel.example/xmltv.php";
    record.lastValidatedAt = "2026-03-01T10:00:00.000Z";
    record.channelCount = 1200;
    record.hasVod = true;
    record.lastLatencyMs = 87;
    record.lastErrorCode = "TIMEOUT";
    // The two index states hold different values, ready here and stale further down, so a mix-up
    // of indexState and episodeIndexState shows in the checks.
    record.indexState = SourceIndexState::ready;
    record.lastIndexedAt = "2026-03-01T10:05:00.000Z";
    record.indexVersion = 3;
    record.lastIndexError = "HTTP_502";
    record.lastIndexMovieCount = 5000;
    record.lastIndexSeriesCount = 300;
    record.episodeIndexState = SourceIndexState::stale;
    record.lastEpisodeIndexedAt = "2026-03-01T11:00:00.000Z";
    record.lastEpisodeIndexError = "INVALID_RESPONSE";
    record.enforceSingleDevicePlayback = true;
    record.sortOrder = 4;
    record.updatedAt = "2026-03-01T09:00:00.000Z";
    record.syncState = SyncState::pendingUpsert;
    record.lastPushedAt = "2026-03-01T09:30:00.000Z";
    return record;
}

// Text that does not hold a JSON object yields an empty QJsonObject. A slip in a test's literal
// therefore shows up as a record full of defaults, not as a parse error.
QJsonObject parse(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

} // namespace

TEST(SourceRecordJson, WritesAllTwentySixKeysInOrderAndReadsThemBack)
{
    const SourceRecord record = fullRecord();
    const OrderedJsonObject json = sourceRecordToJson(record);
    // Compares names and positions at once, so an extra, missing or moved key fails here before
    // the text is looked at.
    EXPECT_EQ(json.keys(), kStoredKeyOrder);

    // The text keeps the order too (QJsonObject alone would sort the keys).
    const QByteArray text = json.toJson();
    // indexOf gives -1 for a key that is not there, and -1 is never greater than last. One strict
    // comparison thus catches an absent key as well as a misplaced one, from the first key on.
    qsizetype last = -1;
    for (const QString& key : kStoredKeyOrder) {
        // The quotes and the colon make the search match a whole key: "name": is not found inside
        // "username":, which stands in configValues. It also relies on the text having no blank
        // before the colon. The search starts from the beginning each time, so the first
        // occurrence counts.
        const qsizetype at = text.indexOf("\"" + key.toUtf8() + "\":");
        ASSERT_GT(at, last) << key.toStdString();
        last = at;
    }
    // Parsing into a QJsonObject sorts the keys, so this also shows that reading does not depend
    // on their order.
    EXPECT_EQ(sourceRecordFromJson(parse(text)), record);

    // A round trip alone would pass if writing and reading shared a wrong spelling. These lines
    // pin the words that stand in stored data.
    const QJsonObject object = json.toObject();
    EXPECT_EQ(object.value("type").toString(), "xtream");
    EXPECT_EQ(object.value("indexState").toString(), "ready");
    EXPECT_EQ(object.value("episodeIndexState").toString(), "stale");
    EXPECT_EQ(object.value("syncState").toString(), "pendingUpsert");
}

TEST(SourceRecordJson, AbsentValuesAreWrittenAsNull)
{
    const QJsonObject object = sourceRecordToJson(SourceRecord{}).toObject();
    // A default record still writes all its keys. That matters for the loop below: value() of an
    // absent key is undefined, for which isNull() is false, so the loop accepts a written null but
    // not a key that was left out.
    EXPECT_EQ(object.size(), 26);
    for (const char* key : {"epgUrl", "updatedAt", "lastValidatedAt", "channelCount", "hasVod", "lastLatencyMs",
                            "lastErrorCode", "lastIndexedAt", "indexVersion", "lastIndexError", "lastIndexMovieCount",
                            "lastIndexSeriesCount", "lastEpisodeIndexedAt", "lastEpisodeIndexError", "lastPushedAt"})
        EXPECT_TRUE(object.value(key).isNull()) << key;
    EXPECT_EQ(object.value("configValues").toObject(), QJsonObject());
    EXPECT_EQ(object.value("sortOrder").toInt(), 0);
}

TEST(SourceRecordJson, MissingOrNullKeysTakeTheirDefaults)
{
    QJsonObject allNull;
    for (const QString& key : kStoredKeyOrder)
        allNull.insert(key, QJsonValue::Null);
    // An empty object and one with null under each key have to give the same record, so both go
    // through the same checks.
    for (const QJsonObject& json : {QJsonObject(), allNull}) {
        const SourceRecord record = sourceRecordFromJson(json);
        EXPECT_EQ(record, SourceRecord{});
        // Equality with SourceRecord{} would still hold if a default changed. The literals from
        // here on fix the defaults themselves, such as m3u for the type and unknown for the
        // health.
        EXPECT_EQ(record.id, "");
        EXPECT_EQ(record.name, "");
        EXPECT_EQ(record.type.id, "m3u");
        EXPECT_EQ(record.health, "unknown");
        EXPECT_FALSE(record.isActive);
        EXPECT_TRUE(record.configValues.isEmpty());
        EXPECT_EQ(record.indexState, SourceIndexState::idle);
        EXPECT_EQ(record.episodeIndexState, SourceIndexState::idle);
        EXPECT_FALSE(record.enforceSingleDevicePlayback);
        EXPECT_EQ(record.sortOrder, 0);
        EXPECT_EQ(record.syncState, SyncState::synced);
        // An optional converts to true when it holds a value, even 0 or false, so this fails if a
        // missing count or flag is read as zero instead of as absent.
        EXPECT_FALSE(record.epgUrl || record.lastValidatedAt || record.channelCount || record.hasVod ||
                     record.lastLatencyMs || record.lastErrorCode || record.lastIndexedAt || record.indexVersion ||
                     record.lastIndexError || record.lastIndexMovieCount || record.lastIndexSeriesCount ||
                     record.lastEpisodeIndexedAt || record.lastEpisodeIndexError || record.updatedAt ||
                     record.lastPushedAt);
    }
}

TEST(SourceRecordJson, ReadsLenientValues)
{
    const SourceRecord record = sourceRecordFromJson(parse(R"({
        "type": "someday-kind",
        "configValues": {"port": 8080, "ratio": 1.5, "tls": true, "blank": null, "name": "x"},
        "channelCount": 12.9, "sortOrder": -2.5, "indexVersion": 4,
        "indexState": "Ready", "episodeIndexState": 3, "syncState": "deleted"
    })"));
    // A kind that is not known is kept by its id and does not turn into m3u, the default for a
    // missing type.
    EXPECT_EQ(record.type.id, "someday-kind");
    // Config values are held as text, so scalars are converted on reading: the number 8080 becomes
    // "8080" and the flag true becomes "true".
    EXPECT_EQ(record.configValues.value("port"), "8080");
    EXPECT_EQ(record.configValues.value("ratio"), "1.5");
    EXPECT_EQ(record.configValues.value("tls"), "true");
    // A null config value keeps its key and reads as empty text. Comparing the value alone would
    // not show that the key is still there.
    EXPECT_TRUE(record.configValues.contains("blank"));
    EXPECT_EQ(record.configValues.value("blank"), "");
    // Fractions are cut off toward zero: 12.9 gives 12, and -2.5 below gives -2, where rounding
    // down would give -3.
    EXPECT_EQ(record.channelCount, 12);
    EXPECT_EQ(record.sortOrder, -2);
    EXPECT_EQ(record.indexVersion, 4);
    // Enumerations compare exact member names; anything else is the default.
    EXPECT_EQ(record.indexState, SourceIndexState::idle);
    // A number in place of a state name also falls back to idle. Most other fields throw on a
    // wrong type, as the next test shows.
    EXPECT_EQ(record.episodeIndexState, SourceIndexState::idle);
    EXPECT_EQ(record.syncState, SyncState::synced);

    // The default, idle, is left out of this list, because a name that is not recognised reads as
    // idle too and the check would prove nothing.
    for (const char* state : {"syncing", "ready", "empty", "stale", "error"}) {
        const SourceRecord read = sourceRecordFromJson(QJsonObject{{"indexState", state}});
        EXPECT_EQ(enumName(read.indexState), state);
    }
}

TEST(SourceRecordJson, AValueOfTheWrongTypeIsAnError)
{
    // Each case puts one key into an otherwise empty object. Missing keys take their defaults, so
    // the exception can only come from the key under test. Text is not converted to a number or
    // flag ("12", "true"), and 0 and 1 do not pass as flags.
    const struct {
        const char* key;
        QJsonValue value;
    } cases[] = {
        {"id", 5},
        {"name", true},
        {"type", 1},
        {"health", QJsonArray{}},
        {"isActive", "true"},
        {"isActive", 1},
        {"configValues", "baseUrl=x"},
        {"epgUrl", 3},
        {"channelCount", "12"},
        {"hasVod", "yes"},
        {"sortOrder", "1"},
        {"enforceSingleDevicePlayback", 0},
        {"lastPushedAt", 1700000000},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(sourceRecordFromJson(QJsonObject{{c.key, c.value}}), SourceRecordFormatError) << c.key;
    }
}

TEST(SourceRecordCopy, ReplacesGivenFieldsAndClearFlagsWin)
{
    const SourceRecord record = fullRecord();
    // Designated initializers must follow the order in which the members are declared, so a new
    // one has to go in its place. lastIndexedAt and lastIndexError get both a value and a clear
    // flag here, and the flag decides; indexVersion is cleared by its flag alone.
    const SourceRecord copy = copySourceRecord(record, {.name = QString("Renamed"),
                                                        .isActive = false,
                                                        .lastIndexedAt = QString("2027-01-01T00:00:00Z"),
                                                        .lastIndexError = QString("x"),
                                                        .sortOrder = 9,
                                                        .clearLastIndexedAt = true,
                                                        .clearIndexVersion = true,
                                                        .clearLastIndexError = true,
                                                        .clearLastEpisodeIndexedAt = true,
                                                        .clearLastEpisodeIndexError = true});
    EXPECT_EQ(copy.name, "Renamed");
    EXPECT_FALSE(copy.isActive);
    EXPECT_EQ(copy.sortOrder, 9);
    EXPECT_FALSE(copy.lastIndexedAt);
    EXPECT_FALSE(copy.indexVersion);
    EXPECT_FALSE(copy.lastIndexError);
    EXPECT_FALSE(copy.lastEpisodeIndexedAt);
    EXPECT_FALSE(copy.lastEpisodeIndexError);
    // Untouched and never-copied fields stay.
    EXPECT_EQ(copy.id, record.id);
    EXPECT_EQ(copy.type, record.type);
    EXPECT_EQ(copy.epgUrl, record.epgUrl);
    EXPECT_EQ(copy.updatedAt, record.updatedAt);
    EXPECT_EQ(copy.channelCount, record.channelCount);
    // A member that is not given means keep, not reset, so an empty set of changes gives an equal
    // record. That is why emptying an optional field takes a flag of its own.
    EXPECT_EQ(copySourceRecord(record, {}), record);
}

TEST(SourceRecord, DemoSource)
{
    const SourceRecord demo = demoSource();
    EXPECT_EQ(demo.id, "demo_live");
    EXPECT_EQ(demo.name, "Demo");
    EXPECT_EQ(demo.type.id, "m3u");
    EXPECT_EQ(demo.health, "healthy");
    EXPECT_TRUE(demo.isActive);
    EXPECT_EQ(demo.configValues, (SourceConfig{{"m3uUrl", ""}}));
    // In this state the record does not count as an unsent write; the store's tests show
    // pendingUpsert and pendingDelete records being queued again and synced ones left alone.
    EXPECT_EQ(demo.syncState, SyncState::synced);
    EXPECT_FALSE(demo.epgUrl || demo.updatedAt || demo.lastPushedAt || demo.channelCount);
}

TEST(SourceLabels, HostLabel)
{
    // Labels end at 48 characters. A text of 48 stays whole, while these 60 become 47 plus the
    // ellipsis, which is 48 again.
    const QString longBare = QString(60, QChar('a'));
    // An absent or blank text has no label. From an address only the host in lower case and a
    // written port remain, even port 80 on http; path and query are dropped. A text that is no
    // address is its own label, cut to length if needed.
    const struct {
        std::optional<QString> text;
        std::optional<QString> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QString("   "), std::nullopt},
        {QString(" http://Panel.Example.com/get.php?x=1 "), QString("panel.example.com")},
        {QString("https://panel.example.com:8443/"), QString("panel.example.com:8443")},
        {QString("http://panel.example.com:80/"), QString("panel.example.com:80")},
        {QString("just-a-name"), QString("just-a-name")},
        {QString(48, QChar('b')), QString(48, QChar('b'))},
        {longBare, QString(47, QChar('a')) + QString("…")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hostLabel(c.text), c.expected) << c.text.value_or("<none>").toStdString();
}

TEST(SourceLabels, SourceLabel)
{
    // Builds a record with nothing but a kind and config values, so the label can only come from
    // those.
    const auto record = [](const char* kind, SourceConfig config) {
        SourceRecord r;
        r.type = SourceKind{kind};
        r.configValues = std::move(config);
        return r;
    };
    const SourceRecord xtream = record("xtream", {{"baseUrl", "http://panel.tv:8080"}, {"username", " bob "}});
    // The user name is trimmed before it is joined to the host. Passing true, as in the next
    // check, leaves the user name out.
    EXPECT_EQ(sourceLabel(xtream), "bob · panel.tv:8080");
    EXPECT_EQ(sourceLabel(xtream, true), "panel.tv:8080");
    // With one part missing the other stands alone without the separator, and with neither there
    // is no label at all.
    EXPECT_EQ(sourceLabel(record("xtream", {{"baseUrl", "http://panel.tv"}})), "panel.tv");
    EXPECT_EQ(sourceLabel(record("xtream", {{"username", "bob"}})), "bob");
    EXPECT_EQ(sourceLabel(record("xtream", {})), std::nullopt);
    EXPECT_EQ(sourceLabel(record("m3u", {{"m3uUrl", "https://lists.example/a.m3u"}})), "lists.example");
    // baseUrl wins over m3uUrl for this kind; the playlist address is used only when baseUrl is
    // missing, as the next check shows.
    EXPECT_EQ(sourceLabel(record("stremio", {{"baseUrl", "https://addon.example/manifest.json"}, {"m3uUrl", "x"}})),
              "addon.example");
    EXPECT_EQ(sourceLabel(record("stremio", {{"m3uUrl", "https://other.example/"}})), "other.example");
}

TEST(SourceLabels, XtreamSuggestionFromPlaylistUrl)
{
    const struct {
        const char* text;
        std::optional<XtreamSuggestion> expected;
    } cases[] = {
        {"http://panel.tv:8080/get.php?username=bob&password=secret&type=m3u_plus",
         XtreamSuggestion{"http://panel.tv:8080", "bob", "secret"}},
        {" panel.tv/GET.PHP?username=%20bob%20&password=s ", XtreamSuggestion{"http://panel.tv", "bob", "s"}},
        {"https://panel.tv/iptv/get.php?password=p&username=u", XtreamSuggestion{"https://panel.tv", "u", "p"}},
        // Schemes compare without case.
        {"HTTP://panel.tv/get.php?username=u&password=p", XtreamSuggestion{"http://panel.tv", "u", "p"}},
        {"Https://panel.tv/get.php?username=u&password=p", XtreamSuggestion{"https://panel.tv", "u", "p"}},
        {"http://panel.tv/get.php?username=bob", std::nullopt},
        {"http://panel.tv/get.php?username=bob&password=%20", std::nullopt},
        {"http://panel.tv/playlist.m3u?username=bob&password=p", std::nullopt},
        {"http://panel.tv/xget.php?username=bob&password=p", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xtreamSuggestionFromPlaylistUrl(c.text), c.expected) << c.text;
}

TEST(SourceRecord, RequireNonEmptyText)
{
    EXPECT_EQ(requireNonEmptyText("  src-1 ", "source id"), "src-1");
    // EXPECT_THROW would not give access to the message, so the exception is caught by hand.
    // FAIL() covers the case where nothing is thrown, which would otherwise pass silently.
    try {
        requireNonEmptyText(" \t", "source id");
        FAIL() << "blank text was accepted";
    } catch (const EmptyValueError& error) {
        // The second argument names the value in the message, so callers pass words a reader can
        // understand.
        EXPECT_EQ(error.message(), "source id is empty");
    }
}

TEST(SourceRecord, KindFromStoredId)
{
    // No stored id means m3u, the same default a record without a type gets.
    EXPECT_EQ(sourceKindFromId(std::nullopt), SourceKind::m3u());
    EXPECT_EQ(sourceKindFromId(QString("xtream")), SourceKind::xtream());
    // An unknown id is kept letter for letter, capitals included.
    EXPECT_EQ(sourceKindFromId(QString("Other")).id, "Other");
    EXPECT_TRUE(isXtreamSource(SourceRecord{.type = SourceKind::xtream()}));
}
