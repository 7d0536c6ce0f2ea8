// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/stremio/stremio_source_module.h"
#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Checks how the Stremio module validates an add-on by fetching its manifest from a fake server. A
// table pairs manifests and HTTP statuses with the expected outcome: a usable add-on yields its
// name, whether it offers films or series, and a latency, while the others yield an error code.
// Failures come back as a result and not as an exception, so one loop handles both. A blank
// address is checked separately.
SourceConfig addonAt(const QString& base) { return {{QStringLiteral("baseUrl"), base}}; }

// All the cases share one server but get a path of their own, so an answer can't come from another
// case's route.
TEST(StremioAddonValidation, UsableAddonsPassWithTheirNameAndTheRestFailWithTheirCode)
{
    test::FakeHttpServer server;
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        bool ok;
        // Holds the add-on's name when "ok" is true, compared with the message, and the error code
        // otherwise. hasVod is compared for passing rows only.
        QString codeOrName;
        std::optional<bool> hasVod;
    };
    // For an add-on with streams the types decide hasVod: "channel" and "tv" give false, "movie"
    // gives true. A series catalogue gives true even with an empty resource list. A manifest that
    // lacks its version or has a number among its types is an invalid response, whereas a
    // well-formed one with "meta" alone has no usable resource.
    const std::vector<Case> cases = {
        {"catalog only, no catalogues", R"({"id":"a","name":"Cat","version":"1","resources":["catalog"]})", 200, true,
         "Cat", false},
        {"catalogues, no resources",
         R"({"id":"a","name":"Lists","version":"1","resources":[],"types":["series"],
             "catalogs":[{"type":"series","id":"top","extra":[{"name":"skip","isRequired":false}]}]})",
         200, true, "Lists", true},
        {"streams for tv only",
         R"({"id":"a","name":"Live","version":"1","resources":["stream"],"types":["channel","tv"]})", 200, true, "Live",
         false},
        {"streams for films",
         R"({"id":"a","name":"Films","version":"1","resources":[{"name":"stream"}],"types":["movie"]})", 200, true,
         "Films", true},
        {"meta only", R"({"id":"a","name":"Meta","version":"1","resources":[{"name":"meta"}]})", 200, false,
         "NO_USABLE_RESOURCE", std::nullopt},
        {"no version", R"({"id":"a","name":"Old","resources":["stream"]})", 200, false, "INVALID_RESPONSE",
         std::nullopt},
        {"types not texts", R"({"id":"a","name":"Odd","version":"1","resources":["stream"],"types":[1]})", 200, false,
         "INVALID_RESPONSE", std::nullopt},
        {"not json", "<html>login</html>", 200, false, "INVALID_RESPONSE", std::nullopt},
        {"missing", "", 404, false, "NOT_FOUND", std::nullopt},
        {"server error", "", 500, false, "SERVER_ERROR", std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The index makes the path: the first case is served at /addon0/manifest.json.
        const QString path = QStringLiteral("/addon%1").arg(i);
        server.route("GET", path + QStringLiteral("/manifest.json"), test::FakeResponse::json(c.body, c.status));
        StremioSourceModule module;
        SourceFetchOptions agent;
        agent.userAgent = QStringLiteral("TestAgent");
        // A trailing "/" is not doubled before "manifest.json".
        const SourceValidationResult result = test::waitFor(
            module.test(addonAt(QString::fromLatin1(server.origin()) + path + QStringLiteral("/")), agent));
        EXPECT_EQ(result.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(result.message.value_or(QString()), c.codeOrName);
            EXPECT_EQ(result.hasVod, c.hasVod);
            EXPECT_TRUE(result.latencyMs.has_value());
        } else {
            EXPECT_EQ(result.errorCode.value_or(QString()), c.codeOrName)
                << result.message.value_or(QString()).toStdString();
        }
    }
    // Shows that the caller's user agent went out with the manifest request; it looks at the last
    // case's request.
    EXPECT_EQ(server.requests().last().header("User-Agent"), QByteArray("TestAgent"));

    StremioSourceModule module;
    // Two spaces count as no address at all, which is an invalid source and not a network error.
    const SourceValidationResult blank = test::waitFor(module.test(addonAt(QStringLiteral("  ")), {}));
    EXPECT_EQ(blank.errorCode.value_or(QString()), QStringLiteral("INVALID_SOURCE"));
    EXPECT_EQ(blank.message.value_or(QString()), QStringLiteral("Invalid source configuration."));
}

} // namespace
