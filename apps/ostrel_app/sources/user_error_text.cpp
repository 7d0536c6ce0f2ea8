// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/user_error_text.h"

#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/redaction.h"
#include "http/http_exception.h"
#include "model/live_errors.h"
#include "sources/source_errors.h"
#include "sources/stremio/addon_validation_error.h"
#include "sync/sync_model.h"

namespace ostrel {

namespace {

// Turns a caught failure into a short message in French or English plus an optional detail built
// from the failure's own text. userErrorText is the widest entry point: it rethrows the exception
// pointer, hands known types to their own mapper, then offers the rest to the connection, source
// module and Stremio mappers in turn. Those three return nullopt to pass a failure on, and the
// generic message ends the chain. Source-related failures meet in sourceVerificationErrorText,
// whichever type carried them. Nothing is stored between calls; language comes from the OstrelL10n
// passed in.
UserErrorText pair(const OstrelL10n& l10n, const char16_t* english, const char16_t* french,
                   std::optional<QString> detail)
{
    return {l10n.isFrench() ? QString::fromUtf16(french) : QString::fromUtf16(english), std::move(detail)};
}

constexpr const char16_t* kGenericEnglish = u"Something went wrong.";
constexpr const char16_t* kGenericFrench = u"Une erreur est survenue.";
// Shared by the INTERNAL_ERROR entry, failed sync steps and Stremio 5xx codes, so a change of
// wording here shows in all three.
constexpr const char16_t* kServerBusyEnglish = u"The server can't handle this request right now.";
constexpr const char16_t* kServerBusyFrench = u"Le serveur ne peut pas traiter cette demande pour le moment.";
// Reached two ways: through the PLAYBACK_CONFLICT server code and through PlaybackConflictError,
// which therefore read the same to the user.
constexpr const char16_t* kOneDeviceEnglish =
    u"Your account is limited to one device at a time. Stop playback on the other device, then try again.";
constexpr const char16_t* kOneDeviceFrench =
    u"Ton compte est limité à un seul appareil à la fois. Arrête la lecture sur l’autre appareil, puis réessaie.";

struct CodeText {
    const char* code;
    const char16_t* english;
    const char16_t* french;
};

// Maps server codes to fixed messages for apiErrorText. Codes are compared whole and
// case-sensitively, and a code without an entry gets the generic message. No code here is also in
// kSourceCodes or starts with HTTP_; an entry that did would be unreachable, because the source
// check runs first.
constexpr CodeText kServerCodeTexts[] = {
    {"UNAUTHENTICATED", u"Invalid credentials.", u"Identifiants invalides."},
    {"FORBIDDEN", u"You don't have access to this.", u"Tu n'as pas accès à ce contenu."},
    {"NOT_FOUND", u"This content no longer exists.", u"Ce contenu n'existe plus."},
    {"CONFLICT", u"This conflicts with something that already exists.",
     u"Cela entre en conflit avec un élément existant."},
    {"VALIDATION_ERROR", u"Some of the information provided is invalid.",
     u"Certaines informations fournies sont invalides."},
    {"RATE_LIMITED", u"Too many attempts. Try again in a moment.", u"Trop de tentatives. Réessaie dans un instant."},
    {"INTERNAL_ERROR", kServerBusyEnglish, kServerBusyFrench},
    {"PLAYBACK_CONFLICT", kOneDeviceEnglish, kOneDeviceFrench},
};

// Server codes that speak of a source: the source's own words fit them better.
constexpr const char* kSourceCodes[] = {
    "AUTH_FAILED",    "ACCOUNT_EXPIRED", "CONNECTION_LIMIT", "LINK_REJECTED", "HOST_NOT_FOUND",   "CERTIFICATE_ERROR",
    "INVALID_SOURCE", "EMPTY_PLAYLIST",  "TIMEOUT",          "NETWORK_ERROR", "INVALID_RESPONSE", "PAYLOAD_TOO_LARGE",
};

// Accepts any code with the HTTP_ prefix, so HTTP_404 and HTTP_503 both pass without being listed.
// Other codes must equal a list entry exactly: HOST_NOT_FOUND is a source code, while plain
// NOT_FOUND is not and goes to the server table.
bool isSourceCode(const QString& code)
{
    if (code.startsWith(QLatin1String("HTTP_")))
        return true;
    for (const char* known : kSourceCodes) {
        if (code == QLatin1String(known))
            return true;
    }
    return false;
}

// Reduces raw text to a detail or to nothing, so an empty string does not come out as a detail.
// Emptiness is tested twice because redaction may itself leave nothing: "   " stops at the first
// test, before redactSecrets is called.
std::optional<QString> detailOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString redacted = redactSecrets(trimmed);
    return redacted.isEmpty() ? std::nullopt : std::optional<QString>(redacted);
}

QString textForm(const std::exception& error) { return QString::fromUtf8(error.what()); }

// Joins the step's message and its cause with a colon: message "push failed" with a cause reading
// "timeout" gives "push failed: timeout". Without a cause the message stands alone.
QString syncStepErrorText(const SyncStepError& error)
{
    QString text = error.message();
    if (error.cause())
        text += QStringLiteral(": ") + errorText(error.cause());
    return text;
}

// The failure's text as details show it; empty for a failure without one.
QString textOf(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null must be handled before the
    // try.
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const SyncStepError& step) {
        // Handlers are tried in order, so this one has to precede std::exception for a sync step
        // to keep the form that includes its cause.
        return syncStepErrorText(step);
    } catch (const std::exception&) {
        return errorText(error);
    } catch (...) {
        return QString();
    }
}

