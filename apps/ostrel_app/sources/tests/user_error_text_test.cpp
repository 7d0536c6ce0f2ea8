// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/user_error_text.h"

#include "http/http_exception.h"
#include "model/live_errors.h"
#include "sources/source_module.h"
#include "sync/sync_model.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <stdexcept>

using namespace ostrel;

namespace {

// Pins the words shown to the user, in English and French, for the failures the app can meet, and
// the technical detail that goes with some of them. The tests list their failures in tables of
// Case rows and hand them to expectTexts, which compares the text in both languages; details are
// compared one by one after the tables. This helper wraps an error in an exception_ptr under its
// exact type, so the code under test can tell the types apart when it rethrows it.
template <typename E> std::exception_ptr failure(E error) { return std::make_exception_ptr(std::move(error)); }

// A plain failure of the app whose code is its text.
AppError plain(const char* code) { return AppError(QString::fromLatin1(code), QString::fromLatin1(code)); }

const OstrelL10n& english = EnglishStrings::instance();
const OstrelL10n& french = FrenchStrings::instance();

// One failure and its expected words. The error may be null, which stands for no exception at all.
struct Case {
    const char* name;
    std::exception_ptr error;
    // UTF-16 literals keep the accents and curly apostrophes of the expected words intact;
    // fromUtf16 reads them up to the terminating zero.
    const char16_t* english;
    const char16_t* french;
};

// Compares the text and leaves out the detail. The row's name is added to the message, and a
// mismatch doesn't stop the remaining rows.
void expectTexts(const Case& c)
{
    EXPECT_EQ(userErrorText(english, c.error).text, QString::fromUtf16(c.english)) << c.name;
    EXPECT_EQ(userErrorText(french, c.error).text, QString::fromUtf16(c.french)) << c.name;
}

} // namespace

// The words follow the type of the error, not its message: "code must be 6 digits" is written for
// developers, and the user reads that the code isn't valid.
TEST(UserErrorText, ValidationErrorsHaveTheirOwnWords)
{
    const Case cases[] = {
        {"conflict", failure(PlaybackConflictError("PLAYBACK_CONFLICT", QString("Salon"))),
         u"Your account is limited to one device at a time. Stop playback on the other device, then try again.",
         u"Ton compte est limité à un seul appareil à la fois. Arrête la lecture sur l’autre appareil, puis réessaie."},
        {"code", failure(InvalidCodeError("code must be 6 digits")), u"This code isn't valid.",
         u"Ce code n'est pas valide."},
        {"position", failure(InvalidPositionError("position is negative")), u"This playback position isn't valid.",
         u"Cette position de lecture n'est pas valide."},
        {"empty", failure(EmptyValueError("lease id is empty")), u"This identifier isn't valid.",
         u"Cet identifiant n'est pas valide."},
        {"pin", failure(InvalidPinError("pin must be 4 digits")), u"This PIN isn't valid.",
         u"Ce code PIN n'est pas valide."},
        {"profile", failure(InvalidProfileNameError("profile name exceeds 32 characters")),
         u"This profile name isn't valid.", u"Ce nom de profil n'est pas valide."},
        {"password", failure(WeakPasswordError("password must be at least 8 characters")),
         u"Password must be at least 8 characters.", u"Le mot de passe doit contenir au moins 8 caractères."},
        {"email", failure(InvalidEmailError("invalid email")), u"Enter a valid email address.",
         u"Entre une adresse email valide."},
    };
    for (const Case& c : cases)
        expectTexts(c);
    // The developer's message isn't lost: it is passed on as the detail.
    EXPECT_EQ(userErrorText(english, failure(InvalidPinError("pin must be 4 digits"))).detail, "pin must be 4 digits");
}

