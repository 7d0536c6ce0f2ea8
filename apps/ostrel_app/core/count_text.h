// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/ostrel_l10n.h"

#include <QString>

namespace ostrel {

// A count as the UI language writes it: "2,027" in English, "2 027" in French, whatever the
// platform's own locale.
QString formatCount(const OstrelL10n& l10n, qint64 count);
// The language's plural rule: the singular for 1 in English, for 0 and 1 in French.
bool takesSingular(const OstrelL10n& l10n, qint64 count);
// The count and the words that follow it by that rule ("1 channel", "2,027 channels").
QString pluralCount(const OstrelL10n& l10n, qint64 count, const QString& englishOne, const QString& englishOther,
                    const QString& frenchOne, const QString& frenchOther);
// A time span in its largest whole unit: "45 seconds", "1 minute", "3 hours", "2 days".
QString relativeTimeLabel(const OstrelL10n& l10n, Micros elapsed);

} // namespace ostrel
