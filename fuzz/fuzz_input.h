// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace ostrel::fuzz {

// The input cut into pieces whose sizes come from the input itself: a streamed reader meets
// borders inside every kind of token, and a crash found this way replays from its file alone.
inline std::vector<std::string_view> chunksOf(std::string_view input)
{
    std::uint64_t state = 1469598103934665603ULL;
    for (const char c : input)
        state = (state ^ std::uint8_t(c)) * 1099511628211ULL;
    std::vector<std::string_view> chunks;
    for (std::size_t at = 0; at < input.size();) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Mostly tiny pieces, now and then a large one.
        const std::size_t size = (state & 7) == 0 ? 1 + (state >> 8) % 4096 : 1 + (state >> 8) % 7;
        chunks.push_back(input.substr(at, size));
        at += size;
    }
    return chunks;
}

// A reading that broke a rule the rest of the program relies on: stop, so the run fails with
// this input kept.
[[noreturn]] inline void violated(const char* rule)
{
    std::fprintf(stderr, "fuzz: %s\n", rule);
    std::abort();
}

} // namespace ostrel::fuzz
