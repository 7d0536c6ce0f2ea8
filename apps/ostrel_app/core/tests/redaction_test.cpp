// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/redaction.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTimeZone>
#include <QUrl>

#include <functional>

using namespace ostrel;

namespace {

// The first host of the build-time list stands for "one of ours", whatever the build chose.
QString ownHost()
{
    return allowedLogHosts().isEmpty() ? QString() : QStringLiteral("api.") + allowedLogHosts().first();
}

struct TextCase {
    const char* name;
    std::function<QString(const QString&)> function;
    QString input;
    QString expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RedactionTable : public ::testing::TestWithParam<TextCase> { };

TEST_P(RedactionTable, GivesTheExpectedText)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(c.function(c.input).toStdString(), c.expected.toStdString()) << "input: " << c.input.toStdString();
}

QString urlParts(const QString& address) { return redactUrlParts(QUrl(address)); }

const QString kPanelAddress = u"http://panel.example.net:8080/live/alice/s3cr3t/12345.ts?token=abc#frag"_qs;

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RedactionTable,
    ::testing::Values(
        TextCase{"EmptySecretsStayEmpty", redactSecrets, u""_qs, u""_qs},
        TextCase{"BlankUrlGivesEmpty", redactUrl, u"   "_qs, u""_qs},
        TextCase{"ForeignPanelUrlKeepsOnlySchemeAndFile", redactUrl, kPanelAddress,
                 u"http://[source-host]/\u2026/12345.ts"_qs},
        TextCase{"ForeignUrlWithoutPathKeepsOnlyTheMask", redactUrl, u"https://1.2.3.4:99/"_qs,
                 u"https://[source-host]"_qs},
        TextCase{"ForeignUrlTokenLikeFileIsMasked", redactUrl,
                 QStringLiteral("https://cdn.example.net/play/") + QString(60, u'k'),
                 u"https://[source-host]/\u2026/***"_qs},
        TextCase{
            "LogLineKeepsHostPortAndPanelParameters", redactSecrets,
            u"opening http://panel.example.net:8080/live/alice/s3cr3t/12345.ts?action=get_live&username=alice&Type=m3u&output=ts done"_qs,
            u"opening http://panel.example.net:8080/live/***/***/12345.ts?action=get_live&Type=m3u&output=ts done"_qs},
        TextCase{"ShortPanelPathInLog", redactSecrets, u"GET http://p.example:80/alice/s3cr3t/777.m3u8"_qs,
                 u"GET http://p.example:80/***/***/777.m3u8"_qs},
        TextCase{"PlaylistQueryLosesCredentials", redactSecrets,
                 u"fetch http://p.example/get.php?username=alice&password=s3cr3t&type=m3u_plus"_qs,
                 u"fetch http://p.example/get.php?type=m3u_plus"_qs},
        TextCase{"UserInfoIsDropped", redactSecrets, u"GET https://bob:hunter2@cdn.example.org/a/b.m3u8 failed"_qs,
                 u"GET https://cdn.example.org/a/b.m3u8 failed"_qs},
        TextCase{"UnparsableAddressIsMaskedInLogs", redactSecrets, u"bad http://u:p@h.example:99999999/x here"_qs,
                 u"bad *** here"_qs},
        TextCase{"LongDotlessSegmentIsMasked", redactPathSegments, QStringLiteral("/a/") + QString(48, u'x') + u"/b"_qs,
                 u"/a/***/b"_qs},
        TextCase{"ShortDotlessSegmentStays", redactPathSegments, QStringLiteral("/a/") + QString(47, u'x'),
                 QStringLiteral("/a/") + QString(47, u'x')},
        TextCase{"LongFileNameStays", redactPathSegments, QStringLiteral("/a/") + QString(48, u'x') + u".ts"_qs,
                 QStringLiteral("/a/") + QString(48, u'x') + u".ts"_qs},
        TextCase{"EqualsSegmentIsMasked", redactPathSegments, u"/a/k=v/b"_qs, u"/a/***/b"_qs},
        TextCase{"EncodedEqualsSegmentIsMasked", redactPathSegments, u"/a/k%3Dv/b"_qs, u"/a/***/b"_qs},
        TextCase{"BarSegmentIsMasked", redactPathSegments, u"/a/x|y/b"_qs, u"/a/***/b"_qs},
        TextCase{"EncodedBarSegmentIsMasked", redactPathSegments, u"/a/x%7cy/b"_qs, u"/a/***/b"_qs},
        TextCase{"TimeshiftPanelPath", redactPathSegments, u"/timeshift/u/p/120/2024-01-01:10-00/5.ts"_qs,
                 u"/timeshift/***/***/120/2024-01-01:10-00/5.ts"_qs},
        TextCase{"XtreamPathKeepsTheDoubleSlash", redactXtreamPath, u"/movie/u/p/9.mkv"_qs,
                 u"/movie/***/***//9.mkv"_qs},
        TextCase{"OtherPathIsNoXtreamPath", redactXtreamPath, u"/timeshift/u/p/9.ts"_qs, u"/timeshift/u/p/9.ts"_qs},
        TextCase{"HostFieldIsMasked", redactText, u"lookup failed, host: panel.example.net"_qs,
                 u"lookup failed, host: [source-host]"_qs},
        TextCase{"HostLookupFieldKeepsQuote", redactText, u"Failed host lookup: 'panel.example.net'"_qs,
                 u"Failed host lookup: '[source-host]'"_qs},
        TextCase{"HostFieldWithIpBecomesIp", redactText, u"address = 10.1.2.3 refused"_qs,
                 u"address = [ip] refused"_qs},
        TextCase{"AlreadyMaskedPairsStay", redactSecrets, u"password=*** token=[Filtered] pass: ***"_qs,
                 u"password=*** token=[Filtered] pass: ***"_qs},
        TextCase{"CredentialPairs", redactSecrets,
                 u"Password: hunter2, \"token\": \"abc\"; api_key=k1 apikey=k2 mac=00:1A:79:00:00:01 user=bob&x"_qs,
                 u"Password: ***, \"token\": \"***\"; api_key=*** apikey=*** mac=*** user=***&x"_qs},
        TextCase{"WordsThatOnlyStartLikeKeysStay", redactSecrets, u"passes: 3 usernames none userid=5"_qs,
                 u"passes: 3 usernames none userid=5"_qs},
        TextCase{"AuthorizationHeader", redactSecrets, u"Authorization: Bearer abc.def-ghi"_qs,
                 u"Authorization: ***"_qs},
        TextCase{"ProxyAuthorizationHeader", redactSecrets, u"proxy-authorization=Basic dXNlcjpwYXNz, next"_qs,
                 u"proxy-authorization=***, next"_qs},
        TextCase{"BearerWordKeepsItsCase", redactSecrets, u"sent bearer abc/def+= ok"_qs, u"sent bearer *** ok"_qs},
        TextCase{"EmailInSentence", redactText, u"write to jane.doe+tv@example.com now"_qs,
                 u"write to [redacted-email] now"_qs},
        TextCase{"BearerInReport", redactText, u"header Bearer eyJhbGci.x"_qs, u"header Bearer [Filtered]"_qs},
        TextCase{"TokenPairInIdentities", maskIdentities, u"refresh-token: r1 secret=s2&x"_qs,
                 u"refresh-token=[Filtered] secret=[Filtered]&x"_qs},
        TextCase{"SourceIds", maskSourceIds, u"src_ab12 and stremio:xyz_9 but my_src_x"_qs,
                 u"src_*** and stremio:*** but my_src_x"_qs},
        TextCase{"SourceIdsInReports", redactText, u"failed for src_ab12"_qs, u"failed for src_***"_qs},
        TextCase{"NestedAddressInLogPath", redactSecrets,
                 u"via http://proxy.example/fetch/http://u:pw@p.example/live/alice/s3cr3t/1.ts end"_qs,
                 u"via http://proxy.example/fetch/http://p.example/live/***/***/1.ts end"_qs},
        TextCase{"Ipv6PanelAddressInLog", redactSecrets, u"GET http://[2001:db8::1]:8080/live/bob/pw/1.ts"_qs,
                 u"GET http://[2001:db8::1]:8080/live/***/***/1.ts"_qs},
        TextCase{"PrefixedPanelPathInCapitals", redactPathSegments, u"/xtream/LIVE/bob/pw/1.ts"_qs,
                 u"/xtream/LIVE/***/***/1.ts"_qs},
        TextCase{"PanelPathWithoutStreamKeepsNoPassword", redactUrl, u"http://h.example/live/bob/pw/"_qs,
                 u"http://[source-host]/\u2026/***"_qs},
        TextCase{"CookieValueGoesWhole", redactSecrets, u"Cookie: lang=fr; sid=x1"_qs, u"Cookie: ***"_qs},
        TextCase{"QuotedValueGoesToItsQuote", redactSecrets, u"{'password': 'a b', 'n': 1}"_qs,
                 u"{'password': '***', 'n': 1}"_qs},
        TextCase{"JoinedKey", redactSecrets, u"client_secret=x1&scope=a"_qs, u"client_secret=***&scope=a"_qs},
        TextCase{"BareUserInfo", redactSecrets, u"at //bob:pw@h.example/p"_qs, u"at //h.example/p"_qs},
        TextCase{"UrlThatIsNoAddressGetsTheTextScrub", redactUrl, u"  mail jane@example.com please "_qs,
                 u"mail [redacted-email] please"_qs},
        TextCase{"PathThatIsNoAddressGetsThePanelScrub", redactUrl, u"/live/u/p/1.ts"_qs, u"/live/***/***//1.ts"_qs},
        TextCase{
            "AddonAddressInLog", redactSecrets,
            u"Source Addon movie search failed: HTTP 500 for http://127.0.0.1:7000/TOKENSECRET42/stream/movie/tt1.json"_qs,
            u"Source Addon movie search failed: HTTP 500 for http://127.0.0.1:7000/***/stream/movie/tt1.json"_qs},
        TextCase{"AddonManifestUnderSeveralSegments", redactPathSegments, u"/a1b2/conf/manifest.json"_qs,
                 u"/***/***/manifest.json"_qs},
        TextCase{"AddonEpisodeLooksLikeNoPanelPath", redactPathSegments, u"/TOK/stream/series/tt1/x.json"_qs,
                 u"/***/stream/series/tt1/x.json"_qs},
        TextCase{"AddonCatalogExtraLikeACredential", redactPathSegments, u"/cfg/catalog/movie/top/search=x.json"_qs,
                 u"/***/catalog/movie/top/***"_qs},
        TextCase{"AddonResourceWithoutSettingsStays", redactPathSegments, u"/meta/series/tt1.json"_qs,
                 u"/meta/series/tt1.json"_qs},
        TextCase{"AddonAddressOnAnAllowedHost", redactXtreamPath, u"/TOK/meta/movie/tt1.json"_qs,
                 u"/***/meta/movie/tt1.json"_qs},
        TextCase{"ParsedAddressLosesUserInfoAndCredentialParameters", urlParts,
                 u"http://u:p@[::1]:81/a?output=ts&password=x"_qs, u"http://[::1]:81/a?output=ts"_qs},
        TextCase{"ParsedFileAddressStays", urlParts, u"file:///tmp/a.ts"_qs, u"file:///tmp/a.ts"_qs},
        TextCase{"ParsedAddressParametersAreDecoded", urlParts, u"http://h/a?action=a%20b+c"_qs,
                 u"http://h/a?action=a b c"_qs}));

