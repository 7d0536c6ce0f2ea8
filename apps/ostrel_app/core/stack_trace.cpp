#include "core/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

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
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i)
        trace.append(functionOf(lines.get()[i]));
    return trace;
}

} // namespace ostrel
