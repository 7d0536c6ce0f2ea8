// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

namespace ostrel::test {

// The invented titles of the local metadata catalogue (tools/account-server), shared with the
// local sources (tools/source-server) so that a film found in the catalogue is also one the
// panel and the playlist offer, under the same name and year.
struct CatalogueTitles {
    static constexpr int filmCount = 30;
    static constexpr int seriesCount = 12;
    static constexpr int firstFilm = 9101;
    static constexpr int firstSeries = 9201;

    static bool isFilm(int id) { return id >= firstFilm && id < firstFilm + filmCount; }
    static bool isSeries(int id) { return id >= firstSeries && id < firstSeries + seriesCount; }
    // "The Silent Harbour"; in French "Port Silent".
    static QString title(int id, bool french = false);
    // The year of the release or first-air date.
    static int year(int id) { return 1995 + id % 28; }
    static int seasons(int id) { return 1 + id % 3; }
    static int episodes(int id, int season) { return 4 + (id + season) % 4; }
};

} // namespace ostrel::test
