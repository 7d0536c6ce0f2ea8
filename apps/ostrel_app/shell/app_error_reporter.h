#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>
#include <memory>

namespace ostrel {

// The process-wide receiver of failures worth the makers' attention. Start-up installs the
// real one; until then (and in tests that set none) failures are only logged.
class AppErrorReporter {
public:
    virtual ~AppErrorReporter() = default;
    virtual void reportOperationFailure(std::exception_ptr error, const QString& operation,
                                        const QVariantMap& extras = {}, bool fatal = false) = 0;
};

// Replaces the reporter; returns the previous one. Call from the UI thread.
std::shared_ptr<AppErrorReporter> setAppErrorReporter(std::shared_ptr<AppErrorReporter> reporter);
std::shared_ptr<AppErrorReporter> appErrorReporter();

// The failure's text form, with the first "Exception: " removed.
QString errorText(std::exception_ptr error);

} // namespace ostrel