// The app's own failure behind the pointer; none for anything else.
std::optional<AppError> appErrorOf(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const AppError& failure) {
        return failure;
    } catch (...) {
        return std::nullopt;
    }
}

UserErrorText generic(const OstrelL10n& l10n, std::optional<QString> detail)
{
    return pair(l10n, kGenericEnglish, kGenericFrench, std::move(detail));
}

} // namespace

// Null pointers and exceptions not derived from std::exception give empty text in textOf, which
// detailOf turns into nullopt.
std::optional<QString> errorDetail(std::exception_ptr error) { return detailOf(textOf(error)); }

UserErrorText validationErrorText(const OstrelL10n& l10n, const ValidationError& error)
{
    // Computed once up front, since every branch below, including the generic fallback, carries
    // the same detail.
    const std::optional<QString> detail = detailOf(textForm(error));
    // The casts test the object's dynamic type, so subclasses match too. If one of these types is
    // ever derived from another, the derived one must be tested first.
    if (dynamic_cast<const PlaybackConflictError*>(&error))
        return pair(l10n, kOneDeviceEnglish, kOneDeviceFrench, detail);
    if (dynamic_cast<const InvalidCodeError*>(&error))
        return pair(l10n, u"This code isn't valid.", u"Ce code n'est pas valide.", detail);
    if (dynamic_cast<const InvalidPositionError*>(&error))
        return pair(l10n, u"This playback position isn't valid.", u"Cette position de lecture n'est pas valide.",
                    detail);
    if (dynamic_cast<const EmptyValueError*>(&error))
        return pair(l10n, u"This identifier isn't valid.", u"Cet identifiant n'est pas valide.", detail);
    if (dynamic_cast<const InvalidPinError*>(&error))
        return pair(l10n, u"This PIN isn't valid.", u"Ce code PIN n'est pas valide.", detail);
    if (dynamic_cast<const InvalidProfileNameError*>(&error))
        return pair(l10n, u"This profile name isn't valid.", u"Ce nom de profil n'est pas valide.", detail);
    if (dynamic_cast<const WeakPasswordError*>(&error))
        return pair(l10n, u"Password must be at least 8 characters.",
                    u"Le mot de passe doit contenir au moins 8 caractères.", detail);
    if (dynamic_cast<const InvalidEmailError*>(&error))
        return pair(l10n, u"Enter a valid email address.", u"Entre une adresse email valide.", detail);
    return generic(l10n, detail);
}

