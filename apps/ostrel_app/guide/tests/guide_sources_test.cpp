// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_sources.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

SourceRecord xtream(QString id, qint64 order, QString base = QStringLiteral("http://panel.test:8080"),
                    QString password = QStringLiteral("p+w&d"))
{
    SourceRecord record;
    record.id = id;
    record.name = QStringLiteral("Panel ") + id;
    record.type = SourceKind::xtream();
    record.isActive = true;
    record.sortOrder = order;
    record.configValues = {{QStringLiteral("baseUrl"), base},
                           {QStringLiteral("username"), QStringLiteral(" me ")},
                           {QStringLiteral("password"), password}};
    return record;
}

SourceRecord m3u(QString id, qint64 order, std::optional<QString> guide)
{
    SourceRecord record;
    record.id = id;
    record.name = QStringLiteral("List ") + id;
    record.type = SourceKind::m3u();
    record.isActive = true;
    record.sortOrder = order;
    record.epgUrl = std::move(guide);
    return record;
}

SourceRecord stremio(QString id)
{
    SourceRecord record;
    record.id = id;
    record.type = SourceKind::stremio();
    return record;
}

GuideLink custom(QString id, QString url, bool enabled = true)
{
    return newCustomGuideLink(std::move(id), std::nullopt, std::move(url), enabled);
}

QStringList idsOf(const std::vector<GuideLink>& links)
{
    QStringList ids;
    for (const GuideLink& link : links)
        ids.append(link.id + (link.enabled ? QString() : QStringLiteral("(off)")));
    return ids;
}

