// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace ostrel {

namespace {

// "binary(symbol+0x1f) [0x55d0]" -> the symbol, demangled when it is a C++ name.
QString functionOf(const char* line)
{
    const QByteArray text(line);
    const qsizetype open = text.indexOf('(');
    const qsizetype end = text.indexOf('+', open + 1);
    if (open < 0 || end <= open + 1)
        return QStringLiteral("??");
    const QByteArray symbol = text.mid(open + 1, end - open - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(symbol.constData(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? QString::fromUtf8(demangled.get()) : QString::fromUtf8(symbol);
}

} // namespace

QStringList currentStackTrace()
{
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    std::unique_ptr<char*, decltype(&std::free)> lines(backtrace_symbols(frames, count), &std::free);
    QStringList trace;
    if (!lines)
        return trace;
    for (int i = 0; i < count; ++i)
        trace.append(functionOf(lines.get()[i]));
    // The trace starts at the caller. Frame 0 is usually this function, but a wrapper of
    // backtrace() (AddressSanitizer's) can come first.
    const qsizetype self = trace.indexOf(QStringLiteral("ostrel::currentStackTrace()"));
    trace.remove(0, self >= 0 && self < 4 ? self + 1 : std::min<qsizetype>(1, trace.size()));
    return trace;
}

} // namespace ostrel
