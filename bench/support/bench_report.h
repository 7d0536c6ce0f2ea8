// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Verdicts, percentiles, options and memory figures, the same in every benchmark.

#include <QStringList>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace ostrel::bench {

inline const char* verdict(bool meets) { return meets ? "meets" : "MISSES"; }

struct Percentiles {
    double p50 = 0;
    double p95 = 0;
};

inline Percentiles percentiles(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size() - 1) + 0.5))]; };
    return {at(0.50), at(0.95)};
}

// The number after option `name`, or the fallback, so a benchmark still runs with no arguments.
inline int argValue(const QStringList& args, const char* name, int fallback)
{
    const int i = args.indexOf(QLatin1String(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it is missing.
inline long procStatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Peak resident memory since start or since the last resetPeakRss(), in KiB.
inline long peakRssKiB() { return procStatusKiB("VmHWM"); }

inline long currentRssKiB() { return procStatusKiB("VmRSS"); }

// Writing 5 to clear_refs restarts the peak from the current size.
inline void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace ostrel::bench
