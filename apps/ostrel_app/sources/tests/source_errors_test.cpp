// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_errors.h"

#include "clock/fake_clock.h"
#include "http/http_exception.h"
#include "model/live_channel_rows.h"
#include "model/live_errors.h"
#include "shell/error_reporting.h"
#include "sources/source_record.h"
#include "support/fake_http_server.h"
#include "support/qt_print.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The pointer holds exactly the type E deduced at the call, so the code under test can tell
// failures apart by type. Any copyable value works, even an int.
template <typename E> std::exception_ptr failure(E error) { return std::make_exception_ptr(std::move(error)); }

const OstrelL10n& english = EnglishStrings::instance();
const OstrelL10n& french = FrenchStrings::instance();

} // namespace

TEST(SourceErrorCodes, StatusesMapToTheirCodes)
{
    // The pairs probe the edges of the ranges: 500 to 599 is one code, while 600 falls back to its
    // own number like 418 and 302. The statuses 458 and 884 share the code of 429.
    const std::pair<int, const char*> cases[] = {
        {401, "AUTH_FAILED"},      {403, "AUTH_FAILED"},      {404, "NOT_FOUND"},        {410, "NOT_FOUND"},
        {429, "CONNECTION_LIMIT"}, {458, "CONNECTION_LIMIT"}, {884, "CONNECTION_LIMIT"}, {500, "SERVER_ERROR"},
        {503, "SERVER_ERROR"},     {599, "SERVER_ERROR"},     {418, "HTTP_418"},         {600, "HTTP_600"},
        {302, "HTTP_302"},
    };
    // Each status goes in twice, once as a number and once inside an exception, so the two ways to
    // a code can't drift apart.
    for (const auto& [status, code] : cases) {
        EXPECT_EQ(sourceErrorCodeForStatus(status), code) << status;
        EXPECT_EQ(sourceErrorCode(failure(SourceHttpStatusException(status))), code) << status;
    }
    // The code a notice is chosen by: 418 has no row of its own and takes the HTTP_ row.
    EXPECT_EQ(sourceErrorToastText(english, "HTTP_418"),
              "The server refused the request. Check the address, then try again.");
    EXPECT_EQ(sourceErrorToastText(french, "HTTP_418"),
              "Le serveur a refusé la demande. Vérifie l'adresse, puis réessaie.");
}

TEST(SourceErrorCodes, EachKindOfFailureGetsItsCode)
{
    // The type decides first. A SourceException hands over its own code and an HttpException is
    // judged by its kind or, when it has a status such as 458, by the status table. Parsing and
    // conversion errors count as an invalid response. What is left becomes NETWORK_ERROR,
    // including an AppError with a code of its own, a thrown int, and a null pointer, which must
    // be caught early because rethrowing it is undefined.
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {failure(SourceConfigException("no base address")), "INVALID_SOURCE"},
        {failure(SourceInvalidResponseException("not JSON")), "INVALID_RESPONSE"},
        {failure(SourcePayloadTooLargeException("over 64 MiB")), "PAYLOAD_TOO_LARGE"},
        {failure(SourceException("ACCOUNT_EXPIRED", "expired")), "ACCOUNT_EXPIRED"},
        {failure(HttpException(HttpErrorKind::timeout, "no answer in 15000 ms")), "TIMEOUT"},
        {failure(HttpException(HttpErrorKind::inactivity, "stalled")), "TIMEOUT"},
        {failure(HttpException(HttpErrorKind::hostNotFound, "host not found")), "HOST_NOT_FOUND"},
        {failure(HttpException(HttpErrorKind::unreachable, "network unavailable")), "NETWORK_ERROR"},
        {failure(HttpException(HttpErrorKind::tls, "TLS handshake failed")), "CERTIFICATE_ERROR"},
        {failure(HttpException(HttpErrorKind::refused, "connection refused")), "NETWORK_ERROR"},
        {failure(HttpException(HttpErrorKind::tooLarge, "over the limit")), "PAYLOAD_TOO_LARGE"},
        {failure(HttpException(458, "", {}, QUrl("http://panel.example.net/"))), "CONNECTION_LIMIT"},
        {failure(SourceRecordFormatError("isActive is not a bool")), "INVALID_RESPONSE"},
        {failure(LiveFieldTypeError("channelNumber is not a number")), "INVALID_RESPONSE"},
        {failure(DataFormatError("not JSON")), "INVALID_RESPONSE"},
        {failure(std::bad_cast()), "INVALID_RESPONSE"},
        {failure(std::invalid_argument("stoi")), "INVALID_RESPONSE"},
        {failure(EmptyLiveIndexReplaceException("src", 3)), "LIVE_INDEX_WOULD_EMPTY"},
        // Told by type alone: a text that names a code, a time-out or a host lookup is not read.
        {failure(std::runtime_error("wrapped: SourceException(HTTP_503): HTTP 503")), "NETWORK_ERROR"},
        {failure(std::runtime_error("TimeoutException after 0:00:15")), "NETWORK_ERROR"},
        {failure(std::runtime_error("FormatException: Unexpected character")), "NETWORK_ERROR"},
        {failure(AppError("SOURCE_TYPE_UNSUPPORTED", "SOURCE_TYPE_UNSUPPORTED")), "NETWORK_ERROR"},
        {failure(std::runtime_error("something odd")), "NETWORK_ERROR"},
        {failure(42), "NETWORK_ERROR"},
        {nullptr, "NETWORK_ERROR"},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(sourceErrorCode(error), code) << code;
}

