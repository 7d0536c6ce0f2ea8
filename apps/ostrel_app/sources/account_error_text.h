// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The words the account forms show for what the user typed and for the server's refusals,
// French for the French localisation, English otherwise. Codes are compared exactly; anything
// else is worded by userErrorText.

#include "core/ostrel_l10n.h"

#include <QString>

#include <exception>
#include <optional>

namespace ostrel {

// The sign-in and sign-up pages.
QString authErrorText(const OstrelL10n& l10n, std::exception_ptr error);
// The account screen's sign-in panel and the code and password flows.
QString codeErrorText(const OstrelL10n& l10n, std::exception_ptr error);
// Account and profile edits (PIN removal, profile editor, first profile).
QString accountErrorText(const OstrelL10n& l10n, std::exception_ptr error);

// The first failing check of an e-mail form, in order: both fields filled, an address of the
// loose form; then, when signing up, a password of 8 characters and the same confirmation.
// None when the form may be sent. The e-mail is checked trimmed, the password as typed.
std::optional<QString> emailFormError(const OstrelL10n& l10n, const QString& email, const QString& password,
                                      const std::optional<QString>& signUpConfirmation);

} // namespace ostrel