TEST(Redaction, OwnHostsStayReadable)
{
    const QString host = ownHost();
    ASSERT_FALSE(host.isEmpty()) << "the build lists no host of ours";
    EXPECT_TRUE(isAllowedHost(host));
    EXPECT_TRUE(isAllowedHost(host.toUpper()));
    EXPECT_FALSE(isAllowedHost(QStringLiteral("evil") + allowedLogHosts().first()));
    EXPECT_FALSE(isAllowedHost(u""));

    EXPECT_EQ(redactUrl(QStringLiteral("https://") + host + QStringLiteral(":8443/live/alice/s3cr3t/12345.ts?x=1#f")),
              QStringLiteral("https://") + host + QStringLiteral(":8443/live/***/***//12345.ts"));
    EXPECT_EQ(redactUrl(QStringLiteral("https://") + host + QStringLiteral("/v1/me")),
              QStringLiteral("https://") + host + QStringLiteral("/v1/me"));
    // A host field naming one of ours is left as it is.
    EXPECT_EQ(redactText(QStringLiteral("host: ") + host), QStringLiteral("host: ") + host);
}

namespace {

// A port of 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

} // namespace

TEST(Redaction, NetworkFailureTexts)
{
    // What our HTTP client says when a request meets a closed port.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    HttpClient client{clock, scheduler};
    QString refused;
    try {
        test::waitFor(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()))));
    } catch (const HttpException& failure) {
        EXPECT_EQ(failure.kind(), HttpErrorKind::refused);
        refused = QString::fromUtf8(failure.what());
    }
    EXPECT_TRUE(isNetworkFailureText(refused)) << refused.toStdString();
    EXPECT_TRUE(isNetworkFailureText(u"sync pull failed: "_qs + refused));
    EXPECT_TRUE(isNetworkFailureText(httpTransportErrorText(QNetworkReply::HostNotFoundError)));
    EXPECT_TRUE(isNetworkFailureText(httpTransportErrorText(QNetworkReply::TemporaryNetworkFailureError)));
    EXPECT_TRUE(isNetworkFailureText(
        std::runtime_error(httpTransportErrorText(QNetworkReply::RemoteHostClosedError).toStdString())));

    EXPECT_FALSE(isNetworkFailureText(httpTransportErrorText(QNetworkReply::SslHandshakeFailedError)));
    EXPECT_FALSE(isNetworkFailureText(u"login refused: password=x"_qs));
    EXPECT_FALSE(isNetworkFailureText(u"bad alias row"_qs));
}

