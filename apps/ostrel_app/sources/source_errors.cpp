// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_errors.h"

#include "core/app_error_reporter.h"
#include "core/redaction.h"
#include "http/http_exception.h"
#include "model/live_errors.h"
#include "sources/source_record.h"

#include <typeinfo>
#include <variant>

namespace ostrel {

namespace {

// Turns a failure met while reading a source into a code string, and such codes into notice texts
// or error reports. Exceptions enter through sourceErrorCode, which sorts them by type; the M3U
// variant then rewrites two of its results. The code joins the two halves: sourceErrorToastText
// looks it up in kToastTexts, with one shared text for unlisted codes starting with HTTP_, and
// showSourceErrorToast uses the generic text when that finds nothing. Failure messages take a
// separate path, where they are redacted and then shortened. Nothing is kept between calls.
struct ToastText {
    const char* code;
    const char16_t* english;
    const char16_t* french;
};

// Tried top to bottom; codes compare exactly.
constexpr ToastText kToastTexts[] = {
    {"AUTH_FAILED", u"The server rejected these credentials. Check your username and password.",
     u"Identifiants refusés par le serveur. Vérifie ton nom d'utilisateur et ton mot de passe."},
    {"ACCOUNT_EXPIRED", u"This account has expired with your provider.", u"Ce compte a expiré chez ton fournisseur."},
    {"CONNECTION_LIMIT",
     u"Your provider is refusing another connection. Stop playback on your other devices, then try again in a minute.",
     u"Ton fournisseur refuse une connexion de plus. Arrête la lecture sur tes autres appareils, puis réessaie dans "
     u"une minute."},
    {"NOT_FOUND", u"Nothing was found at this address. Check the server URL.",
     u"Rien n'a été trouvé à cette adresse. Vérifie l'URL du serveur."},
    {"SERVER_ERROR", u"Your provider's server is having trouble. Try again later.",
     u"Le serveur de ton fournisseur a un problème. Réessaie plus tard."},
    {"LINK_REJECTED", u"This link was refused. It may have expired.", u"Ce lien a été refusé. Il a peut-être expiré."},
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
};

// Shared by the codes that start with HTTP_ and have no row in the table, such as HTTP_418.
constexpr const char16_t* kHttpToastEnglish = u"The server refused the request. Check the address, then try again.";
constexpr const char16_t* kHttpToastFrench = u"Le serveur a refusé la demande. Vérifie l'adresse, puis réessaie.";
constexpr const char16_t* kGenericToastEnglish = u"Reading this source failed. Try again later.";
constexpr const char16_t* kGenericToastFrench = u"La lecture de cette source a échoué. Réessaie plus tard.";

// Both pointers must be zero-terminated, since no length is passed to fromUtf16. Any language but
// French gets the English text.
QString pick(const OstrelL10n& l10n, const char16_t* english, const char16_t* french)
{
    return l10n.isFrench() ? QString::fromUtf16(french) : QString::fromUtf16(english);
}

// Gives what() decoded as UTF-8. A null pointer, or a thrown object not derived from
// std::exception, gives an empty string.
QString rawErrorText(const std::exception_ptr& error)
{
    // std::rethrow_exception requires a non-null pointer.
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

// The transport's own failures, by kind, where the code is known without reading a text.
std::optional<QString> httpFailureCode(const HttpException& failure)
{
    switch (failure.kind()) {
    // A status here follows the same mapping as a SourceHttpStatusException, so a 403 gives
    // AUTH_FAILED whichever type carried it.
    case HttpErrorKind::httpStatus:
        return sourceErrorCodeForStatus(failure.status());
    case HttpErrorKind::timeout:
    case HttpErrorKind::inactivity:
        return QStringLiteral("TIMEOUT");
    case HttpErrorKind::hostNotFound:
        return QStringLiteral("HOST_NOT_FOUND");
    case HttpErrorKind::tls:
        return QStringLiteral("CERTIFICATE_ERROR");
    case HttpErrorKind::tooLarge:
        return QStringLiteral("PAYLOAD_TOO_LARGE");
    // Kinds without a case of their own count as a network fault. Every path therefore returns a
    // code, and sourceErrorCode relies on that when it dereferences the result unchecked.
    default:
        return QStringLiteral("NETWORK_ERROR");
    }
}

} // namespace

QString sourceErrorCodeForStatus(int status)
{
    switch (status) {
    case 401:
    case 403:
        return QStringLiteral("AUTH_FAILED");
    case 404:
    case 410:
        return QStringLiteral("NOT_FOUND");
    case 429:
    case 458:
    case 884:
        return QStringLiteral("CONNECTION_LIMIT");
    default:
        break;
    }
    // The switch has already taken its listed statuses, so 884 never gets this far. 503 gives
    // SERVER_ERROR, while 418 and 600 go on to become HTTP_418 and HTTP_600.
    if (status >= 500 && status <= 599)
        return QStringLiteral("SERVER_ERROR");
    return QStringLiteral("HTTP_%1").arg(status);
}

// Rethrows the exception so that the catch clauses can sort it by type. The first clause that
// matches wins, so a more general type must stay below the types derived from it.
QString sourceErrorCode(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("NETWORK_ERROR");
    try {
        std::rethrow_exception(error);
    } catch (const SourceException& failure) {
        // The argument is a SourceException, so this picks the overload below and does not
        // recurse.
        return sourceErrorCode(failure);
    } catch (const HttpException& failure) {
        return *httpFailureCode(failure);
    } catch (const EmptyLiveIndexReplaceException& failure) {
        // The source answered; it had nothing to give, which no network fault explains.
        return failure.code();
    } catch (const DataFormatError&) {
        return QStringLiteral("INVALID_RESPONSE");
    } catch (const std::bad_cast&) {
        // std::bad_any_cast derives from std::bad_cast, so a failed std::any_cast by value or
        // reference is caught here too.
        return QStringLiteral("INVALID_RESPONSE");
    } catch (const std::bad_variant_access&) {
        return QStringLiteral("INVALID_RESPONSE");
    } catch (const std::invalid_argument&) {
        return QStringLiteral("INVALID_RESPONSE");
    } catch (...) {
        // Any other failure is told by its type alone; what it says is never read.
        return QStringLiteral("NETWORK_ERROR");
    }
}

QString sourceErrorCode(const SourceException& error)
{
    // The exception's own code is HTTP_ plus the number, for example HTTP_401. Mapping the status
    // instead gives AUTH_FAILED, which has its own toast text and which m3uSourceErrorCode
    // recognises.
    if (const auto* status = dynamic_cast<const SourceHttpStatusException*>(&error))
        return sourceErrorCodeForStatus(status->status());
    return error.code();
}

// Works on the finished code and not on the exception type, so an HttpException with status 404
// and a SourceException carrying NOT_FOUND both end as LINK_REJECTED. Other codes pass through
// unchanged.
QString m3uSourceErrorCode(std::exception_ptr error)
{
    const QString code = sourceErrorCode(std::move(error));
    if (code == u"AUTH_FAILED" || code == u"NOT_FOUND")
        return QStringLiteral("LINK_REJECTED");
    return code;
}

QString sourceErrorCodeForKind(std::exception_ptr error, const SourceKind& kind)
{
    return kind.isM3u() ? m3uSourceErrorCode(std::move(error)) : sourceErrorCode(std::move(error));
}

QString sourceErrorMessage(const QString& text)
{
    // Redaction comes before the cut, so that a secret lying across the limit is still whole when
    // it is looked for.
    QString message = redactSecrets(text.trimmed());
    if (message.size() <= kSourceErrorMessageLimit)
        return message;
    // Sizes count UTF-16 units. A text of 1000 units comes out as 400 plus the ellipsis, 401 in
    // all, or as 399 plus the ellipsis when unit 400 is the first half of a pair.
    qsizetype cut = kSourceErrorMessageLimit;
    // Never leave half of a character written as a surrogate pair.
    if (message.at(cut - 1).isHighSurrogate())
        cut -= 1;
    return message.left(cut) + QChar(0x2026);
}

QString sourceErrorMessage(std::exception_ptr error) { return sourceErrorMessage(rawErrorText(error)); }

namespace {

std::string failureReportText(const QString& origin, const QString& type, const QString& code, const QString& detail)
{
    // A single arg call with three strings substitutes them in one pass, so a %2 or %3 inside
    // origin or type stays as it is. Chained calls would replace it.
    QString text = QStringLiteral("Source %1 failed (%2, %3)").arg(origin, type, code);
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + redactText(detail);
    return text.toStdString();
}

} // namespace

// The base class is initialised before the members, so failureReportText reads origin and
// sourceType before they are moved from.
SourceFailureReport::SourceFailureReport(QString origin, QString sourceType, QString code, QString detail)
    : AppError(code, detail, failureReportText(origin, sourceType, code, detail))
    , m_origin(std::move(origin))
    , m_sourceType(std::move(sourceType))
{
}

void reportSourceError(AppErrorReporter& reporter, const QString& code, const QString& message,
                       const QString& sourceType, const QString& origin)
{
    // The try covers building the report as well as handing it over; an exception from either is
    // dropped.
    try {
        AppErrorReport report;
        report.tags.insert(QStringLiteral("error_origin"), QStringLiteral("source_") + origin);
        report.tags.insert(QStringLiteral("source_type"), sourceType);
        report.tags.insert(QStringLiteral("source_error_code"), code);
        // The message is left out of the tags and the fingerprint and travels only in the
        // exception, so failures that differ only in their text share one fingerprint.
        report.fingerprint = {QStringLiteral("source"), origin, sourceType, code};
        reporter.reportAppError(std::make_exception_ptr(SourceFailureReport(origin, sourceType, code, message)),
                                report);
    } catch (...) {
        // Reporting never fails its caller.
    }
}

QString sourceStatusKey(const SourceRecord& record)
{
    // An index error that is present wins even when its text is blank. The key then ends at the
    // colon, as it does when both errors are absent. An index error of " TIMEOUT " gives a key
    // ending in ":TIMEOUT", whatever the last error code says.
    const std::optional<QString>& error = record.lastIndexError ? record.lastIndexError : record.lastErrorCode;
    return enumName(record.indexState) + u':' + (error ? error->trimmed() : QString());
}

std::optional<QString> sourceErrorToastText(const OstrelL10n& l10n, const QString& code)
{
    for (const ToastText& entry : kToastTexts) {
        if (code == QLatin1String(entry.code))
            return pick(l10n, entry.english, entry.french);
    }
    // Statuses without a named code arrive here, since sourceErrorCodeForStatus writes them as
    // HTTP_ and the number. Any other unlisted code returns nothing, which leaves the fallback to
    // the caller.
    if (code.startsWith(QLatin1String("HTTP_")))
        return pick(l10n, kHttpToastEnglish, kHttpToastFrench);
    return std::nullopt;
}

QString sourceErrorGenericToastText(const OstrelL10n& l10n)
{
    return pick(l10n, kGenericToastEnglish, kGenericToastFrench);
}

QString sourceErrorToastTitle(const OstrelL10n& l10n, const QString& sourceName)
{
    if (l10n.isFrench())
        return QStringLiteral("Source « ") + sourceName + QStringLiteral(" » indisponible");
    return QStringLiteral("Source \"") + sourceName + QStringLiteral("\" unavailable");
}

void showSourceErrorToast(AppToastsNotifier& toasts, const std::optional<QString>& code, const QString& sourceId,
                          const QString& sourceName)
{
    AppToast toast;
    toast.id = sourceErrorToastId(sourceId);
    toast.kind = AppNotificationKind::error;
    // Both builders hold their own copies of the name and the code, so they do not depend on the
    // caller's references staying alive. The language comes from the l10n passed at each call, not
    // from the moment the toast is made.
    toast.titleBuilder = [sourceName](const OstrelL10n& l10n) { return sourceErrorToastTitle(l10n, sourceName); };
    toast.messageBuilder = [code](const OstrelL10n& l10n) {
        // The table is matched exactly, so the code is trimmed first. A missing code and an
        // unknown one both end in the generic text.
        const std::optional<QString> text = code ? sourceErrorToastText(l10n, code->trimmed()) : std::nullopt;
        return text ? text->trimmed() : sourceErrorGenericToastText(l10n);
    };
    toasts.show(std::move(toast), kSourceErrorToastDuration);
}

} // namespace ostrel