TEST(UserErrorText, ServerCodesHaveTheirOwnWords)
{
    // The message and the status 400 are the same for all codes made here, so the code alone can
    // account for the different words. INTERNAL_ERROR, for instance, gets the server-trouble words
    // despite the 400. Codes are matched exactly: "rate_limited" in lower case is unknown and gets
    // the general words.
    const auto api = [](const char* code) { return failure(OstrelApiException(code, "server says no", 400)); };
    const Case cases[] = {
        {"unauthenticated", api("UNAUTHENTICATED"), u"Invalid credentials.", u"Identifiants invalides."},
        {"forbidden", api("FORBIDDEN"), u"You don't have access to this.", u"Tu n'as pas accès à ce contenu."},
        {"not found", api("NOT_FOUND"), u"This content no longer exists.", u"Ce contenu n'existe plus."},
        {"conflict", api("CONFLICT"), u"This conflicts with something that already exists.",
         u"Cela entre en conflit avec un élément existant."},
        {"validation", api("VALIDATION_ERROR"), u"Some of the information provided is invalid.",
         u"Certaines informations fournies sont invalides."},
        {"rate", api("RATE_LIMITED"), u"Too many attempts. Try again in a moment.",
         u"Trop de tentatives. Réessaie dans un instant."},
        {"internal", api("INTERNAL_ERROR"), u"The server can't handle this request right now.",
         u"Le serveur ne peut pas traiter cette demande pour le moment."},
        {"playback", api("PLAYBACK_CONFLICT"),
         u"Your account is limited to one device at a time. Stop playback on the other device, then try again.",
         u"Ton compte est limité à un seul appareil à la fois. Arrête la lecture sur l’autre appareil, puis réessaie."},
        {"unknown", api("TEAPOT"), u"Something went wrong.", u"Une erreur est survenue."},
        {"lower case", api("rate_limited"), u"Something went wrong.", u"Une erreur est survenue."},
        // Codes that speak of a source take the source's words.
        {"http", failure(OstrelApiException("HTTP_503", "Service Unavailable", 503)),
         u"The server refused the request. Check the address, then try again.",
         u"Le serveur a refusé la demande. Vérifie l'adresse, puis réessaie."},
        {"source code", api("CONNECTION_LIMIT"),
         u"Your provider is refusing another connection. Stop playback on your other devices, then try again in a "
         u"minute.",
         u"Ton fournisseur refuse une connexion de plus. Arrête la lecture sur tes autres appareils, puis réessaie "
         u"dans une minute."},
    };
    for (const Case& c : cases)
        expectTexts(c);

    // The detail has the form "Type(code, message)" with secrets masked. The mask covers the value
    // up to the next space, so "token=abc123 down" becomes "token=*** down". The next check has
    // nothing to mask and shows that the message otherwise stays whole and that the status 418
    // isn't added.
    const UserErrorText http =
        userErrorText(english, failure(OstrelApiException("HTTP_503", "token=abc123 down", 503)));
    EXPECT_EQ(http.detail, "OstrelApiException(HTTP_503, token=*** down)");
    EXPECT_EQ(userErrorText(english, failure(OstrelApiException("TEAPOT", "short and stout", 418))).detail,
              "OstrelApiException(TEAPOT, short and stout)");
}

TEST(UserErrorText, SourceErrorsUseTheirCode)
{
    // Some statuses have words of their own: 458 speaks of the connection limit and 401 of the
    // credentials, while 418 falls back to the refused request. A source code without words of its
    // own, such as SOURCE_NOT_FOUND, ends in "couldn't verify this source".
    const Case cases[] = {
        {"m3u-style 458", failure(SourceHttpStatusException(458)),
         u"Your provider is refusing another connection. Stop playback on your other devices, then try again in a "
         u"minute.",
         u"Ton fournisseur refuse une connexion de plus. Arrête la lecture sur tes autres appareils, puis réessaie "
         u"dans une minute."},
        {"418", failure(SourceHttpStatusException(418)),
         u"The server refused the request. Check the address, then try again.",
         u"Le serveur a refusé la demande. Vérifie l'adresse, puis réessaie."},
        {"401", failure(SourceHttpStatusException(401)),
         u"The server rejected these credentials. Check your username and password.",
         u"Identifiants refusés par le serveur. Vérifie ton nom d'utilisateur et ton mot de passe."},
        {"no text, empty playlist", failure(SourceException("M3U_PARSE", "Empty playlist")),
         u"This playlist doesn't contain anything we can play.",
         u"Cette playlist ne contient aucun contenu exploitable."},
        {"no text", failure(SourceException("SOURCE_NOT_FOUND", "gone")), u"We couldn't verify this source.",
         u"Impossible de vérifier cette source."},
        {"empty live index", failure(EmptyLiveIndexReplaceException("src", 3)),
         u"This source sent no channels, so the channels you already had were kept.",
         u"Cette source n'a envoyé aucune chaîne : les chaînes que tu avais sont conservées."},
    };
    for (const Case& c : cases)
        expectTexts(c);
    // The user name is masked like a password, and the words after it are kept.
    EXPECT_EQ(userErrorText(english, failure(SourceException("AUTH_FAILED", "user=bob refused"))).detail,
              "SourceException(AUTH_FAILED): user=*** refused");
}

// Whole results are compared here, so an unexpected detail fails as well as a wrong text.
TEST(UserErrorText, SourceVerificationTexts)
{
    // The code is unknown, so the message decides. " Playlist vide " is recognised despite the
    // spaces around it and although the texts are English, and since it is fully explained no
    // detail remains.
    EXPECT_EQ(sourceVerificationErrorText(english, "ODD", QString(" Playlist vide ")),
              (UserErrorText{"This playlist doesn't contain anything we can play.", std::nullopt}));
    // Neither the code nor the message is recognised, so the general words are shown and the
    // message is kept as the detail, with the password masked.
    EXPECT_EQ(sourceVerificationErrorText(french, "ODD", QString("password=x failed")),
              (UserErrorText{"Impossible de vérifier cette source.", QString("password=*** failed")}));
    // A known code is enough without a message, and then there is no detail to show.
    EXPECT_EQ(sourceVerificationErrorText(english, "TIMEOUT", std::nullopt),
              (UserErrorText{"This source took too long to respond. Try again in a moment.", std::nullopt}));
}

