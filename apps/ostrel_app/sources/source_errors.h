// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error_reporter.h"

#include "core/app_toasts.h"
#include "core/ostrel_l10n.h"
#include "sources/source_exception.h"
#include "sources/source_kind.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace ostrel {

struct SourceRecord;

// 401, 403 -> "AUTH_FAILED"; 404, 410 -> "NOT_FOUND"; 429, 458, 884 -> "CONNECTION_LIMIT";
// 500..599 -> "SERVER_ERROR"; any other -> "HTTP_<status>".
QString sourceErrorCodeForStatus(int status);
// The code of any failure met while reading a source; never throws.
QString sourceErrorCode(std::exception_ptr error);
QString sourceErrorCode(const SourceException& error);
// M3U sources say "LINK_REJECTED" where others say "AUTH_FAILED" or "NOT_FOUND": a playlist
// link carries its own access.
QString m3uSourceErrorCode(std::exception_ptr error);
QString sourceErrorCodeForKind(std::exception_ptr error, const SourceKind& kind);

inline constexpr qsizetype kSourceErrorMessageLimit = 400;
// The failure's text, trimmed and without credentials, cut to 400 characters plus "…".
QString sourceErrorMessage(std::exception_ptr error);
QString sourceErrorMessage(const QString& text);

// What a source failure report carries as its error: "Source <origin> failed (<type>, <code>)",
// then ": " and the detail (fully scrubbed) when there is one.
class SourceFailureReport : public AppError {
public:
    SourceFailureReport(QString origin, QString sourceType, QString code, QString detail);

    const QString& origin() const { return m_origin; }
    const QString& sourceType() const { return m_sourceType; }
    const QString& detail() const { return message(); }

private:
    QString m_origin;
    QString m_sourceType;
};

// Reports a source failure with the tags error_origin ("source_<origin>"), source_type and
// source_error_code, grouped by ["source", origin, type, code]. Never throws.
void reportSourceError(AppErrorReporter& reporter, const QString& code, const QString& message,
                       const QString& sourceType, const QString& origin);

// "<index state>:<last index error, else last error code>", the error part trimmed.
QString sourceStatusKey(const SourceRecord& record);

// The notice text of a code, in the language of l10n; none for a code without its own text.
std::optional<QString> sourceErrorToastText(const OstrelL10n& l10n, const QString& code);
// The text for no code or a code without its own text.
QString sourceErrorGenericToastText(const OstrelL10n& l10n);
QString sourceErrorToastTitle(const OstrelL10n& l10n, const QString& sourceName);

inline constexpr Millis kSourceErrorToastDuration{7000};
inline QString sourceErrorToastId(const QString& sourceId) { return QStringLiteral("source-error:") + sourceId; }

// One error toast per source: a newer one replaces the older.
void showSourceErrorToast(AppToastsNotifier& toasts, const std::optional<QString>& code, const QString& sourceId,
                          const QString& sourceName);

} // namespace ostrel