TEST(Redaction, ReportValuesAreScrubbedDeeply)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
    const QVariantMap input{
        {u"when"_qs, when},
        {u"urls"_qs, QVariantList{QUrl(u"http://panel.example.net/live/u/p/1.ts"_qs), u"mail a@b.co"_qs}},
        {u"nested"_qs, QVariantMap{{u"reason"_qs, u"password=hunter2"_qs}, {u"count"_qs, 3}}},
        {u"flag"_qs, true},
        {u"none"_qs, QVariant()},
    };
    const QVariantMap out = scrubReportMap(input);
    EXPECT_EQ(out.value(u"when"_qs).toString(), u"2026-03-04T05:06:07.000Z"_qs);
    const QVariantList urls = out.value(u"urls"_qs).toList();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toString(), u"http://[source-host]/\u2026/1.ts"_qs);
    EXPECT_EQ(urls[1].toString(), u"mail [redacted-email]"_qs);
    const QVariantMap nested = out.value(u"nested"_qs).toMap();
    EXPECT_EQ(nested.value(u"reason"_qs).toString(), u"password=[Filtered]"_qs);
    EXPECT_EQ(nested.value(u"count"_qs), QVariant(3));
    EXPECT_EQ(out.value(u"flag"_qs), QVariant(true));
    EXPECT_FALSE(out.value(u"none"_qs).isValid());
    EXPECT_EQ(out.keys(), input.keys());
}

