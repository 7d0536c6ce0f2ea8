// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "state/state_container.h"
#include "updates/app_update_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class AppErrorReporter;

// The host program's channel to its own updater, and its one method.
inline const QString kDesktopUpdateChannelName = QStringLiteral("app.ostrel/ota_desktop");
inline const QString kDesktopUpdateCheckMethod = QStringLiteral("checkForUpdates");

// One step of an installation as the update state shows it.
struct AppUpdateInstallStep {
    AppUpdateInstallPhase phase = AppUpdateInstallPhase::idle;
    // Only on the last step: the user finishes the update outside the app.
    bool awaitingUser = false;
};

// The file name of a downloaded installer: from the "content-disposition" header, else the
// address's last path segment, else "ostrel-windows-setup.exe"; never with a folder part.
QString installerFileName(const QUrl& address, const std::optional<QString>& contentDisposition);

// Carries out an accepted update by its transport. The app never replaces itself: every run
// that succeeds ends with the user finishing the update outside the app.
class AppUpdateInstaller {
public:
    struct Options {
        // Opens a downloaded installer or an address with the system's handler.
        QString openProgram = QStringLiteral("xdg-open");
        std::chrono::milliseconds openWait = std::chrono::minutes(2);
        // Where installers are downloaded; empty: "ostrel-updates" in the user's private
        // temporary folder.
        QString folder;
        qint64 maxInstallerBytes = 4LL * 1024 * 1024 * 1024;
        std::chrono::milliseconds downloadInactivity = std::chrono::seconds(60);
    };

    using StepSink = std::function<void(AppUpdateInstallStep)>;

    AppUpdateInstaller(Clock& clock, Scheduler& scheduler, AppErrorReporter& reporter, Options options);

    // Each step is handed to `onStep` before the work that follows it starts. Throws
    // AppUpdateException (or the channel's error) when the installation cannot go on.
    QCoro::Task<void> runUpdateTransport(AppUpdateSnapshot snapshot, StepSink onStep);

    // Streams the installer to a new file and checks it against the expected SHA-256 digest;
    // answers the file's path. A download without a digest is refused before any request, and
    // a file whose digest differs is deleted.
    QCoro::Task<QString> downloadUpdateInstaller(QUrl address, QString platform, std::optional<QString> expectedDigest);

    const Options& options() const { return m_options; }

private:
    QCoro::Task<bool> openWithSystem(QString target);
    QString downloadFolder() const;

    Clock& m_clock;
    Scheduler& m_scheduler;
    AppErrorReporter& m_reporter;
    Options m_options;
};

// The installer of a container: over its services unless overridden.
extern const ComputedHolder<std::shared_ptr<AppUpdateInstaller>> appUpdateInstaller;

// Installs the update of the current state, publishing each step into it; a failure ends in
// the failed phase with its text (logged and reported). Nothing without an update.
QCoro::Task<void> launchAppUpdate(StateContainer* container);
// The main action of the update banner and screens: installs while there is an update the
// installer has not handed over yet, else checks again.
QCoro::Task<void> runUpdatePrimaryAction(StateContainer* container, AppUpdateState state);

} // namespace ostrel
