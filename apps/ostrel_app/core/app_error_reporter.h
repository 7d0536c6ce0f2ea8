// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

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
    QVariantMap extras{}; // the source, channel and title identifiers are dropped
    QStringList fingerprint{}; // empty: the collector's default grouping
    std::optional<QString> message{};
};

// The receiver of failures worth the makers' attention. One run has one (in AppServices); it
// is handed by reference to whatever reports, and tests give their own.
class AppErrorReporter {
public:
    virtual ~AppErrorReporter() = default;
    // The stack, innermost call first, when the failure has one.
    virtual void reportOperationFailure(std::exception_ptr error, const QString& operation,
                                        const QVariantMap& extras = {}, bool fatal = false,
                                        const QStringList& stackTrace = {}) = 0;
    // One report with its own tags and grouping, e.g. {.tags = {{"error_origin", "playback"}}}.
    // Reporters that only follow failed operations leave it out.
    virtual void reportAppError(std::exception_ptr error, const AppErrorReport& report)
    {
        (void)error;
        (void)report;
    }
};

// Hands the failure to the reporter; a reporter that fails is ignored, so reporting never
// breaks its caller.
void reportQuietly(AppErrorReporter& reporter, std::exception_ptr error, const QString& operation,
                   const QVariantMap& extras = {});

// The failure's text form (what() as it stands; "unknown error" for a thrown non-exception).
QString errorText(std::exception_ptr error);

} // namespace ostrel
