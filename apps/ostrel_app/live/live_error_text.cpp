// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_error_text.h"

#include "sources/user_error_text.h"

namespace ostrel {

LiveErrorText liveErrorText(const OstrelL10n& l10n, std::exception_ptr error)
{
    const UserErrorText text = userErrorText(l10n, std::move(error));
    return LiveErrorText{text.text, text.detail.value_or(QString())};
}

} // namespace ostrel