// Hostile and random input: nothing may crash, and no planted credential may survive either scrub.
TEST(Redaction, HostileTextsNeverLeakPlantedCredentials)
{
    const QString secret = u"Zq7SECRETx9"_qs;
    const QStringList planted{
        QStringLiteral("password=") + secret,
        QStringLiteral("Password: ") + secret,
        QStringLiteral("\"token\": \"") + secret + u'"',
        QStringLiteral("api_key=") + secret,
        QStringLiteral("Authorization: Bearer ") + secret,
        QStringLiteral("bearer ") + secret,
        QStringLiteral("http://alice:") + secret + QStringLiteral("@panel.example.net/x"),
        QStringLiteral("http://panel.example.net:8080/live/alice/") + secret + QStringLiteral("/1.ts"),
        QStringLiteral("http://panel.example.net/movie/alice/") + secret + QStringLiteral("/2.mkv?x=1"),
        QStringLiteral("http://panel.example.net/alice/") + secret + QStringLiteral("/3"),
        QStringLiteral("http://panel.example.net/get.php?username=alice&password=") + secret +
            QStringLiteral("&type=m3u"),
        QStringLiteral("http://outer.example/go?to=http://p.example/live/u/") + secret + QStringLiteral("/1.ts"),
        QStringLiteral("http://outer.example/fetch/http://u:") + secret + QStringLiteral("@p.example/live/u/") +
            secret + QStringLiteral("/1.ts"),
        QStringLiteral("(http://a.example/series/u/") + secret + QStringLiteral("/4.mp4)"),
        QStringLiteral("https://") + ownHost() + QStringLiteral("/live/alice/") + secret + QStringLiteral("/1.ts"),
    };
    const QStringList junk{
        u"host:"_qs,
        u"://"_qs,
        u"http://"_qs,
        u"@"_qs,
        u"'"_qs,
        u"\""_qs,
        u"="_qs,
        u"%"_qs,
        u"%zz"_qs,
        u"[::1"_qs,
        u"é€𝄞"_qs,
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)),
        u"\t\n"_qs,
        u"1.2.3.4"_qs,
        u"src_"_qs,
        u"a@b"_qs,
        u"/live/"_qs,
        u"…"_qs,
        u"(["_qs,
        u"})"_qs,
        u","_qs,
    };
    QRandomGenerator rng(20260930);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int parts = 1 + int(rng.bounded(8));
        for (int i = 0; i < parts; ++i) {
            switch (rng.bounded(4)) {
            case 0: {
                QByteArray bytes(int(rng.bounded(24)), '\0');
                for (char& b : bytes)
                    b = char(rng.bounded(256));
                text += QString::fromUtf8(bytes);
                break;
            }
            case 1:
                text += junk.at(int(rng.bounded(junk.size())));
                break;
            default:
                text += u' ' + planted.at(int(rng.bounded(planted.size()))) + u' ';
                break;
            }
            if (rng.bounded(2))
                text += u' ';
        }
        const QString secrets = redactSecrets(text);
        const QString report = redactText(text);
        ASSERT_FALSE(secrets.contains(secret)) << "input: " << text.toStdString() << "\nlog: " << secrets.toStdString();
        ASSERT_FALSE(report.contains(secret))
            << "input: " << text.toStdString() << "\nreport: " << report.toStdString();
        (void)redactUrl(text);
        (void)maskIdentities(text);
        (void)redactPathSegments(text);
    }
}

