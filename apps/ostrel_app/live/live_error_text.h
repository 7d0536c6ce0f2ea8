// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/ostrel_l10n.h"

#include <QString>

#include <exception>

namespace ostrel {

// What a live screen shows for a failure: the user's words and a detail line, from the app's one
// error mapper.
struct LiveErrorText {
    QString text;
    QString detail;
};
LiveErrorText liveErrorText(const OstrelL10n& l10n, std::exception_ptr error);

} // namespace ostrel
