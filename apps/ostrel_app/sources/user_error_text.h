// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/ostrel_api_exception.h"
#include "core/ostrel_l10n.h"
#include "core/validation_error.h"
#include "sources/source_exception.h"

#include <QString>

#include <exception>
#include <optional>

namespace ostrel {

class SyncStepError;

// What a screen shows for a failure: a text (never empty) and a detail line screens may show
// under it (the failure's own text without credentials).
struct UserErrorText {
    QString text;
    std::optional<QString> detail;

    friend bool operator==(const UserErrorText&, const UserErrorText&) = default;
};

// The one mapper from a failure to the user's words, French for the French localisation,
// English otherwise. Never throws.
UserErrorText userErrorText(const OstrelL10n& l10n, std::exception_ptr error);

UserErrorText validationErrorText(const OstrelL10n& l10n, const ValidationError& error);
UserErrorText syncErrorText(const OstrelL10n& l10n, const SyncStepError& error);
UserErrorText apiErrorText(const OstrelL10n& l10n, const OstrelApiException& error);
UserErrorText sourceErrorText(const OstrelL10n& l10n, const SourceException& error);
UserErrorText sourceVerificationErrorText(const OstrelL10n& l10n, const QString& code,
                                          const std::optional<QString>& message = std::nullopt);
// Time-outs and transport failures; none for any other failure.
std::optional<UserErrorText> connectionErrorText(const OstrelL10n& l10n, std::exception_ptr error);
// The source modules' "no stream" and "unsupported" failures; none for any other.
std::optional<UserErrorText> sourceModuleErrorText(const OstrelL10n& l10n, std::exception_ptr error);
// Failures of the Stremio login and add-on calls; none for any other.
std::optional<UserErrorText> stremioErrorText(const OstrelL10n& l10n, std::exception_ptr error);

// The failure's text (first "Exception: " removed), trimmed and without credentials; none when empty.
std::optional<QString> errorDetail(std::exception_ptr error);

} // namespace ostrel