// One secret in every place a log line or a report can carry it, through every function that
// claims to remove it. A case names the functions beyond the text scrubbers that must catch it.
TEST(Redaction, ASecretInAnyPositionIsRemovedByEveryScrub)
{
    const QString secret = u"Zq7SECRETx9"_qs;
    enum Also { none = 0, address = 1, panelPath = 2, xtreamPath = 4, identity = 8 };
    struct Case {
        QString text;
        int also;
    };
    const auto s = [&](const char* before, const char* after = "") {
        return QString::fromUtf8(before) + secret + QString::fromUtf8(after);
    };
    const QList<Case> cases{
        // Addresses.
        {s("http://[2001:db8::1]:8080/live/bob/", "/1.ts"), address | panelPath | xtreamPath},
        {s("http://bob:", "@[2001:db8::1]/x"), address},
        {s("http://h.example/xtream/live/bob/", "/1.ts"), address | panelPath | xtreamPath},
        {s("http://h.example/iptv/bob/", "/123.ts"), address | panelPath},
        {s("http://h.example/LIVE/bob/", "/1.ts"), address | panelPath | xtreamPath},
        {s("http://h.example/Movie/bob/", "/2.mkv"), address | panelPath | xtreamPath},
        {s("http://h.example/./live/bob/", "/1.ts"), address | panelPath | xtreamPath},
        {s("http://h.example/x/../live/bob/", "/1.ts"), address | panelPath | xtreamPath},
        {s("http://h.example/live/./bob/", "/1.ts"), address | panelPath | xtreamPath},
        {s("http://h.example/live/bob/", "/"), address | panelPath | xtreamPath},
        {s("http://h.example/live/bob/"), address | panelPath | xtreamPath},
        {QStringLiteral("https://%1/LIVE/bob/%2/").arg(ownHost(), secret), address | panelPath | xtreamPath},
        {QStringLiteral("https://%1/x/live/bob/%2/1.ts").arg(ownHost(), secret), address | panelPath | xtreamPath},
        {s("http://h.example/get.php?username=bob&password=", "&type=m3u"), address},
        {s("1http://bob:", "@h.example/"), none},
        // User information without a scheme.
        {s("//bob:", "@h.example/p"), none},
        {s("bob:", "@h.example:8080"), none},
        // Credential words.
        {s("password=", " next"), identity},
        {s("client_secret=", "&x=1"), identity},
        {s("id_token=", ","), identity},
        {s("session_token: "), identity},
        {s("api_token=", ";"), identity},
        {s("X_Auth_Token=", " "), identity},
        {s("password='", "'"), identity},
        {s("{'password': '", "'}"), identity},
        {s("password: \"two words ", "\""), identity},
        {s("Cookie: PHPSESSID=", "; lang=fr"), none},
        {s("Cookie: lang=fr; sid=", "; x=1"), none},
        {s("Set-Cookie: sid=", "; Path=/; HttpOnly"), none},
        {s("X-Api-Key: "), identity},
        {s("api-key: "), identity},
        {s("x-api-key=", "&y=2"), identity},
        {s("Authorization: '", "'"), none},
    };
    using Scrub = std::pair<const char*, std::function<QString(const QString&)>>;
    const QList<Scrub> textScrubs{
        {"redactText", [](const QString& t) { return redactText(t); }},
        {"redactSecrets", [](const QString& t) { return redactSecrets(t); }},
        {"redactUrl", [](const QString& t) { return redactUrl(t); }},
        {"scrubReportValue", [](const QString& t) { return scrubReportValue(t).toString(); }},
        {"scrubReportValue(bytes)", [](const QString& t) { return scrubReportValue(t.toUtf8()).toString(); }},
        {"scrubReportMap",
         [](const QString& t) {
             return scrubReportMap({{u"detail"_qs, t}}).value(u"detail"_qs).toString();
         }},
    };
    const QList<Scrub> addressScrubs{
        {"redactParsedUrl", [](const QString& t) { return redactParsedUrl(QUrl(t)); }},
        {"redactUrlParts", [](const QString& t) { return redactUrlParts(QUrl(t)); }},
        {"redactUrlsAndHosts", [](const QString& t) { return redactUrlsAndHosts(t); }},
        {"redactUrlsAndHosts(sentence)",
         [](const QString& t) { return redactUrlsAndHosts(u"GET "_qs + t + u" failed"_qs); }},
    };
    const auto path = [](const QString& t) { return QUrl(t).path(QUrl::FullyEncoded); };
    for (const Case& c : cases) {
        QList<Scrub> scrubs = textScrubs;
        for (const Scrub& scrub : textScrubs) {
            scrubs.append(
                {scrub.first, [f = scrub.second](const QString& t) { return f(u"failed: "_qs + t + u" (retry)"_qs); }});
        }
        if (c.also & address)
            scrubs += addressScrubs;
        if (c.also & panelPath)
            scrubs.append({"redactPathSegments", [&](const QString& t) { return redactPathSegments(path(t)); }});
        if (c.also & xtreamPath)
            scrubs.append({"redactXtreamPath", [&](const QString& t) { return redactXtreamPath(path(t)); }});
        if (c.also & identity)
            scrubs.append({"maskIdentities", [](const QString& t) { return maskIdentities(t); }});
        for (const auto& [name, scrub] : scrubs) {
            const QString out = scrub(c.text);
            EXPECT_FALSE(out.contains(secret)) << name << ": " << c.text.toStdString() << " -> " << out.toStdString();
        }
    }
}

