#include "account/session_reports.h"

#include "core/app_error_reporter.h"

namespace ostrel {

void reportSessionFailure(std::exception_ptr error, const QString& operation)
{
    const std::shared_ptr<AppErrorReporter> reporter = appErrorReporter();
    if (!reporter)
        return;
    try {
        reporter->reportOperationFailure(std::move(error), operation);
    } catch (...) {
        // A failing reporter must not break the session.
    }
}

} // namespace ostrel
