// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/http_client.h"
#include "settings/community_invite.h"
#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Checks which community invitations are accepted, first by handing JSON straight to the validator
// and then by fetching it from a local fake server. The helper wraps an address as {"url":
// address} and turns the resulting QUrl into text, so that a refusal (no value) and a rebuilt
// address compare in the same way.
std::optional<QString> validated(const char* address)
{
    const std::optional<QUrl> url = validateCommunityInvite(QJsonObject{{"url", QString::fromUtf8(address)}});
    return url ? std::optional<QString>(url->toString()) : std::nullopt;
}

TEST(CommunityInvite, OnlyAnHttpsInvitationOnTheKnownHostsIsTakenAndItIsRebuiltFromItsCode)
{
    const struct {
        const char* address;
        std::optional<QString> result;
    } cases[] = {
        {"https://discord.gg/abc", QStringLiteral("https://discord.gg/abc")},
        {"https://DISCORD.GG/abc?x=1#y", QStringLiteral("https://discord.gg/abc")},
        {"https://www.discord.com/invite/abc-1", QStringLiteral("https://discord.com/invite/abc-1")},
        {"https://discord.com/invite/abc", QStringLiteral("https://discord.com/invite/abc")},
        {"http://discord.gg/abc", std::nullopt},
        {"https://discord.gg:443/abc", std::nullopt},
        {"https://user:pw@discord.gg/abc", std::nullopt},
        {"https://discord.gg/a", std::nullopt},
        {"https://discord.gg/abc/def", std::nullopt},
        {"https://discord.com/invite/abc/more", std::nullopt},
        {"https://discord.com/abc", std::nullopt},
        {"https://evil.example/invite/abc", std::nullopt},
        {"https://discord.gg/ab_c", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validated(c.address), c.result) << c.address;
    // The right address in the wrong JSON shape is refused too: a bare string in place of an
    // object, then a "url" that is a number.
    EXPECT_FALSE(validateCommunityInvite(QJsonValue(QStringLiteral("https://discord.gg/abc"))));
    EXPECT_FALSE(validateCommunityInvite(QJsonObject{{"url", 3}}));
}

TEST(CommunityInvite, ThePublishedInvitationIsTakenOnlyWhenItIsAValidOne)
{
    FakeHttpServer server;
    auto http = std::make_shared<HttpClient>();
    CommunityInviteAddresses addresses;
    // Points the fetch at the fake server, so no real host is contacted.
    addresses.published = server.url(QStringLiteral("/discord.json"));
    // The 404 row carries a valid invitation in its body, so only the status can be the reason for
    // refusing it.
    const struct {
        FakeResponse answer;
        std::optional<QString> result;
    } cases[] = {
        {FakeResponse::json(R"({"url": "https://discord.gg/ostrel-1"})"),
         QStringLiteral("https://discord.gg/ostrel-1")},
        {FakeResponse::json(R"({"url": "https://evil.example/ostrel"})"), std::nullopt},
        {FakeResponse::json(R"(not json)"), std::nullopt},
        {FakeResponse::json(R"({"url": "https://discord.gg/ostrel-1"})", 404), std::nullopt},
    };
    for (const auto& c : cases) {
        // Set again for each case, so the same path gives the next answer.
        server.route("GET", QStringLiteral("/discord.json"), c.answer);
        const std::optional<QUrl> url = test::waitFor(fetchDiscordInviteUrl(http, addresses));
        EXPECT_EQ(url ? std::optional<QString>(url->toString()) : std::nullopt, c.result);
    }
}

} // namespace