// Covers the failures told by their kind, by their code or by their type, and the ones about which
// nothing is known.
TEST(UserErrorText, TransportModuleStremioAndSyncFailures)
{
    // A timeout and a stalled transfer share one text, as do a refused connection and an unknown
    // host. The Stremio codes carry an HTTP status at their end: 401 at login means refused
    // credentials, 502 means server trouble. For sync errors the type decides, so a SyncStepError
    // named like the queue's failure still gets the server's words, while SyncQueueError gets the
    // general ones. The last rows check that an int thrown as an exception and a null pointer,
    // which can't be rethrown, still give a text.
    const Case cases[] = {
        {"timeout", failure(HttpException(HttpErrorKind::timeout, "no answer in 15000 ms")),
         u"The server took too long to respond.", u"Le serveur a mis trop de temps à répondre."},
        {"stalled", failure(HttpException(HttpErrorKind::inactivity, "nothing for 30 s")),
         u"The server took too long to respond.", u"Le serveur a mis trop de temps à répondre."},
        {"refused", failure(HttpException(HttpErrorKind::refused, "connection refused")),
         u"We couldn't reach the server. Check your connection.",
         u"Impossible de joindre le serveur. Vérifie ta connexion."},
        {"dns", failure(HttpException(HttpErrorKind::hostNotFound, "host not found")),
         u"We couldn't reach the server. Check your connection.",
         u"Impossible de joindre le serveur. Vérifie ta connexion."},
        {"no module for the kind", failure(unsupportedBySourceModule()),
         u"The source module does not support this playback yet.",
         u"Le module de source ne supporte pas encore cette lecture."},
        {"vod", failure(plain("XTREAM_VOD_NOT_FOUND")), u"No stream was found for this content.",
         u"Aucun flux n’a été trouvé pour ce contenu."},
        {"episode", failure(plain("M3U_EPISODE_NOT_FOUND")), u"No stream was found for this episode.",
         u"Aucun flux n’a été trouvé pour cet épisode."},
        // Only the app's own failures are told by their code; a foreign text is never read.
        {"foreign text naming a code", failure(std::runtime_error("SOURCE_TYPE_UNSUPPORTED")), u"Something went wrong.",
         u"Une erreur est survenue."},
        {"stremio login", failure(plain("STREMIO_LOGIN_HTTP_401")), u"Stremio didn't accept this email or password.",
         u"Stremio n'a pas accepté cet e-mail ou ce mot de passe."},
        {"stremio 5xx", failure(plain("STREMIO_ADDON_HTTP_502")), u"The server can't handle this request right now.",
         u"Le serveur ne peut pas traiter cette demande pour le moment."},
        {"stremio other", failure(plain("STREMIO_MODULE_UNAVAILABLE")), u"Something went wrong.",
         u"Une erreur est survenue."},
        {"sync pull", failure(SyncStepError(kSyncPullFailed, failure(std::runtime_error("HTTP 500")))),
         u"The server can't handle this request right now.",
         u"Le serveur ne peut pas traiter cette demande pour le moment."},
        {"sync queue", failure(SyncQueueError()), u"Something went wrong.", u"Une erreur est survenue."},
        {"sync step named as the queue's", failure(SyncStepError(kCouldNotQueueSyncOp)),
         u"The server can't handle this request right now.",
         u"Le serveur ne peut pas traiter cette demande pour le moment."},
        {"other", failure(std::logic_error("vector::_M_range_check")), u"Something went wrong.",
         u"Une erreur est survenue."},
        {"not a std exception", failure(7), u"Something went wrong.", u"Une erreur est survenue."},
        {"none", nullptr, u"Something went wrong.", u"Une erreur est survenue."},
    };
    for (const Case& c : cases)
        expectTexts(c);

    // A failure of the app has its bare code as the detail, without a type name around it.
    EXPECT_EQ(userErrorText(english, failure(plain("M3U_EPISODE_NOT_FOUND"))).detail, "M3U_EPISODE_NOT_FOUND");
    EXPECT_EQ(userErrorText(english, failure(unsupportedBySourceModule())).detail, "SOURCE_TYPE_UNSUPPORTED");
    // The failed step and its cause are joined, so the detail tells what was being done as well as
    // what went wrong.
    EXPECT_EQ(
        userErrorText(english, failure(SyncStepError(kSyncPushFailed, failure(std::runtime_error("boom"))))).detail,
        "sync push failed: boom");
    // Our texts are shown as they are: nothing named "...Exception: " loses a piece.
    EXPECT_EQ(userErrorText(english, failure(EmptyLiveIndexReplaceException("src", 3))).detail,
              "EmptyLiveIndexReplaceException: refused to replace 3 existing channels of source \"src\" with an empty "
              "live index.");
    // A message of nothing but spaces counts as no message: the detail is absent, not blank.
    EXPECT_EQ(userErrorText(english, failure(std::runtime_error("   "))),
              (UserErrorText{"Something went wrong.", std::nullopt}));
    // The outer spaces are trimmed and the whole header value is masked. Stopping at the first
    // space, as for "token=", would hide the word "Bearer" and leave the token itself visible.
    EXPECT_EQ(userErrorText(english, failure(std::runtime_error(" Authorization: Bearer abc.def "))).detail,
              "Authorization: ***");
}