TEST(SourceErrorCodes, PlaylistLinksAreRejectedWhereAccountsFailAuthentication)
{
    // One failure is judged for two kinds of source. For a playlist the link itself is what was
    // refused, so 401 and 404 both become LINK_REJECTED; an account gets AUTH_FAILED for 401. A
    // 503 is the server's trouble and keeps its code for a playlist too.
    const auto refused = failure(SourceHttpStatusException(401, QUrl("http://cdn.example.net/list.m3u?token=t")));
    EXPECT_EQ(sourceErrorCodeForKind(refused, SourceKind::m3u()), "LINK_REJECTED");
    EXPECT_EQ(sourceErrorCodeForKind(refused, SourceKind::xtream()), "AUTH_FAILED");
    EXPECT_EQ(sourceErrorCodeForKind(failure(SourceHttpStatusException(404)), SourceKind::m3u()), "LINK_REJECTED");
    EXPECT_EQ(sourceErrorCodeForKind(failure(SourceHttpStatusException(503)), SourceKind::m3u()), "SERVER_ERROR");

    // The kind changes what the user is told to do: the playlist notice speaks of an expired link,
    // the account notice of the user name and password.
    EXPECT_EQ(sourceErrorToastText(english, sourceErrorCodeForKind(refused, SourceKind::m3u())),
              "This link was refused. It may have expired.");
    EXPECT_EQ(sourceErrorToastText(french, sourceErrorCodeForKind(refused, SourceKind::xtream())),
              "Identifiants refusés par le serveur. Vérifie ton nom d'utilisateur et ton mot de passe.");
}

TEST(SourceExceptions, CarryTheirCodeMessageAndTextForm)
{
    // The address carries credentials twice, before the host and in the query. The message must
    // lose both but keep the host, port and action, which help to find the failing request.
    const SourceHttpStatusException status(
        403,
        QUrl("http://user:pw@panel.example.net:8080/player_api.php?username=alice&password=pw&action=get_live_streams"),
        120s);
    // The exception's own code is the plain status. Only sourceErrorCode turns a 403 into
    // AUTH_FAILED, so code() can't be used to choose a notice for it.
    EXPECT_EQ(status.code(), "HTTP_403");
    EXPECT_EQ(status.message(), "HTTP 403 for http://panel.example.net:8080/player_api.php?action=get_live_streams");
    EXPECT_EQ(
        status.text(),
        "SourceException(HTTP_403): HTTP 403 for http://panel.example.net:8080/player_api.php?action=get_live_streams");
    EXPECT_EQ(status.retryAfter(), Millis(120000));
    // Without an address the " for ..." part is left out altogether.
    EXPECT_EQ(SourceHttpStatusException(500).message(), "HTTP 500");
    EXPECT_EQ(SourceConfigException("no address").text(), "SourceException(INVALID_SOURCE): no address");

    // A date in Retry-After is measured against this moment. 08:50:07 is 30 seconds after 08:49:37
    // and gives 30000 ms, the same as the plain " 30 ".
    const Micros now = Micros(784'111'777'000'000); // 1994-11-06T08:49:37Z
    EXPECT_EQ(parseRetryAfter(" 30 ", now), Millis(30000));
    EXPECT_EQ(parseRetryAfter("Sun, 06 Nov 1994 08:50:07 GMT", now), Millis(30000));
    // A date already past means no wait, so it gives zero. A negative number of seconds is not a
    // valid value and gives nothing, as does a word.
    EXPECT_EQ(parseRetryAfter("Sun, 06 Nov 1994 08:00:00 GMT", now), Millis(0));
    EXPECT_EQ(parseRetryAfter("soon", now), std::nullopt);
    EXPECT_EQ(parseRetryAfter("-5", now), std::nullopt);
}

