// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/account_error_text.h"

#include "account/account_inputs.h"
#include "account/ostrel_api_exception.h"
#include "sources/user_error_text.h"

namespace ostrel {

namespace {

// Turns a failed account request into a sentence for the user. The public error functions get the
// server's code out of the exception with apiCodeOf and try the code tables that suit their
// screen, taking the first text found. A code that none of those tables knows, or an exception
// that is not an OstrelApiException, goes to userErrorText through fallback(). emailFormError
// stands apart: it judges the typed fields and needs no exception.
std::optional<QString> apiCodeOf(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null leaves here and ends in the
    // fallback text.
    if (!error)
        return std::nullopt;
    try {
        // An exception_ptr can't be inspected in place; it is thrown again to be sorted by type,
        // and both handlers keep it from leaving this function.
        std::rethrow_exception(error);
    } catch (const OstrelApiException& api) {
        return api.code();
    } catch (...) {
        return std::nullopt;
    }
}

// The texts the sign-in flows share, by code.
std::optional<QString> sharedText(const OstrelL10n& l10n, const QString& code)
{
    if (code == u"CONFLICT")
        return l10n.text(QStringLiteral("An account already exists for this email."),
                         QStringLiteral("Un compte existe déjà avec cet email."));
    if (code == u"RATE_LIMITED")
        return l10n.text(QStringLiteral("Too many attempts. Try again in a moment."),
                         QStringLiteral("Trop de tentatives. Réessaie dans un instant."));
    if (code == u"UNAUTHENTICATED")
        return l10n.text(QStringLiteral("Invalid credentials."), QStringLiteral("Identifiants invalides."));
    if (code == u"INTERNAL_ERROR")
        return l10n.text(QStringLiteral("The server cannot process this request right now."),
                         QStringLiteral("Le serveur ne peut pas traiter cette demande pour le moment."));
    return std::nullopt;
}

// Separate from sharedText because accountErrorText must not use it: the text speaks of an email
// and a password, which an account or profile edit may not have asked for.
std::optional<QString> validationText(const OstrelL10n& l10n, const QString& code)
{
    if (code == u"VALIDATION_ERROR")
        return l10n.text(QStringLiteral("Check the email address and the password (at least 8 characters)."),
                         QStringLiteral("Vérifie l’adresse e-mail et le mot de passe (8 caractères minimum)."));
    return std::nullopt;
}

// Only codeErrorText consults this table. An INVALID_CODE that reaches authErrorText matches
// neither of its tables and gets the fallback text.
std::optional<QString> codeText(const OstrelL10n& l10n, const QString& code)
{
    if (code == u"INVALID_CODE")
        return l10n.text(QStringLiteral("This code doesn’t match."), QStringLiteral("Ce code ne correspond pas."));
    if (code == u"CODE_EXPIRED")
        return l10n.text(QStringLiteral("This code has expired. Send the email again to get a new one."),
                         QStringLiteral("Ce code a expiré. Renvoie l’e-mail pour en recevoir un nouveau."));
    if (code == u"TOO_MANY_ATTEMPTS")
        return l10n.text(QStringLiteral("Too many tries. Send the email again to get a new code."),
                         QStringLiteral("Trop d’essais. Renvoie l’e-mail pour recevoir un nouveau code."));
    if (code == u"CODE_ALREADY_USED")
        return l10n.text(QStringLiteral("This code was already used."), QStringLiteral("Ce code a déjà servi."));
    return std::nullopt;
}

// Takes the exception rather than the code, so errors that carry no code can be worded too.
QString fallback(const OstrelL10n& l10n, std::exception_ptr error)
{
    return userErrorText(l10n, std::move(error)).text;
}

} // namespace

QString authErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    if (const std::optional<QString> code = apiCodeOf(error)) {
        if (std::optional<QString> text = sharedText(l10n, *code))
            return *text;
        if (std::optional<QString> text = validationText(l10n, *code))
            return *text;
    }
    // The exception is moved only here, after apiCodeOf has read it by reference.
    return fallback(l10n, std::move(error));
}

QString codeErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    // The three tables have no code in common, so their order does not affect the text; a code
    // added to two of them would make it matter.
    if (const std::optional<QString> code = apiCodeOf(error)) {
        if (std::optional<QString> text = codeText(l10n, *code))
            return *text;
        if (std::optional<QString> text = sharedText(l10n, *code))
            return *text;
        if (std::optional<QString> text = validationText(l10n, *code))
            return *text;
    }
    return fallback(l10n, std::move(error));
}

QString accountErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    if (const std::optional<QString> code = apiCodeOf(error)) {
        // This code is in none of the tables, so without this test a wrong account password would
        // get the general text.
        if (*code == u"INVALID_ACCOUNT_PASSWORD")
            return l10n.text(QStringLiteral("The account password is invalid."),
                             QStringLiteral("Le mot de passe du compte est invalide."));
        if (std::optional<QString> text = sharedText(l10n, *code))
            return *text;
    }
    return fallback(l10n, std::move(error));
}

std::optional<QString> emailFormError(const OstrelL10n& l10n, const QString& email, const QString& password,
                                      const std::optional<QString>& signUpConfirmation)
{
    // An address of spaces alone trims to nothing and counts as missing, while a password of
    // spaces counts as filled.
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty() || password.isEmpty())
        return l10n.text(QStringLiteral("Email and password are required."),
                         QStringLiteral("Email et mot de passe sont requis."));
    if (!isLooseEmail(trimmed))
        return l10n.text(QStringLiteral("Enter a valid email address."),
                         QStringLiteral("Entre une adresse email valide."));
    // No confirmation means a sign-in. The length rule is then skipped, so a 5-character password
    // is left for the server to judge.
    if (!signUpConfirmation)
        return std::nullopt;
    if (!isLongEnoughPassword(password))
        return l10n.text(QStringLiteral("Password must be at least 8 characters."),
                         QStringLiteral("Le mot de passe doit contenir au moins 8 caractères."));
    // Reached only by a password that is long enough: "abc" confirmed as "abd" is told about its
    // length, not the mismatch.
    if (password != *signUpConfirmation)
        return l10n.text(QStringLiteral("The two passwords do not match."),
                         QStringLiteral("Les deux mots de passe ne correspondent pas."));
    return std::nullopt;
}

} // namespace ostrel
