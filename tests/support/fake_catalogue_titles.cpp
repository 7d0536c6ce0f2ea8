// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "fake_catalogue_titles.h"

namespace ostrel::test {

namespace {

// Derives a repeatable film or series title from a numeric id by combining two word tables.
const char* const kAdjectives[] = {"Silent", "Copper", "Northern", "Hidden",  "Paper",  "Velvet",
                                   "Broken", "Golden", "Distant",  "Crimson", "Hollow", "Winter"};
const char* const kNouns[] = {"Harbour", "Lantern", "Orchard",  "Signal", "Meridian", "Glacier",
                              "Compass", "Archive", "Tideline", "Aviary", "Quarry",   "Lighthouse"};
// Matches kNouns entry by entry, so both languages name the same thing.
const char* const kFrenchNouns[] = {"Port",     "Lanterne", "Verger", "Signal",  "Méridien", "Glacier",
                                    "Boussole", "Archive",  "Marée",  "Volière", "Carrière", "Phare"};

} // namespace

QString CatalogueTitles::title(int id, bool french)
{
    const int n = id % 100;
    // Steps 7 and 5 share no factor with 12, so twelve consecutive ids within a hundred give
    // twelve different titles, then they repeat: 9101 and 9113 both give "The Golden Tideline".
    const int a = (n * 7) % 12;
    const int b = (n * 5 + 3) % 12;
    if (french)
        return QStringLiteral("%1 %2").arg(QString::fromUtf8(kFrenchNouns[b]), QString::fromUtf8(kAdjectives[a]));
    return QStringLiteral("The %1 %2").arg(QLatin1String(kAdjectives[a]), QLatin1String(kNouns[b]));
}

} // namespace ostrel::test