TEST(SourceErrorMessages, AreTrimmedRedactedAndCut)
{
    EXPECT_EQ(sourceErrorMessage(QString(400, u'x')), QString(400, u'x'));
    // The limit is 400 code units before the ellipsis, so a cut message is 401 long, while a text
    // of exactly 400 stays untouched.
    EXPECT_EQ(sourceErrorMessage(QString(401, u'x')), QString(400, u'x') + u'\u2026');
    // Trimming has to come before the cut. The other way round, the two leading spaces would use
    // up part of the limit and only 398 letters would remain.
    EXPECT_EQ(sourceErrorMessage("  " + QString(500, u'y') + "  "), QString(400, u'y') + u'\u2026');
    // A character written as two code units is never cut in half.
    const QString emoji = QStringLiteral("\U0001F4FA");
    // The emoji takes units 400 and 401, so a cut at 400 would leave half of it. The whole
    // character is dropped, and 399 letters and the ellipsis remain.
    EXPECT_EQ(sourceErrorMessage(QString(399, u'z') + emoji + "tail"), QString(399, u'z') + u'\u2026');

    // The user name and password in a stream path are masked by their place after /live/. The host
    // stays readable here; only error reports hide that too.
    EXPECT_EQ(
        sourceErrorMessage(failure(std::runtime_error(" GET http://panel.example.net/live/alice/pw/1.ts failed "))),
        "GET http://panel.example.net/live/***/***/1.ts failed");
    // A SourceException is shown in its text() form, so the code leads the message and only the
    // value after "password=" is masked.
    EXPECT_EQ(sourceErrorMessage(failure(SourceException("AUTH_FAILED", "password=hunter2"))),
              "SourceException(AUTH_FAILED): password=***");
}