UserErrorText syncErrorText(const OstrelL10n& l10n, const SyncStepError& error)
{
    const std::optional<QString> detail = detailOf(syncStepErrorText(error));
    // A write that could not be queued never reached the server.
    if (dynamic_cast<const SyncQueueError*>(&error))
        return generic(l10n, detail);
    return pair(l10n, kServerBusyEnglish, kServerBusyFrench, detail);
}

UserErrorText apiErrorText(const OstrelL10n& l10n, const OstrelApiException& error)
{
    const std::optional<QString> detail = detailOf(textForm(error));
    // Only the text is taken from the source mapper; its detail, built from message(), is replaced
    // by the one built from what().
    if (isSourceCode(error.code()))
        return {sourceVerificationErrorText(l10n, error.code(), error.message()).text, detail};
    for (const CodeText& entry : kServerCodeTexts) {
        if (error.code() == QLatin1String(entry.code))
            return pair(l10n, entry.english, entry.french, detail);
    }
    return generic(l10n, detail);
}

// The message serves only to recognise an empty playlist when the code has no text of its own; the
// detail shown comes from what().
UserErrorText sourceErrorText(const OstrelL10n& l10n, const SourceException& error)
{
    const QString code = sourceErrorCode(error);
    return {sourceVerificationErrorText(l10n, code, error.message()).text, detailOf(textForm(error))};
}

UserErrorText sourceVerificationErrorText(const OstrelL10n& l10n, const QString& code,
                                          const std::optional<QString>& message)
{
    const std::optional<QString> detail = detailOf(message.value_or(QString()));
    // A text tied to the code wins. The message is searched only when the code has none, so
    // wording in the message cannot override a known code.
    if (const std::optional<QString> text = sourceErrorToastText(l10n, code))
        return {*text, detail};
    // The search ignores case and covers French and English: "Empty Playlist received" matches. A
    // missing message becomes an empty string, matches neither phrase and falls to the last
    // return.
    const QString lower = detail.value_or(QString()).toLower();
    // The detail is dropped here, as the phrase that would fill it is what selected this message.
    if (lower.contains(QLatin1String("playlist vide")) || lower.contains(QLatin1String("empty playlist")))
        return pair(l10n, u"This playlist doesn't contain anything we can play.",
                    u"Cette playlist ne contient aucun contenu exploitable.", std::nullopt);
    return pair(l10n, u"We couldn't verify this source.", u"Impossible de vérifier cette source.", detail);
}

// Answers only for an HttpException of a listed kind. Null, other types and other kinds return
// nullopt, which lets userErrorText try its next mapper.
std::optional<UserErrorText> connectionErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const HttpException& failure) {
        switch (failure.kind()) {
        case HttpErrorKind::timeout:
        case HttpErrorKind::inactivity:
            return pair(l10n, u"The server took too long to respond.", u"Le serveur a mis trop de temps à répondre.",
                        errorDetail(error));
        case HttpErrorKind::refused:
        case HttpErrorKind::hostNotFound:
        case HttpErrorKind::unreachable:
        case HttpErrorKind::tls:
        case HttpErrorKind::network:
            return pair(l10n, u"We couldn't reach the server. Check your connection.",
                        u"Impossible de joindre le serveur. Vérifie ta connexion.", errorDetail(error));
        // Kinds outside the two groups are not treated as connection trouble and stay open to the
        // later mappers.
        default:
            return std::nullopt;
        }
    } catch (...) {
        return std::nullopt;
    }
}

