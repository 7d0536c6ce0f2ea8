#include "core/app_error_reporter.h"

#include <mutex>
#include <stdexcept>

namespace ostrel {
namespace {

std::mutex& reporterMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AppErrorReporter>& currentReporter()
{
    static std::shared_ptr<AppErrorReporter> reporter;
    return reporter;
}

} // namespace

std::shared_ptr<AppErrorReporter> setAppErrorReporter(std::shared_ptr<AppErrorReporter> reporter)
{
    std::lock_guard lock(reporterMutex());
    std::shared_ptr<AppErrorReporter> previous = std::move(currentReporter());
    currentReporter() = std::move(reporter);
    return previous;
}

std::shared_ptr<AppErrorReporter> appErrorReporter()
{
    std::lock_guard lock(reporterMutex());
    return currentReporter();
}

QString errorText(std::exception_ptr error)
{
    if (!error)
        return QString();
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("unknown error");
    }
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

} // namespace ostrel
