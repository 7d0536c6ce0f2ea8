// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Passes typical log lines through redactSecrets (every log line) and redactText (every
// report field) and prints the cost per line.
// Usage: ostrel_bench_redaction [lines]   (default 200000)

#include "core/redaction.h"

#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace ostrel;

namespace {

// Times the two redaction functions over a fixed mix of lines, some with credentials, tokens or
// addresses and some with nothing of the kind, so the average covers both. A single timing loop
// serves both functions: each gets a short warm-up whose result is dropped, then a measured run
// over the requested number of lines.
const QStringList kLines{
    QStringLiteral(
        "[Ostrel][playback] playerScaffold: open http://panel.example.net:8080/live/alice/s3cr3t/12345.ts headers=1"),
    QStringLiteral("[Ostrel][storage] sqlite: query took 3 ms"),
    QStringLiteral("[Ostrel][account] session: refresh ok, token=eyJhbGciOiJIUzI1NiJ9.abc.def expires in 3600 s"),
    QStringLiteral("[Ostrel][guide] fetched http://p.example/xmltv.php?username=alice&password=s3cr3t (4.2 MB)"),
    QStringLiteral("[Ostrel][live] zap to channel 104 in group Sports (source src_ab12)"),
    QStringLiteral("[Ostrel][playback] setProperty hwdec=auto failed: property unavailable"),
    QStringLiteral("QNetworkReply: Failed host lookup: 'panel.example.net' (Authorization: Bearer abc.def)"),
    QStringLiteral("[Ostrel][sources] index: indexed 20000 entries for jane.doe@example.com in 812 ms"),
};

template <typename Fn> double nanosPerLine(long lines, Fn&& fn)
{
    // Adding up the result sizes uses every returned string, so the calls cannot be dropped as
    // dead work.
    qsizetype sink = 0;
    const auto start = std::chrono::steady_clock::now();
    // Cycles through the eight samples, so the default 200000 lines pass each one 25000 times.
    for (long i = 0; i < lines; ++i)
        sink += fn(kLines.at(int(i % kLines.size()))).size();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Reads the sum after the clock has stopped, which keeps it needed without adding to the time.
    if (sink == 0)
        std::puts("");
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / double(lines);
}

} // namespace

int main(int argc, char** argv)
{
    const long lines = argc > 1 ? std::atol(argv[1]) : 200000;
    nanosPerLine(1000, redactSecrets); // compiles the patterns
    nanosPerLine(1000, redactText);
    // The loop returns nanoseconds, hence the division by 1000 for microseconds.
    std::printf("redactSecrets: %.2f us per log line\n", nanosPerLine(lines, redactSecrets) / 1000.0);
    std::printf("redactText:    %.2f us per report text\n", nanosPerLine(lines, redactText) / 1000.0);
    return 0;
}