TEST(SourceErrorToasts, EveryCodeHasItsTextInBothLanguages)
{
    struct Case {
        const char* code;
        // UTF-16 literals keep the accented letters independent of how the compiler encodes plain
        // strings, and fromUtf16 reads them up to the closing zero.
        const char16_t* english;
        const char16_t* french;
    };
    const Case cases[] = {
        {"ACCOUNT_EXPIRED", u"This account has expired with your provider.",
         u"Ce compte a expiré chez ton fournisseur."},
        {"CONNECTION_LIMIT",
         u"Your provider is refusing another connection. Stop playback on your other devices, then try again in a "
         u"minute.",
         u"Ton fournisseur refuse une connexion de plus. Arrête la lecture sur tes autres appareils, puis réessaie "
         u"dans une minute."},
        {"NOT_FOUND", u"Nothing was found at this address. Check the server URL.",
         u"Rien n'a été trouvé à cette adresse. Vérifie l'URL du serveur."},
        {"SERVER_ERROR", u"Your provider's server is having trouble. Try again later.",
         u"Le serveur de ton fournisseur a un problème. Réessaie plus tard."},
        {"HOST_NOT_FOUND", u"This address can't be found. Check that it's spelled correctly.",
         u"Cette adresse est introuvable. Vérifie qu'elle est bien écrite."},
        {"CERTIFICATE_ERROR", u"The secure connection to this server failed. Check the address, then try again.",
         u"La connexion sécurisée à ce serveur a échoué. Vérifie l'adresse, puis réessaie."},
        {"INVALID_SOURCE", u"This source is missing required information.",
         u"Il manque des informations nécessaires pour cette source."},
        {"TIMEOUT", u"This source took too long to respond. Try again in a moment.",
         u"Cette source a mis trop de temps à répondre. Réessaie dans un moment."},
        {"NETWORK_ERROR", u"We couldn't reach this source. Check the URL and your connection.",
         u"Impossible de joindre cette source. Vérifie l'URL et ta connexion."},
        {"INVALID_RESPONSE", u"This address doesn't answer in a supported format. Check the URL.",
         u"Cette adresse ne répond pas dans un format pris en charge. Vérifie l'URL."},
        {"PAYLOAD_TOO_LARGE", u"This source's response is too large to process.",
         u"La réponse de cette source est trop volumineuse à traiter."},
        {"EMPTY_PLAYLIST", u"This playlist doesn't contain anything we can play.",
         u"Cette playlist ne contient aucun contenu exploitable."},
        {"NO_USABLE_RESOURCE", u"This addon offers neither streams nor a catalogue.",
         u"Cet addon ne propose ni flux ni catalogue."},
        {"LIVE_INDEX_WOULD_EMPTY", u"This source sent no channels, so the channels you already had were kept.",
         u"Cette source n'a envoyé aucune chaîne : les chaînes que tu avais sont conservées."},
        {"HTTP_502", u"The server refused the request. Check the address, then try again.",
         u"Le serveur a refusé la demande. Vérifie l'adresse, puis réessaie."},
    };
    // The code is printed on failure because many cases share these two lines, and a mismatch
    // would not say which row is wrong.
    for (const Case& c : cases) {
        EXPECT_EQ(sourceErrorToastText(english, c.code), QString::fromUtf16(c.english)) << c.code;
        EXPECT_EQ(sourceErrorToastText(french, c.code), QString::fromUtf16(c.french)) << c.code;
    }
    // The lookup is case-sensitive and gives nothing for a code it does not know. That leaves the
    // caller to choose the generic text, as showSourceErrorToast does.
    EXPECT_EQ(sourceErrorToastText(english, "auth_failed"), std::nullopt);
    EXPECT_EQ(sourceErrorToastText(english, "SOURCE_NOT_FOUND"), std::nullopt);
    EXPECT_EQ(sourceErrorGenericToastText(english), "Reading this source failed. Try again later.");
    EXPECT_EQ(sourceErrorGenericToastText(french), "La lecture de cette source a échoué. Réessaie plus tard.");
    // The quotation marks around the source's name belong to the translation, so the name must be
    // passed without any.
    EXPECT_EQ(sourceErrorToastTitle(french, "Mon panel"), "Source « Mon panel » indisponible");
    EXPECT_EQ(sourceErrorToastTitle(english, "My panel"), "Source \"My panel\" unavailable");
}

TEST(SourceErrorToasts, ASecondNoticeForTheSameSourceReplacesTheFirst)
{
    FakeClock clock;
    // The scheduler runs on the fake clock, so the notices' lifetime can be stepped through
    // exactly without waiting.
    FakeScheduler scheduler(clock);
    StateContainer container(scheduler);
    AppToastsNotifier& toasts = container.notifier(appToastsSource);

    showSourceErrorToast(toasts, QStringLiteral("TIMEOUT"), "src_1", "Panel");
    showSourceErrorToast(toasts, QStringLiteral("ODD_CODE"), "src_2", "Other");
    // The same source id as the first call, so this notice takes the place of the TIMEOUT one and
    // two remain, not three. The spaces around the code are trimmed before its text is looked up.
    showSourceErrorToast(toasts, QStringLiteral(" AUTH_FAILED "), "src_1", "Panel");
    const std::vector<AppToast> shown = container.read(appToastsSource);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, "source-error:src_1");
    EXPECT_EQ(shown[0].kind, AppNotificationKind::error);
    // A notice is not tied to the language in use when it was raised: the same one gives its title
    // in French and its message in English.
    EXPECT_EQ(shown[0].titleFor(french), "Source « Panel » indisponible");
    EXPECT_EQ(shown[0].messageFor(english), "The server rejected these credentials. Check your username and password.");
    // ODD_CODE has no text of its own, so the generic one is shown instead of nothing.
    EXPECT_EQ(shown[1].messageFor(french), "La lecture de cette source a échoué. Réessaie plus tard.");

    // The notices live for seven seconds: at 6999 ms both are still there, and one more
    // millisecond removes them.
    scheduler.advance(6999ms);
    EXPECT_EQ(container.read(appToastsSource).size(), 2u);
    scheduler.advance(1ms);
    EXPECT_TRUE(container.read(appToastsSource).empty());

    // A failure without any code still raises a notice, with the generic text.
    showSourceErrorToast(toasts, std::nullopt, "src_3", "Third");
    EXPECT_EQ(container.read(appToastsSource).front().messageFor(english),
              "Reading this source failed. Try again later.");
}

