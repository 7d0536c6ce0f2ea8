#include "core/run_detached.h"

#include "core/app_error_reporter.h"
#include "core/log.h"

namespace ostrel {
namespace {

void reportDetachedFailure(const QString& label, std::exception_ptr error)
{
    logWarning(QString(), label + QStringLiteral(" failed: ") + errorText(error));
    if (const std::shared_ptr<AppErrorReporter> reporter = appErrorReporter()) {
        try {
            reporter->reportOperationFailure(error, label);
        } catch (...) {
            // A failing reporter must not turn a handled failure into a crash.
        }
    }
}

// The returned task is dropped at once; the coroutine frame frees itself when it finishes.
QCoro::Task<void> guard(QString label, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportDetachedFailure(label, std::current_exception());
    }
}

} // namespace

void runDetached(const QString& label, QCoro::Task<void> task)
{
    guard(label, std::move(task));
}

} // namespace ostrel
