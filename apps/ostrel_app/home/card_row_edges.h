// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

namespace ostrel {

// A horizontal row's edges: more than 1 pixel inside its extent on either side.
struct ScrollEdges {
    bool canScrollBack = false;
    bool canScrollForward = false;
    friend bool operator==(const ScrollEdges&, const ScrollEdges&) = default;
};
inline ScrollEdges scrollEdges(double pixels, double minExtent, double maxExtent)
{
    return {pixels > minExtent + 1, pixels < maxExtent - 1};
}

// The desktop hero counts as scrolled away past 60 % of its height.
inline bool heroScrolledAway(double offset, double heroHeight) { return offset > heroHeight * 0.6; }

} // namespace ostrel
