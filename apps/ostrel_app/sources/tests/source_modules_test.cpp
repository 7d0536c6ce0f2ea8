// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_modules.h"

#include "http/http_client.h"
#include "sources/source_errors.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/qt_print.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Covers picking a module by a record's kind, the helpers that read numeric ids and rank series
// candidates, and a live listing fetched from a fake panel. Each test builds its own modules and
// values, so their order does not matter. Asynchronous calls go through waitFor with a time limit,
// which returns the result or lets the call's exception out.
TEST(SourceModules, KindsFindTheirModuleAndOnlyIptvModulesListOrImport)
{
    const SourceModulesByKind byKind = sourceModulesByKindOf(buildIptvSourceModules(nullptr));
    SourceRecord record;
    record.type = SourceKind::xtream();
    EXPECT_EQ(moduleForSourceRecord(byKind, record)->moduleClass(), SourceModuleClass::xtream);
    record.type = SourceKind::m3u();
    EXPECT_EQ(moduleForSourceRecord(byKind, record)->moduleClass(), SourceModuleClass::m3u);
    record.type = SourceKind::stremio();
    EXPECT_EQ(moduleForSourceRecord(byKind, record), nullptr);

    // A module of another kind answers none of the protocol operations.
    class AddonLike final : public SourceModule {
    public:
        // Only the two pure descriptions are overridden, so importOnDemand and test below run the
        // base class versions.
        SourceKindDescriptor descriptor() const override { return {SourceKind::stremio(), {}, {}, {}}; }
        SourceModuleClass moduleClass() const override { return SourceModuleClass::addon; }
    };
    auto addon = std::make_shared<AddonLike>();
    EXPECT_FALSE(isIptvModule(addon));
    try {
        waitFor(addon->importOnDemand({}, {}, {}, {}, QStringLiteral("s")), 5s);
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "no failure";
    } catch (const AppError& error) {
        EXPECT_EQ(error.code(), u"SOURCE_TYPE_UNSUPPORTED");
    }
    // Unlike the import, test reports the same code inside its result and does not throw.
    EXPECT_EQ(waitFor(addon->test({}, {}), 5s).errorCode, u"SOURCE_TYPE_UNSUPPORTED");
}

TEST(SourceModules, NumericIdsAndSeriesRanking)
{
    // The part after the last colon is trimmed and must be all digits: "a:b: 42 " gives "42",
    // while "60a3", an empty tail or a missing colon give no value.
    const std::pair<const char*, std::optional<QString>> ids[] = {
        {"tmdb:603", "603"}, {"603", {}}, {"tmdb:60a3", {}}, {"a:b: 42 ", "42"}, {"x:", {}}};
    for (const auto& [id, expected] : ids)
        EXPECT_EQ(numericIdAfterLastColon(QString::fromUtf8(id)), expected) << id;

    auto entry = [](const char* id, const char* text) {
        CatalogEntry e;
        e.id = QString::fromUtf8(id);
        e.searchTextNormalized = QString::fromUtf8(text);
        return e;
    };
    // Scores 100, 1000, 0, 850 and 700 against "dark city".
    const QList<CatalogEntry> candidates = {entry("word", "city lights"), entry("equal", "dark city"),
                                            entry("none", "zzz"), entry("prefix", "dark city returns"),
                                            entry("contained", "the dark city")};
    QStringList kept;
    // No candidate contains "nothing", so a title that matches nowhere must not spoil the score
    // earned from the other one.
    for (const CatalogEntry& e :
         rankSeriesMatches(candidates, {QStringLiteral("nothing"), QStringLiteral("dark city")}))
        kept.append(e.id);
    // The entries scoring 100 and 0 are dropped, and the rest come back by falling score, not in
    // input order.
    EXPECT_EQ(kept, QStringList({"equal", "prefix", "contained"}));
}

TEST(SourceModules, XtreamLiveListIsSortedAndNamesTheSource)
{
    FakeHttpServer server;
    FakeXtreamPanel panel{server, FakeXtreamCatalogShape{.liveStreams = 40}};
    XtreamSourceModule module(std::make_shared<HttpClient>());
    const QList<LiveChannelEntry> channels =
        waitFor(module.liveChannelList(panel.config(), SourceFetchOptions{}.withSourceIdentity("s9", "Nine")), 20s);
    // Stops the test here on a wrong count, as channels[0] is read further down.
    ASSERT_EQ(channels.size(), 40);
    for (qsizetype i = 1; i < channels.size(); ++i) {
        // The zero character sorts below all others, so a group stays ahead of longer names that
        // begin with it: "news" with "zeta" comes before "news hd" with "alpha", which plain
        // joining would reverse.
        const QString a = channels[i - 1].groupName.toLower() + QChar(0) + channels[i - 1].name.toLower();
        const QString b = channels[i].groupName.toLower() + QChar(0) + channels[i].name.toLower();
        EXPECT_LE(a.compare(b), 0) << i;
    }
    EXPECT_TRUE(channels[0].id.startsWith(u"s9:xtream_live_"));
    EXPECT_EQ(channels[0].sourceName, u"Nine");
    // The streams list is kept 120 s: a second listing asks the panel only for its categories.
    waitFor(module.liveChannelList(panel.config(), SourceFetchOptions{}.withSourceIdentity("s9", "Nine")), 20s);
    EXPECT_EQ(panel.requestCount(QStringLiteral("get_live_streams")), 1);
}

} // namespace