TEST(SourceStatusKey, JoinsTheIndexStateAndTheLastError)
{
    SourceRecord record;
    // A fresh record is idle and has no error, but the colon is still written, so the state and
    // the error stay separable.
    EXPECT_EQ(sourceStatusKey(record), "idle:");
    record.indexState = SourceIndexState::error;
    // lastErrorCode counts only while lastIndexError is unset, and it is trimmed. Once AUTH_FAILED
    // is set as the index error below, it takes over from TIMEOUT.
    record.lastErrorCode = " TIMEOUT ";
    EXPECT_EQ(sourceStatusKey(record), "error:TIMEOUT");
    record.lastIndexError = "AUTH_FAILED";
    EXPECT_EQ(sourceStatusKey(record), "error:AUTH_FAILED");
}

TEST(SourceErrorReports, CarryTheFixedTagsAndNoSourceIdentity)
{
    FakeHttpServer collector;
    collector.route("POST", "/api/store", FakeResponse::json(R"({"id":"ok"})"));
    // Reporting is set up for the whole process, so the options must be in place before it is
    // switched on and must be taken back at the end.
    setErrorReportOptions(buildErrorReportOptions(
        PackageInfo{"1.4.0", "57"}, {collector.url("/api/store").toString(), "stable", "", "0"}, "linux"));
    test::waitFor(setCrashReportingEnabled(true));
    ASSERT_TRUE(crashReportingEnabled());
    CrashReportingErrorReporter reporter;

    // The detail text holds everything a report must not carry: the host, the user name, the
    // password and the source id.
    reportSourceError(reporter, "AUTH_FAILED", "HTTP 401 for http://panel.example.net:8080/live/alice/pw/7.ts src_9b",
                      "xtream", "index");
    // Waits until the report has gone out. Switching reporting off or counting requests before
    // that could miss it.
    test::waitFor(crashReportClient().flush());
    // Undoes the process-wide setup before the checks, so a failing ASSERT below can't leave
    // reporting switched on for later tests.
    test::waitFor(setCrashReportingEnabled(false));
    setErrorReportOptions(std::nullopt);

    ASSERT_EQ(collector.requestCount(), 1);
    const QByteArray body = collector.lastRequest().body;
    // The raw body is searched, so a secret is found in whichever field it ended up. The password
    // is looked for as "/pw/" because two bare letters could turn up by chance.
    for (const char* secret : {"alice", "panel.example.net", "src_9b", "/pw/"})
        EXPECT_FALSE(body.contains(secret)) << secret;
    const QJsonObject event = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(event["tags"]["error_origin"].toString(), "source_index");
    EXPECT_EQ(event["tags"]["source_type"].toString(), "xtream");
    EXPECT_EQ(event["tags"]["source_error_code"].toString(), "AUTH_FAILED");
    // The fingerprint is built from the stage, the source type and the code, never from the detail
    // text, so the same failure at different addresses shares these parts.
    EXPECT_EQ(event["fingerprint"].toArray(),
              QJsonArray({"{{ default }}", "source", "index", "xtream", "AUTH_FAILED"}));
    // The host with its port becomes [source-host], the middle of the path shrinks to an ellipsis,
    // and the source id keeps only its prefix. The last path part, 7.ts, stays, so the kind of
    // request can still be recognised.
    EXPECT_EQ(event["exception"]["values"][0]["value"].toString(),
              "Source index failed (xtream, AUTH_FAILED): HTTP 401 for http://[source-host]/\u2026/7.ts src_***");

    // With an empty detail the colon and the space after it are left out as well.
    EXPECT_STREQ(SourceFailureReport("index", "m3u", "TIMEOUT", "").what(), "Source index failed (m3u, TIMEOUT)");
}