TEST(Redaction, VeryLongTextsFinishAndStayScrubbed)
{
    const QString secret = u"Zq7SECRETx9"_qs;
    const QStringList texts{
        QString(1 << 20, u'a') + QStringLiteral(" password=") + secret,
        QString(1 << 20, u'a') + u'@' + QString(1 << 20, u'b') + QStringLiteral(" token=") + secret,
        QString(200000, u'@') + QStringLiteral(" pass=") + secret,
        QStringLiteral("http://p.example/") + QString(1 << 20, u'x') + QStringLiteral("?password=") + secret,
        QStringLiteral("http://p.example") + QString(100000, QChar(u'/')) + QStringLiteral("live/u/") + secret +
            QStringLiteral("/1.ts"),
        QStringLiteral("http://p.example/") + QStringLiteral("h://").repeated(50000) + QStringLiteral(" secret=") +
            secret,
        QStringLiteral("1.2.3.4.").repeated(100000) + QStringLiteral(" pwd=") + secret,
        QString(1 << 20, QChar(0xD800)) + QStringLiteral(" login=") + secret,
    };
    for (const QString& text : texts) {
        EXPECT_FALSE(redactSecrets(text).contains(secret))
            << text.left(20).toStdString() << " / " << redactSecrets(text).right(60).toStdString();
        EXPECT_FALSE(redactText(text).contains(secret))
            << text.left(20).toStdString() << " / " << redactText(text).right(60).toStdString();
    }
}

} // namespace
