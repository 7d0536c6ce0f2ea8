// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/account_error_text.h"

#include "account/ostrel_api_exception.h"
#include "sources/user_error_text.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Checks the texts shown for account failures and for mistakes in the email forms, mainly in
// English with samples in French. The first test sends each server code through authErrorText,
// codeErrorText and accountErrorText and compares the result with a table, or with userErrorText
// where the table has no text. The second feeds emailFormError inputs that break one rule after
// another.
const OstrelL10n& english = EnglishStrings::instance();
const OstrelL10n& french = FrenchStrings::instance();

// The message and status are the same for each code, so the texts can differ only through the
// code.
std::exception_ptr api(const char* code)
{
    return std::make_exception_ptr(OstrelApiException(QString::fromLatin1(code), QStringLiteral("server words"), 400));
}

TEST(AccountErrorText, EachFlowWordsTheCodesItKnowsAndLeavesTheRestToTheGeneralTexts)
{
    // Needed for the check at the end that the general text is not empty; otherwise two empty
    // strings would count as a match.
    const QString general = userErrorText(english, api("SOMETHING_ELSE")).text;
    struct Case {
        const char* code;
        const char* auth;
        const char* codes;
        const char* account; // none: the general text
    } cases[] = {
        {"CONFLICT", "An account already exists for this email.", "An account already exists for this email.",
         "An account already exists for this email."},
        {"UNAUTHENTICATED", "Invalid credentials.", "Invalid credentials.", "Invalid credentials."},
        {"INVALID_CODE", nullptr, "This code doesn’t match.", nullptr},
        {"CODE_EXPIRED", nullptr, "This code has expired. Send the email again to get a new one.", nullptr},
        {"TOO_MANY_ATTEMPTS", nullptr, "Too many tries. Send the email again to get a new code.", nullptr},
        {"CODE_ALREADY_USED", nullptr, "This code was already used.", nullptr},
        {"VALIDATION_ERROR", "Check the email address and the password (at least 8 characters).",
         "Check the email address and the password (at least 8 characters).", nullptr},
        {"INVALID_ACCOUNT_PASSWORD", nullptr, nullptr, "The account password is invalid."},
        {"SOMETHING_ELSE", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The general text is asked for with the case's own code, as it may differ between codes.
        // INVALID_CODE, for example, has its own words only in the code flow.
        const auto expected = [&](const char* text) {
            return text ? QString::fromUtf8(text) : userErrorText(english, api(c.code)).text;
        };
        EXPECT_EQ(authErrorText(english, api(c.code)), expected(c.auth));
        EXPECT_EQ(codeErrorText(english, api(c.code)), expected(c.codes));
        EXPECT_EQ(accountErrorText(english, api(c.code)), expected(c.account));
    }
    EXPECT_EQ(codeErrorText(french, api("INVALID_CODE")), QStringLiteral("Ce code ne correspond pas."));
    EXPECT_EQ(accountErrorText(french, api("INVALID_ACCOUNT_PASSWORD")),
              QStringLiteral("Le mot de passe du compte est invalide."));
    // An exception that carries no server code gets the general text too.
    EXPECT_EQ(authErrorText(english, std::make_exception_ptr(std::runtime_error("boom"))),
              userErrorText(english, std::make_exception_ptr(std::runtime_error("boom"))).text);
    EXPECT_FALSE(general.isEmpty());
}

TEST(AccountErrorText, TheEmailFormsStopAtTheirFirstFailingCheck)
{
    // An empty optional stands for signing in, where there is no repeated password. The minimum
    // length is not applied then: "pw" passes below.
    const std::optional<QString> signIn;
    EXPECT_EQ(emailFormError(english, QStringLiteral("   "), QStringLiteral("pw"), signIn),
              QStringLiteral("Email and password are required."));
    EXPECT_EQ(emailFormError(french, QStringLiteral("a@b"), QStringLiteral("pw"), signIn),
              QStringLiteral("Entre une adresse email valide."));
    EXPECT_EQ(emailFormError(english, QStringLiteral(" a@b.c "), QStringLiteral("pw"), signIn), std::nullopt);
    // Both entries match but have 5 characters, so the length is what fails. The next case has 11
    // characters and fails on the repetition alone.
    EXPECT_EQ(emailFormError(english, QStringLiteral("a@b.c"), QStringLiteral("short"), QStringLiteral("short")),
              QStringLiteral("Password must be at least 8 characters."));
    EXPECT_EQ(emailFormError(english, QStringLiteral("a@b.c"), QStringLiteral("long enough"), QStringLiteral("other")),
              QStringLiteral("The two passwords do not match."));
    EXPECT_EQ(
        emailFormError(english, QStringLiteral("a@b.c"), QStringLiteral("long enough"), QStringLiteral("long enough")),
        std::nullopt);
}

} // namespace
} // namespace ostrel
