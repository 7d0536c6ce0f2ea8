// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/service_address.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Plain HTTP only to this machine: a token sent to any other host would cross a network in clear.
TEST(ServiceAddress, AcceptsHttpsAnywhereAndHttpOnlyOnThisMachine)
{
    struct Case {
        const char* text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"https://api.example.test", QStringLiteral("https://api.example.test")},
        {" https://api.example.test:8443/ ", QStringLiteral("https://api.example.test:8443")},
        {"http://127.0.0.1:8791", QStringLiteral("http://127.0.0.1:8791")},
        {"http://localhost:8791/", QStringLiteral("http://localhost:8791")},
        {"http://[::1]:8791", QStringLiteral("http://[::1]:8791")},
        {"http://127.0.0.2:8791", QStringLiteral("http://127.0.0.2:8791")},
        {"http://192.168.1.20:8791", std::nullopt},
        {"http://api.example.test", std::nullopt},
        {"http://127.0.0.1.example.test", std::nullopt},
        {"ftp://127.0.0.1", std::nullopt},
        {"https://user:pass@api.example.test", std::nullopt},
        {"https://api.example.test/?next=1", std::nullopt},
        {"127.0.0.1:8791", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptedServiceAddress(QString::fromLatin1(c.text)), c.expected) << c.text;
}

} // namespace
