// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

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
    return text;
}

} // namespace ostrel