// Matches AppError codes by exact equality, unlike stremioErrorText, which looks for fragments.
// Several codes share one message because film and series lookups differ in origin but not in what
// the user is told.
std::optional<UserErrorText> sourceModuleErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    const std::optional<AppError> failure = appErrorOf(error);
    if (!failure)
        return std::nullopt;
    const QString& code = failure->code();
    const QString text = failure->text().trimmed();
    if (code == u"SOURCE_TYPE_UNSUPPORTED")
        return pair(l10n, u"The source module does not support this playback yet.",
                    u"Le module de source ne supporte pas encore cette lecture.", text);
    if (code == u"XTREAM_VOD_NOT_FOUND" || code == u"XTREAM_SERIES_NOT_FOUND" || code == u"M3U_MOVIE_NOT_FOUND")
        return pair(l10n, u"No stream was found for this content.", u"Aucun flux n’a été trouvé pour ce contenu.",
                    text);
    if (code == u"XTREAM_EPISODE_NOT_FOUND" || code == u"M3U_EPISODE_NOT_FOUND")
        return pair(l10n, u"No stream was found for this episode.", u"Aucun flux n’a été trouvé pour cet épisode.",
                    text);
    return std::nullopt;
}

std::optional<UserErrorText> stremioErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    const std::optional<AppError> failure = appErrorOf(error);
    if (!failure)
        return std::nullopt;
    const QString& code = failure->code();
    // Filters out unrelated app errors first; past this point a result is guaranteed, since
    // unmatched Stremio codes end in the generic message.
    if (!code.contains(QLatin1String("STREMIO_")))
        return std::nullopt;
    const std::optional<QString> detail = errorDetail(error);
    // Matching a fragment covers a whole status class: STREMIO_LOGIN_HTTP_401 and
    // STREMIO_LOGIN_HTTP_403 both contain STREMIO_LOGIN_HTTP_4. STREMIO_LOGIN_HTTP_503 does not,
    // so it goes on to the _HTTP_5 test and reads as a busy server.
    if (code.contains(QLatin1String("STREMIO_LOGIN_HTTP_4")) || code.contains(QLatin1String("STREMIO_LOGIN_ERROR")) ||
        code.contains(QLatin1String("STREMIO_LOGIN_NO_AUTH_KEY")))
        return pair(l10n, u"Stremio didn't accept this email or password.",
                    u"Stremio n'a pas accepté cet e-mail ou ce mot de passe.", detail);
    if (code.contains(QLatin1String("_HTTP_5")))
        return pair(l10n, kServerBusyEnglish, kServerBusyFrench, detail);
    return generic(l10n, detail);
}

UserErrorText userErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    // The outer try covers the mapping itself. An exception thrown inside one of the inner
    // handlers is not caught by its sibling catch (...) but lands in the outer one, which answers
    // with the generic message and no detail.
    try {
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const ValidationError& failure) {
                return validationErrorText(l10n, failure);
            } catch (const SyncStepError& failure) {
                return syncErrorText(l10n, failure);
            } catch (const OstrelApiException& failure) {
                return apiErrorText(l10n, failure);
            } catch (const SourceException& failure) {
                return sourceErrorText(l10n, failure);
            } catch (const EmptyLiveIndexReplaceException& failure) {
                // No message is passed, so the text depends on the code alone; the detail is then
                // supplied from what().
                return {sourceVerificationErrorText(l10n, failure.code(), std::nullopt).text,
                        detailOf(textForm(failure))};
            } catch (const AddonValidationError& failure) {
                // An add-on's test fails with the source codes (and NO_USABLE_RESOURCE).
                return sourceErrorText(l10n, SourceException(failure.code(), failure.message()));
            } catch (...) {
            }
        }
        // Reached by a null pointer and by types the handlers above do not name. Each mapper
        // returns nullopt for null, so a null error ends as the generic message without a detail.
        if (std::optional<UserErrorText> text = connectionErrorText(l10n, error))
            return *text;
        if (std::optional<UserErrorText> text = sourceModuleErrorText(l10n, error))
            return *text;
        if (std::optional<UserErrorText> text = stremioErrorText(l10n, error))
            return *text;
        return generic(l10n, errorDetail(error));
    } catch (...) {
        return generic(l10n, std::nullopt);
    }
}

} // namespace ostrel
