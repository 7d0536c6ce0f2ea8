// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updates/update_installer.h"

#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/enum_text.h"
#include "core/redaction.h"
#include "core/stack_trace.h"
#include "folders/folders.h"
#include "http/http_client.h"
#include "method_channel/method_channel.h"
#include "updates/update_check.h"
#include "updates/updates_log.h"

#include <QCoroProcess>
#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

namespace ostrel {

namespace {

// Takes an available update as far as an opened installer, a web page or the desktop updater, and
// publishes each step in the app-wide update state. launchAppUpdate reads that state and hands its
// snapshot to runUpdateTransport, which picks the path by transport and reports its steps through
// a sink. Only the manual installer is downloaded first, and it is opened only after its digest
// matched. Failures travel up as exceptions to launchAppUpdate, which logs and reports them and
// publishes the failed phase.
const QString kDefaultInstallerName = QStringLiteral("ostrel-windows-setup.exe");

// A refusal of the download itself (its status, its digest): passed on as it is.
class DownloadRefused : public AppUpdateException {
public:
    using AppUpdateException::AppUpdateException;
};

// Reduces a name from a server or an address to its last path segment, with both slash kinds as
// separators: "C:\tmp\setup.exe" in quotes gives setup.exe. The second empty check is needed
// because removing quotes or splitting can leave nothing, as with a/b/, and the caller then tries
// its next source.
std::optional<QString> cleanFileName(const QString& candidate)
{
    QString name = candidate.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    name.remove(u'"');
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    name = name.split(separators).last().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

AppErrorReport launchReport(const AppUpdateState& state)
{
    const QString platform = enumWireText(state.snapshot.context.platform);
    AppErrorReport report;
    report.message = QStringLiteral("App update launch failed");
    report.fingerprint = {QStringLiteral("app-update"), QStringLiteral("launch"), platform};
    report.tags = updateReportTags(state.snapshot.context);
    report.extras = {{QStringLiteral("target_version"), state.manifest().targetVersion},
                     {QStringLiteral("target_build"), state.manifest().targetBuild}};
    report.stackTrace = currentStackTrace();
    return report;
}

// Called while a failure is still being handled: an exception escaping from here would replace the
// download error about to be thrown, or keep launchAppUpdate from publishing the failed phase.
void reportQuietly(AppErrorReporter& reporter, std::exception_ptr error, const AppErrorReport& report)
{
    try {
        reporter.reportAppError(std::move(error), report);
    } catch (...) {
        // Reporting never breaks the installation's own handling.
    }
}

} // namespace

// Tries the sources from most to least exact and takes the first that leaves a usable name: the
// extended header form, the quoted one, the plain one, the address, then the default. The result
// is never empty and holds no slash or backslash.
QString installerFileName(const QUrl& address, const std::optional<QString>& contentDisposition)
{
    const QString header = contentDisposition.value_or(QString()).trimmed();
    if (!header.isEmpty()) {
        static const QRegularExpression extended(QStringLiteral("filename\\*\\s*=\\s*UTF-8''([^;]+)"));
        static const QRegularExpression quoted(QStringLiteral("filename\\s*=\\s*\"([^\"]+)\""));
        static const QRegularExpression plain(QStringLiteral("filename\\s*=\\s*([^;]+)"));
        if (const QRegularExpressionMatch match = extended.match(header); match.hasMatch()) {
            // The extended form is percent-encoded, so filename*=UTF-8''Ostrel%20Setup.exe gives
            // Ostrel Setup.exe. Decoding comes before the cleaning, so that an encoded slash is
            // also treated as a separator.
            const QString decoded = QUrl::fromPercentEncoding(match.captured(1).trimmed().toUtf8());
            if (std::optional<QString> name = cleanFileName(decoded))
                return *name;
        }
        if (const QRegularExpressionMatch match = quoted.match(header); match.hasMatch()) {
            if (std::optional<QString> name = cleanFileName(match.captured(1)))
                return *name;
        }
        // An empty quoted name, filename="", fails the quoted pattern and lands here; the cleaning
        // strips the quotes, finds nothing left, and the address is tried next.
        if (const QRegularExpressionMatch match = plain.match(header); match.hasMatch()) {
            if (std::optional<QString> name = cleanFileName(match.captured(1)))
                return *name;
        }
    }
    // Only the path counts, so a query never gets into the name, and a trailing slash is skipped:
    // /files/setup.exe?x=1 gives setup.exe.
    const QStringList segments = address.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (!segments.isEmpty()) {
        if (std::optional<QString> name = cleanFileName(segments.last()))
            return *name;
    }
    return kDefaultInstallerName;
}

AppUpdateInstaller::AppUpdateInstaller(Clock& clock, Scheduler& scheduler, AppErrorReporter& reporter, Options options)
    : m_clock(clock)
    , m_scheduler(scheduler)
    , m_reporter(reporter)
    , m_options(std::move(options))
{
}

QString AppUpdateInstaller::downloadFolder() const
{
    if (!m_options.folder.isEmpty())
        return Folders::makePrivate(m_options.folder);
    return Folders::makePrivate(Folders::temporary() + QStringLiteral("/ostrel-updates"));
}

// Returns the path of a complete file whose SHA-256 equals the expected digest, or throws; no
// partial or mismatching file is meant to stay behind. The platform text is used only in the
// failure report.
QCoro::Task<QString> AppUpdateInstaller::downloadUpdateInstaller(QUrl address, QString platform,
                                                                 std::optional<QString> expectedDigest)
{
    // The signed manifest vouches for the installer only through its digest: nothing is
    // downloaded to be opened without one.
    const QString expected = expectedDigest.value_or(QString()).trimmed().toLower();
    // Thrown outside the try below, so a missing digest gets neither the download report nor the
    // "Unable to download" prefix.
    if (expected.isEmpty())
        throw AppUpdateException(QStringLiteral("The update gives no installer digest to check the download against."));
    const QString redacted = redactUrl(address.toString());
    HttpClient http(m_clock, m_scheduler);
    std::exception_ptr failure;
    try {
        HttpRequest request = HttpRequest::get(address);
        request.deadline = std::chrono::milliseconds(0);
        request.inactivity = m_options.downloadInactivity;
        request.maxBodyBytes = m_options.maxInstallerBytes;
        // An error status has to come back as a response, so that the check below can turn it into
        // a refusal with its own message.
        request.throwOnHttpError = false;
        const std::unique_ptr<HttpStream> stream = co_await http.openStream(std::move(request));
        const HttpResponse& head = stream->head();
        if (!head.isSuccess())
            throw DownloadRefused(QStringLiteral("Failed to download the installer (HTTP %1).").arg(head.status));
        const QByteArray disposition = head.header("content-disposition");
        const QString name = installerFileName(
            address, disposition.isNull() ? std::nullopt : std::optional<QString>(QString::fromUtf8(disposition)));
        // The clock prefix keeps a repeated download from meeting the file of an earlier one,
        // which the new-file-only open would refuse. It also makes a name such as .. an ordinary
        // file name: a count of 5000 gives 5-.. inside the folder.
        const QString path = downloadFolder() + u'/' + QString::number(m_clock.now().count() / 1000) + u'-' + name;
        QFile file(path);
        // A new file only: never through a name something else put there.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw AppUpdateException(file.errorString());
        // Hashed as it is written, so the file is not read back for its digest.
        QCryptographicHash digest(QCryptographicHash::Sha256);
        try {
            while (std::optional<QByteArray> piece = co_await stream->next()) {
                // A short write, or -1 for an error, counts as failure, so the digest only takes
                // in bytes the file accepted.
                if (file.write(*piece) != piece->size())
                    throw AppUpdateException(file.errorString());
                digest.addData(*piece);
            }
            // Writes are buffered, so a full disk may only show here; without this check a
            // matching digest could stand for an incomplete file.
            if (!file.flush())
                throw AppUpdateException(file.errorString());
            file.close();
        } catch (...) {
            // Closed before the removal, since some systems do not delete an open file. The
            // rethrown error reaches the outer handler, which has it reported and wrapped.
            file.close();
            QFile::remove(path);
            throw;
        }
        // toHex writes lower case, which is why the expected digest was trimmed and lowered first:
        // AB12 in the manifest matches ab12 here.
        if (QString::fromLatin1(digest.result().toHex()) != expected) {
            QFile::remove(path);
            throw DownloadRefused(QStringLiteral("Downloaded installer integrity verification failed."));
        }
        co_return path;
    } catch (const DownloadRefused&) {
        // Must stand before the catch-all, which would otherwise report a bad status or digest as
        // a download failure and put the general prefix before its message.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString text = updateErrorText(failure);
    AppErrorReport report;
    report.message = QStringLiteral("Installer download failed");
    report.fingerprint = {QStringLiteral("app-update"), platform + QStringLiteral("-download")};
    report.tags = {{QStringLiteral("error_origin"), QStringLiteral("app_update")},
                   {QStringLiteral("platform"), platform},
                   {QStringLiteral("transport"), QStringLiteral("manualInstaller")}};
    report.extras = {{QStringLiteral("download_url"), redacted}};
    report.stackTrace = currentStackTrace();
    reportQuietly(m_reporter, failure, report);
    throw AppUpdateException(QStringLiteral("Unable to download the installer: ") + text);
}

// True only when the program started, ended within openWait and returned exit code 0. The process
// lives in this coroutine's frame, so it stays valid over both waits.
QCoro::Task<bool> AppUpdateInstaller::openWithSystem(QString target)
{
    QProcess process;
    process.setProgram(m_options.openProgram);
    // The target is one argument and no shell reads it, so spaces in a file name need no quoting.
    process.setArguments({target});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto control = qCoro(process);
    QCoro::Task<bool> starting = control.start(QIODevice::ReadOnly);
    if (!co_await starting)
        co_return false;
    QCoro::Task<bool> finishing = control.waitForFinished(m_options.openWait);
    if (!co_await finishing) {
        // A program that outlasts the wait counts as failed. It gets up to 1000 ms to end after
        // the kill, before its QProcess is destroyed.
        process.kill();
        process.waitForFinished(1000);
        co_return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    co_return process.exitStatus() == QProcess::NormalExit&& process.exitCode() == 0;
}

// A normal return means the update was handed to the user, not that it is installed: each path
// ends with waitingUserAction and awaitingUser set. Failures are thrown, and the caller publishes
// the failed phase.
QCoro::Task<void> AppUpdateInstaller::runUpdateTransport(AppUpdateSnapshot snapshot, StepSink onStep)
{
    const UpdateManifest& manifest = snapshot.manifest;
    const AppUpdateTransport transport = manifest.transport;
    // Handled before the target is looked up, because the desktop updater needs no address from
    // the manifest.
    if (transport == AppUpdateTransport::sparkle) {
        onStep({AppUpdateInstallPhase::openingInstaller, false});
        MethodChannel channel(kDesktopUpdateChannelName);
        QString method = kDesktopUpdateCheckMethod;
        const MethodResult answer = co_await channel.invokeMethod(std::move(method));
        if (answer.isNotImplemented())
            throw AppUpdateException(QStringLiteral("No implementation found for method %1 on channel %2")
                                         .arg(kDesktopUpdateCheckMethod, kDesktopUpdateChannelName));
        if (answer.isError())
            throw AppUpdateException(answer.errorMessage().isEmpty() ? answer.errorCode() : answer.errorMessage());
        onStep({AppUpdateInstallPhase::waitingUserAction, true});
        co_return;
    }
    // The download address wins when the manifest has both; the store address is used only without
    // it.
    const std::optional<QUrl> target = manifest.downloadUrl ? manifest.downloadUrl : manifest.storeUrl;
    if (!target)
        throw AppUpdateException(QStringLiteral("No update target URL is available."));
    if (transport == AppUpdateTransport::manualInstaller) {
        onStep({AppUpdateInstallPhase::preparing, false});
        onStep({AppUpdateInstallPhase::downloading, false});
        const QString path =
            co_await downloadUpdateInstaller(*target, enumWireText(snapshot.context.platform), manifest.sha256);
        onStep({AppUpdateInstallPhase::verifying, false});
        onStep({AppUpdateInstallPhase::openingInstaller, false});
        if (!co_await openWithSystem(path))
            throw AppUpdateException(QStringLiteral("Unable to open the downloaded disk image."));
        onStep({AppUpdateInstallPhase::waitingUserAction, true});
        co_return;
    }
    // The apk, playStore, appInstaller and storeRedirect transports all end here: nothing is
    // downloaded, and the address itself is opened.
    onStep({AppUpdateInstallPhase::openingInstaller, false});
    // Only web pages leave the app: a signed manifest still names no other handler.
    if (!isWebAddress(*target) || !co_await openWithSystem(target->toString(QUrl::FullyEncoded)))
        throw AppUpdateException(QStringLiteral("Unable to open the update URL."));
    onStep({AppUpdateInstallPhase::waitingUserAction, true});
}

const ComputedHolder<std::shared_ptr<AppUpdateInstaller>> appUpdateInstaller{
    "appUpdateInstaller", [](Ref& ref) {
        AppServices& services = appServicesOf(ref);
        return std::make_shared<AppUpdateInstaller>(services.clock, services.scheduler, services.reporter,
                                                    AppUpdateInstaller::Options{});
    }};

QCoro::Task<void> launchAppUpdate(StateContainer* where)
{
    StateContainer& container = *where;
    // Turns null when the container's lifeline object is destroyed, which can happen during the
    // installation's waits; publish looks at it before it touches the notifier.
    const QPointer<QObject> alive(container.lifeline());
    const std::optional<AppUpdateState> start = container.read(appUpdateStateLoader).dataValue();
    if (!start || start->snapshot.availability == AppUpdateAvailability::none)
        co_return;
    // The shared pointer keeps the installer alive until the transport is done, even if the
    // container lets go of it meanwhile.
    const std::shared_ptr<AppUpdateInstaller> installer = container.read(appUpdateInstaller);
    AppErrorReporter& reporter = container.services<AppServices>().reporter;
    AppUpdateNotifier* notifier = &container.notifier(appUpdateStateLoader);
    const auto publish = [&](AppUpdateInstallPhase phase, bool awaitingUser, std::optional<QString> error) {
        if (!alive)
            return;
        // Each step starts from the state read at the beginning, so the snapshot stays the same
        // from step to step and only the phase, the waiting flag and the error differ.
        AppUpdateState next = *start;
        next.installPhase = phase;
        next.awaitingUser = awaitingUser;
        next.error = std::move(error);
        notifier->publish(std::move(next));
    };
    const AppUpdateInstaller::StepSink sink = [&](AppUpdateInstallStep step) {
        // Passing no error clears one left by an earlier failed attempt as soon as a new attempt
        // takes its first step.
        publish(step.phase, step.awaitingUser, std::nullopt);
    };
    const AppUpdateSnapshot snapshot = start->snapshot;
    std::exception_ptr failure;
    try {
        co_await installer->runUpdateTransport(snapshot, sink);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    const QString text = updateErrorText(failure);
    logLine(lcUpdates(), QStringLiteral("launchUpdate failed: ") + text);
    reportQuietly(reporter, failure, launchReport(*start));
    // Published last, with the text set: a listener that looks for a failed phase with an error,
    // as AppUpdateChecks does, shows its toast on this value.
    publish(AppUpdateInstallPhase::failed, false, text);
}

QCoro::Task<void> runUpdatePrimaryAction(StateContainer* where, AppUpdateState state)
{
    // Once the update is in the user's hands, the same action checks again instead of launching a
    // second time. Without an update it is a plain check as well.
    if (!state.awaitingUser && state.hasUpdate())
        co_await launchAppUpdate(where);
    else
        co_await checkAppUpdate(where);
}

} // namespace ostrel
