#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <optional>

namespace ostrel {

// What a report carries besides its error. Every text is scrubbed before it leaves.
struct AppErrorReport {
    QStringList stackTrace{};
    QMap<QString, QString> tags{};
    QVariantMap extras{};      // the source, channel and title identifiers are dropped
    QStringList fingerprint{}; // empty: the collector's default grouping
    std::optional<QString> message{};
};

// The process-wide receiver of failures worth the makers' attention. Start-up installs the
// real one; until then (and in tests that set none) failures are only logged.
class AppErrorReporter {
public:
    virtual ~AppErrorReporter() = default;
    virtual void reportOperationFailure(std::exception_ptr error, const QString& operation,
                                        const QVariantMap& extras = {}, bool fatal = false) = 0;
    // One report with its own tags and grouping, e.g. {.tags = {{"error_origin", "playback"}}}.
    // Reporters that only follow failed operations leave it out.
    virtual void reportAppError(std::exception_ptr error, const AppErrorReport& report)
    {
        (void)error;
        (void)report;
    }
};

// Replaces the reporter; returns the previous one. Call from the UI thread.
std::shared_ptr<AppErrorReporter> setAppErrorReporter(std::shared_ptr<AppErrorReporter> reporter);
std::shared_ptr<AppErrorReporter> appErrorReporter();

// The failure's text form, with the first "Exception: " removed.
QString errorText(std::exception_ptr error);

} // namespace ostrel
