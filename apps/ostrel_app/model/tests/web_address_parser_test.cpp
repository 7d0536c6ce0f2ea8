// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/web_address_parser.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <QUrl>

using namespace ostrel;

namespace {

void expectSameAsWholeParse(WebAddressParser& parser, const QString& text)
{
    const QUrl expected(text, QUrl::TolerantMode);
    const QUrl actual = parser.parse(text);
    EXPECT_EQ(actual, expected) << text.toStdString();
    EXPECT_EQ(actual.isValid(), expected.isValid()) << text.toStdString();
    EXPECT_EQ(actual.toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded)) << text.toStdString();
    EXPECT_EQ(actual.host(), expected.host()) << text.toStdString();
    EXPECT_EQ(actual.port(), expected.port()) << text.toStdString();
    EXPECT_EQ(actual.path(), expected.path()) << text.toStdString();
}

} // namespace

// Each address in turn through one parser, so that every case also follows another with a
// different or the same host.
TEST(WebAddressParser, ReadsEveryAddressAsTheWholeParseDoes)
{
    const char16_t* const cases[] = {
        u"http://127.0.0.1:8080/live/user/pass/1.ts",
        u"http://127.0.0.1:8080/live/user/pass/2.ts",
        u"http://127.0.0.1:8080/live/us%20er/p%2Fss/3.ts",
        u"HTTP://Panel.Example.COM/logos/a b.png",
        u"https://panel.example.com:443/logos/%zz%41.png",
        u"https://user:secret@panel.example.com/x/é/ü.png",
        u"http://[::1]:9000/a/b",
        u"http://[::1/a",
        u"http://bad host/a",
        u"http://exa%41mple.com/a",
        u"http://münchen.example/straße.png",
        u"http://xn--mnchen-3ya.example/a",
        u"http://host:notaport/a",
        u"http://host:99999/a",
        u"http://host/a?b=c",
        u"http://host/a#frag",
        u"http://host",
        u"http:///a",
        u"http://host//double//slash",
        u"https://host/a/../b/./c",
        u"ftp://host/a",
        u"rtmp://host/live/stream",
        u"relative/path.png",
        u"",
        u"http://host/\u0000nul",
        u"http://host/a%",
        u"http://host/[brackets]/{braces}|pipe^caret`tick",
    };
    WebAddressParser parser;
    for (const char16_t* text : cases)
        expectSameAsWholeParse(parser, QString::fromUtf16(text));
    // Again in reverse, so that each host is met after another one.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it)
        expectSameAsWholeParse(parser, QString::fromUtf16(*it));
}

// Random addresses over a few hosts, with the characters that change how an address is read.
TEST(WebAddressParser, RandomAddressesReadAsTheWholeParseDoes)
{
    const char16_t* const prefixes[] = {u"http://127.0.0.1:8080", u"https://Host.Example", u"http://h%41st",
                                        u"http://[::1]",          u"http://u:p@h:1",       u"https://bücher.example"};
    const char16_t alphabet[] = u"aZ09/%%.-_~:@!$&'()*+,;= \"<>[]\\^`{|}éü€\u00a0\U0001F600";
    QRandomGenerator random(20270102);
    WebAddressParser parser;
    for (int round = 0; round < 20000; ++round) {
        QString text = QString::fromUtf16(prefixes[random.bounded(int(std::size(prefixes)))]);
        text += QLatin1Char('/');
        const int length = random.bounded(12);
        const int letters = int(std::size(alphabet)) - 1;
        for (int i = 0; i < length; ++i)
            text += QChar(alphabet[random.bounded(letters)]);
        expectSameAsWholeParse(parser, text);
        if (HasFailure())
            return;
    }
}