TEST(GuideSourcesTest, sourceGuideAddresses)
{
    struct Case {
        const char* what;
        SourceRecord source;
        std::optional<QString> expected;
    };
    SourceRecord withOwnGuide = xtream("a", 0);
    withOwnGuide.epgUrl = QStringLiteral("  https://guides.test/a.xml.gz ");
    SourceRecord blankGuide = xtream("a", 0);
    blankGuide.epgUrl = QStringLiteral("   ");
    SourceRecord badGuide = xtream("a", 0);
    badGuide.epgUrl = QStringLiteral("http://bad host/%zz");
    const std::vector<Case> cases{
        {"xtream: the panel's xmltv.php, credentials escaped", xtream("a", 0),
         QStringLiteral("http://panel.test:8080/xmltv.php?username=me&password=p%2Bw%26d")},
        {"one trailing slash goes", xtream("a", 0, QStringLiteral("http://panel.test/")),
         QStringLiteral("http://panel.test/xmltv.php?username=me&password=p%2Bw%26d")},
        {"of two trailing slashes one stays", xtream("a", 0, QStringLiteral("http://panel.test//")),
         QStringLiteral("http://panel.test//xmltv.php?username=me&password=p%2Bw%26d")},
        {"xtream without a password", xtream("a", 0, QStringLiteral("http://panel.test"), QStringLiteral(" ")),
         std::nullopt},
        {"a stored guide address wins", withOwnGuide, QStringLiteral("https://guides.test/a.xml.gz")},
        {"a blank guide address counts as none", blankGuide,
         QStringLiteral("http://panel.test:8080/xmltv.php?username=me&password=p%2Bw%26d")},
        {"an unreadable guide address gives none, no fallback", badGuide, std::nullopt},
        {"m3u with its guide", m3u("b", 0, QStringLiteral("http://lists.test/epg.xml")),
         QStringLiteral("http://lists.test/epg.xml")},
        {"m3u without a guide", m3u("b", 0, std::nullopt), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = sourceGuideUrl(c.source);
        EXPECT_EQ(url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt, c.expected) << c.what;
    }
}

TEST(GuideSourcesTest, effectiveLinksFollowStoredOrderAndAppendNewSources)
{
    const SourceRecordList sources{xtream("x2", 2), xtream("x1", 1), m3u("m-no-guide", 0, std::nullopt),
                                   m3u("m", 3, QStringLiteral("http://lists.test/epg.xml")), stremio("s")};
    struct Case {
        const char* what;
        std::optional<std::vector<GuideLink>> stored;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"never stored: every eligible source by sort order", std::nullopt, {"x1", "x2", "m"}},
        {"stored empty: the sources still come, at the end", std::vector<GuideLink>{}, {"x1", "x2", "m"}},
        {"stored order kept, enabled flags kept, missing sources appended",
         std::vector<GuideLink>{newSourceGuideLink("m", false), custom("usr_1", "http://g.test/1.xml"),
                                newSourceGuideLink("x2")},
         {"m(off)", "usr_1", "x2", "x1"}},
        {"repeated ids, gone, ineligible and add-on sources dropped",
         std::vector<GuideLink>{custom("usr_1", "http://g.test/1.xml"), custom("usr_1", "http://g.test/2.xml"),
                                custom("usr_2", "  "), newSourceGuideLink("gone"), newSourceGuideLink("m-no-guide"),
                                newSourceGuideLink("s")},
         {"usr_1", "x1", "x2", "m"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(guideSourceList(sources, c.stored)), c.expected) << c.what;
    // The first of two links with one id is the one kept.
    const std::vector<GuideLink> kept = guideSourceList(sources, cases[3].stored);
    EXPECT_EQ(kept.front().url, QStringLiteral("http://g.test/1.xml"));
}

TEST(GuideSourcesTest, guidesOfTheEnabledLinksInOrder)
{
    const SourceRecordList sources{xtream("x", 0), xtream("nopass", 1, "http://p.test", ""),
                                   m3u("m", 2, QStringLiteral("http://lists.test/epg.xml"))};
    GuideLink labelled = newCustomGuideLink("usr_2", QStringLiteral(" My guide "), "https://g.test/2.xml");
    const std::vector<GuideLink> links{custom("usr_1", "http://g.test/1.xml"),
                                       custom("usr_off", "http://g.test/off.xml", false),
                                       custom("usr_noscheme", "g.test/x.xml"),
                                       newSourceGuideLink("m"),
                                       newSourceGuideLink("nopass"),
                                       newSourceGuideLink("unknown"),
                                       labelled,
                                       newSourceGuideLink("x")};
    const GuideSourceList guides = guidesForSources(links, sources);
    ASSERT_EQ(guides.size(), 4);
    EXPECT_EQ(guides[0], (GuideSource{"usr_1", QUrl("http://g.test/1.xml"), std::nullopt, "g.test"}));
    EXPECT_EQ(guides[1], (GuideSource{"m", QUrl("http://lists.test/epg.xml"), QStringLiteral("m"), "List m"}));
    EXPECT_EQ(guides[2].label, QStringLiteral("My guide"));
    EXPECT_EQ(guides[3].guideId, QStringLiteral("x"));
    EXPECT_EQ(guides[3].url.host(), QStringLiteral("panel.test"));
}

TEST(GuideSourcesTest, addGuideDialogAcceptsOnlyFullWebAddresses)
{
    struct Case {
        QString address;
        QString name;
        std::optional<QString> label; // none: refused
    };
    const std::vector<Case> cases{
        {" https://guides.test/epg.xml ", "", QStringLiteral("guides.test")},
        {"HTTP://Guides.test/epg.xml", " Mine ", QStringLiteral("Mine")},
        {"ftp://guides.test/epg.xml", "", std::nullopt},
        {"https:///epg.xml", "", std::nullopt},
        {"guides.test/epg.xml", "", std::nullopt},
        {"   ", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<GuideLink> link = addGuideLink(c.address, c.name, Micros(1700000000123456));
        ASSERT_EQ(link.has_value(), c.label.has_value()) << c.address.toStdString();
        if (!link)
            continue;
        EXPECT_EQ(link->id, QStringLiteral("usr_1700000000123456"));
        EXPECT_EQ(link->kind, EpgGuideKind::custom);
        EXPECT_EQ(link->url, c.address.trimmed());
        EXPECT_EQ(link->label, c.label);
    }
    EXPECT_EQ(guideAddressRefusedText(l10nForLanguage(OstrelLocale::en)),
              QStringLiteral("Enter a full address starting with http:// or https://"));
}

} // namespace
} // namespace ostrel
