#include "core/app_error_reporter.h"

namespace ostrel {
void reportQuietly(AppErrorReporter& reporter, std::exception_ptr error, const QString& operation,
                   const QVariantMap& extras)
{
    try {
        reporter.reportOperationFailure(std::move(error), operation, extras);
    } catch (...) {
        // A failing reporter must not turn a handled failure into a crash.
    }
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
