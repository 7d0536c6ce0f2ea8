// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/report_scrub.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ostrel;

// Feeds made-up credentials, addresses and ids through the report scrubbers and checks what comes
// back. Each test builds its own input, passes it to one scrub function and shares no state with
// the others. Where the masked form is fixed the whole value is compared; elsewhere it is enough
// that the secret text is gone.
TEST(ReportScrub, BreadcrumbsLoseQueriesAndCredentials)
{
    CrashReportBreadcrumb breadcrumb;
    breadcrumb.message = "GET http://203.0.113.9/get.php?username=alice&password=pw failed for alice@example.com";
    breadcrumb.data = {{"url", "https://tmdb.org/live/alice/pw/1.ts"},
                       {"http.query", "username=alice&password=pw"},
                       {"http.fragment", "x"},
                       {"headers", QVariantMap{{"note", "token=abc"}}},
                       {"attempt", 2}};
    const CrashReportBreadcrumb scrubbed = scrubBreadcrumb(breadcrumb);
    // Comparing the whole key list proves that both http.query and http.fragment are dropped, not
    // blanked, and that nothing else is lost.
    EXPECT_EQ(scrubbed.data.keys(), QStringList({"attempt", "headers", "url"}));
    // An allowed host keeps its path, credentials masked.
    EXPECT_TRUE(scrubbed.data["url"].toString().startsWith("https://tmdb.org/live/***/***/"));
    EXPECT_TRUE(scrubbed.data["url"].toString().endsWith("/1.ts"));
    EXPECT_EQ(scrubbed.data["attempt"].toInt(), 2);
    // Scrubbing reaches into nested maps: the key and the "token=" label stay, the value after it
    // goes.
    EXPECT_EQ(scrubbed.data["headers"].toMap()["note"].toString(), "token=[Filtered]");
    EXPECT_FALSE(scrubbed.message.contains("alice"));
    EXPECT_FALSE(scrubbed.message.contains("203.0.113.9"));
    EXPECT_FALSE(scrubbed.message.contains("pw"));
}

TEST(ReportScrub, HeadersOnTheDenyListAreDroppedWhateverTheirCase)
{
    QList<QPair<QString, QString>> headers;
    // Upper-casing each name makes a case-sensitive lookup fail here for names the list holds in
    // another case.
    for (const QString& name : kDeniedReportHeaders)
        headers.append({name.toUpper(), "secret"});
    headers.append(qMakePair(QString("Proxy-Authorization"), QString("Basic abc")));
    headers.append(qMakePair(QString("User-Agent"), QString("Ostrel/1.4.0+57 (linux)")));
    EXPECT_EQ(scrubHeaders(headers), (QList<QPair<QString, QString>>{{"User-Agent", "Ostrel/1.4.0+57 (linux)"}}));
}

TEST(ReportScrub, EventsHaveEveryTextScrubbed)
{
    CrashReportEvent event;
    event.tags = {{"host", "host: panel.example.net"}};
    // The first entry has to come through untouched, while the id after src_ is masked.
    event.fingerprint = {"{{ default }}", "src_abc"};
    // The second field is the value that gets scrubbed; the fourth is the stack frames, which must
    // survive.
    event.exceptions.append({"ostrel::SourceException", "SourceException(AUTH_FAILED): user=alice", {}, {"f"}, {}, {}});
    event.contexts.insert("extra", {{"address", "rtmp://10.0.0.2/x"}});
    const CrashReportEvent scrubbed = scrubEvent(event);
    EXPECT_EQ(scrubbed.tags["host"], "host: [source-host]");
    EXPECT_EQ(scrubbed.fingerprint, QStringList({"{{ default }}", "src_***"}));
    EXPECT_EQ(scrubbed.exceptions[0].value, "SourceException(AUTH_FAILED): user=***");
    EXPECT_EQ(scrubbed.exceptions[0].stackFrames, QStringList({"f"}));
    EXPECT_FALSE(scrubbed.contexts["extra"]["address"].toString().contains("10.0.0.2"));
}

TEST(ReportScrub, RouteNamesAreTrimmedAndScrubbed)
{
    // A name of blanks alone comes back as it was, not trimmed to an empty string.
    EXPECT_EQ(scrubRouteName(ReportRouteSettings{QStringLiteral("  ")})->name, QStringLiteral("  "));
    // A missing route stays missing, and a route without a name gets none.
    EXPECT_FALSE(scrubRouteName(std::nullopt));
    EXPECT_FALSE(scrubRouteName(ReportRouteSettings{})->name);
    EXPECT_EQ(scrubRouteName(ReportRouteSettings{QStringLiteral(" /settings/sources/src_4f2a ")})->name,
              QStringLiteral("/settings/sources/src_***"));
}
