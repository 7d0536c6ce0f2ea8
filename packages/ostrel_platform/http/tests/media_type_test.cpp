// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/media_type.h"

#include <gtest/gtest.h>

using namespace ostrel;

// Runs a table of header values through MediaType::parse and compares the essence and the charset
// parameter with what each row expects, then checks isJson, type and subtype on single values.
TEST(MediaType, ParsesEssenceAndParameters)
{
    struct Case {
        QByteArray header;
        QByteArray essence;
        QByteArray charset;
    };
    // A malformed essence, such as one with no slash, no type or a space inside, must come back
    // empty, while a parameter without a value leaves the essence intact.
    const Case cases[] = {
        {"application/json", "application/json", ""},
        {"Application/JSON; Charset=UTF-8", "application/json", "UTF-8"},
        {"text/html;charset=\"iso-8859-1\"", "text/html", "iso-8859-1"},
        {"text/plain; format=flowed; charset=utf-8 ", "text/plain", "utf-8"},
        {"application/vnd.api+json", "application/vnd.api+json", ""},
        {"text/xml; charset=\"a\\\"b\"", "text/xml", "a\"b"},
        {"", "", ""},
        {"json", "", ""},
        {"/json", "", ""},
        {"text/ plain", "", ""},
        {"text/plain; charset", "text/plain", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        const MediaType type = MediaType::parse(c.header);
        EXPECT_EQ(type.essence, c.essence);
        EXPECT_EQ(type.parameter("charset"), c.charset);
        // Parameter names match in either case, but the value keeps its own: "UTF-8" is not
        // lowered as the essence is.
        EXPECT_EQ(type.parameter("CHARSET"), c.charset);
    }
    const MediaType json = MediaType::parse("application/problem+json");
    EXPECT_TRUE(json.isJson());
    EXPECT_EQ(json.type(), "application");
    EXPECT_EQ(json.subtype(), "problem+json");
    EXPECT_FALSE(MediaType::parse("text/html").isJson());
}
