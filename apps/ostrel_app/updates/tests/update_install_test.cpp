// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "update_test_support.h"

#include "method_channel/method_channel.h"
#include "support/ready_task.h"
#include "support/wait_for.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using P = AppUpdateInstallPhase;

namespace {

// Checks how an installer download gets its file name, and how an update offer moves through
// launchAppUpdate to an opened installer, a host updater or a web page. The install tests build an
// offer with offerOf and pass it to install, which publishes it and records the phases. They then
// compare the phases, the error and the traces left in the fixture's folder and fake server. The
// download table builds a new fixture for each case, while the transport test keeps one
// throughout, so its counts and opened target carry over between steps.
TEST(InstallerFileName, TheHeaderNamesTheFileWithoutFolderPartsElseTheAddressDoes)
{
    const QUrl file(QStringLiteral("https://downloads.example.org/builds/Ostrel-2.1.0.dmg?token=x"));
    const QUrl bare(QStringLiteral("https://downloads.example.org/"));
    struct Case {
        const char* name;
        QUrl address;
        std::optional<QString> header;
        QString expected;
    };
    // Whatever folders the header names, only the last part survives: "../../tmp/evil/Ostrel.dmg"
    // gives "Ostrel.dmg", and backslashes split like slashes. The extended form is
    // percent-decoded, so "%20" becomes a space. Without a usable header name the last part of the
    // address path is taken, leaving out "?token=x". A path of just "/" has no such part and gives
    // a fixed default name.
    const std::vector<Case> cases = {
        {"extended UTF-8 name", file, QStringLiteral("attachment; filename*=UTF-8''Ostrel%20Setup.dmg"),
         QStringLiteral("Ostrel Setup.dmg")},
        {"quoted name with folders", file, QStringLiteral("attachment; filename=\"../../tmp/evil/Ostrel.dmg\""),
         QStringLiteral("Ostrel.dmg")},
        {"backslash folders", file, QStringLiteral("attachment; filename=\"C:\\\\x\\\\Setup.dmg\""),
         QStringLiteral("Setup.dmg")},
        {"plain name", file, QStringLiteral("attachment; filename=plain.dmg; size=3"), QStringLiteral("plain.dmg")},
        {"a header without a name", file, QStringLiteral("attachment"), QStringLiteral("Ostrel-2.1.0.dmg")},
        {"no header", file, std::nullopt, QStringLiteral("Ostrel-2.1.0.dmg")},
        {"no path", bare, std::nullopt, QStringLiteral("ostrel-windows-setup.exe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(installerFileName(c.address, c.header), c.expected);
    }
}

// 18 bytes repeated 4096 times make 73728 bytes, so the case that closes the connection after 1000
// bytes cuts the body well before its end.
const QByteArray kInstaller = QByteArray("Ostrel disk image ").repeated(4096);

// toHex writes lower-case digits. One case below turns them into capitals to show that the digest
// comparison ignores case.
QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Builds an available update whose download address points at the fixture's own server; the
// default path matches the route the download test registers. Both a download and a store address
// are set, so a test that wants no target has to clear both. An absent digest stays absent in the
// manifest.
AppUpdateState offerOf(const UpdateFixture& fixture, AppUpdateTransport transport, std::optional<QString> digest,
                       const QString& path = QStringLiteral("/builds/Ostrel-2.1.0.dmg"))
{
    AppUpdateState state;
    state.snapshot.context = fixture.service->context(AppSurface::desktop);
    state.snapshot.availability = AppUpdateAvailability::optional;
    UpdateManifest& manifest = state.snapshot.manifest;
    manifest.targetVersion = QStringLiteral("2.1.0");
    manifest.targetBuild = 120;
    manifest.transport = transport;
    manifest.downloadUrl = fixture.server.url(path);
    manifest.storeUrl = QUrl(QStringLiteral("https://store.example.org/ostrel"));
    manifest.sha256 = std::move(digest);
    return state;
}

// Phases are kept in the order they were notified, and repeats are not merged, so an extra
// notification with the same phase makes a comparison fail. The last state is read separately,
// after the run has ended.
struct InstallRun {
    QList<P> phases;
    AppUpdateState last;
};

// Installs the offer and keeps every phase the update state went through.
InstallRun install(UpdateFixture& fixture, const AppUpdateState& offer)
{
    StateContainer& container = *fixture.container;
    // The offer is published before the listener is added, so its own phase stays out of the
    // recorded list and the expected lists begin with the first step of the install.
    container.notifier(appUpdateStateLoader).publish(offer);
    InstallRun run;
    // The callback writes into run by reference. The subscription is declared after run and is
    // therefore destroyed before it.
    Subscription follow = container.listen(appUpdateStateLoader, [&](const AsyncValue<AppUpdateState>& next) {
        if (next.hasData())
            run.phases.append(next.dataValue()->installPhase);
    });
    test::waitFor(launchAppUpdate(&container));
    // Handles events still queued when the task finishes, so that late notifications are recorded
    // before the last state is read.
    QCoreApplication::processEvents();
    run.last = *container.read(appUpdateStateLoader).dataValue();
    return run;
}

// A missing folder gives an empty list, just like an empty one, so callers need not know whether
// the download got far enough to create it.
QStringList downloadedFiles(const UpdateFixture& fixture)
{
    return QDir(fixture.dir.file(QStringLiteral("updates"))).entryList(QDir::Files);
}

// Opening a target leaves its path or address in the file "opened". If that file is missing the
// result is empty, which the tests take to mean that nothing was opened.
QString openedTargets(const UpdateFixture& fixture)
{
    QFile file(fixture.dir.file(QStringLiteral("opened")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// The downloaded installer is checked against the signed digest before anything opens it.
TEST(UpdateInstall, TheInstallerIsDownloadedCheckedAndOnlyThenOpened)
{
    // A successful run passes through all five steps. The failing cases list only the steps
    // reached. A wrong digest ends the run while the phase is still downloading, so the verifying
    // phase is not seen for a refused package.
    const QList<P> allSteps = {P::preparing, P::downloading, P::verifying, P::openingInstaller, P::waitingUserAction};
    struct Case {
        const char* name;
        FakeResponse answer;
        std::optional<QString> digest;
        int openStatus;
        QList<P> phases; // before failed, if it fails
        QString error; // empty: success; ending in "*": a prefix
        // Messages expected from the reporter, in order. A dropped connection gives two: one for
        // the download itself and one for the launch that failed because of it.
        QStringList reports;
    };
    const std::vector<Case> cases = {
        {"good package, digest in capitals",
         FakeResponse::text(kInstaller).withContentType("application/x-apple-diskimage"),
         digestOf(kInstaller).toUpper(),
         0,
         allSteps,
         {},
         {}},
        {"bad package",
         FakeResponse::text(kInstaller + "tampered"),
         digestOf(kInstaller),
         0,
         {P::preparing, P::downloading},
         QStringLiteral("Downloaded installer integrity verification failed."),
         {QStringLiteral("App update launch failed")}},
        {"no digest to check it against",
         FakeResponse::text(kInstaller),
         std::nullopt,
         0,
         {P::preparing, P::downloading},
         QStringLiteral("The update gives no installer digest to check the download against."),
         {QStringLiteral("App update launch failed")}},
        {"not found",
         FakeResponse::text("gone", 404),
         digestOf(kInstaller),
         0,
         {P::preparing, P::downloading},
         QStringLiteral("Failed to download the installer (HTTP 404)."),
         {QStringLiteral("App update launch failed")}},
        {"connection dropped",
         FakeResponse::text(kInstaller).withCloseAfter(1000),
         digestOf(kInstaller),
         0,
         {P::preparing, P::downloading},
         QStringLiteral("Unable to download the installer: *"),
         {QStringLiteral("Installer download failed"), QStringLiteral("App update launch failed")}},
        {"the system cannot open it",
         FakeResponse::text(kInstaller),
         digestOf(kInstaller),
         1,
         {P::preparing, P::downloading, P::verifying, P::openingInstaller},
         QStringLiteral("Unable to open the downloaded disk image."),
         {QStringLiteral("App update launch failed")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new signer and fixture for each case keep files, reports, request counts and the
        // opened target of one case out of the next.
        TestSigner signer;
        UpdateFixture fixture(signer.keySet());
        fixture.server.route("GET", QStringLiteral("/builds/Ostrel-2.1.0.dmg"), c.answer);
        // The status must be on disk before the install starts. With no such file, opening
        // succeeds.
        if (c.openStatus != 0)
            fixture.dir.write(QStringLiteral("open-status"), QByteArray::number(c.openStatus));
        const InstallRun run = install(fixture, offerOf(fixture, AppUpdateTransport::manualInstaller, c.digest));

        QStringList reports;
        // A report without a message becomes an empty string instead of being skipped, so an
        // unexpected report still breaks the comparison.
        for (const RecordingReporter::Report& report : fixture.reporter.reports)
            reports << report.report.message.value_or(QString());
        EXPECT_EQ(reports, c.reports);
        const QStringList files = downloadedFiles(fixture);
        if (c.error.isEmpty()) {
            EXPECT_EQ(run.phases, c.phases);
            EXPECT_EQ(run.last.installPhase, P::waitingUserAction);
            EXPECT_TRUE(run.last.awaitingUser);
            EXPECT_EQ(run.last.error, std::nullopt);
            ASSERT_EQ(files.size(), 1);
            // The saved name has a prefix in front of the hyphen, so only its ending is compared.
            // The size check above must stop the test first, or files[0] could read past an empty
            // list.
            EXPECT_TRUE(files[0].endsWith(QStringLiteral("-Ostrel-2.1.0.dmg"))) << files[0].toStdString();
            const QString path = fixture.dir.file(QStringLiteral("updates/") + files[0]);
            QFile saved(path);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), kInstaller);
            EXPECT_EQ(openedTargets(fixture), path);
            // Masks the folder's permissions to the read and write bits of group and others and
            // expects none of them, so other accounts can neither list the folder nor change it.
            EXPECT_EQ(QFileInfo(fixture.dir.file(QStringLiteral("updates"))).permissions() &
                          (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                      QFile::Permissions());
            continue;
        }
        EXPECT_EQ(run.phases, c.phases + QList<P>{P::failed});
        EXPECT_EQ(run.last.installPhase, P::failed);
        EXPECT_FALSE(run.last.awaitingUser);
        ASSERT_TRUE(run.last.error);
        // The text after the colon comes from the network failure and can vary. The star is cut
        // off and the rest, "Unable to download the installer: ", is compared as a prefix.
        if (c.error.endsWith(u'*')) {
            EXPECT_TRUE(run.last.error->startsWith(c.error.chopped(1))) << run.last.error->toStdString();
        } else {
            EXPECT_EQ(*run.last.error, c.error);
        }
        // The case with a failing open status is left out because its package passed the digest
        // check and was handed over for opening, so these two expectations do not apply to it.
        if (c.openStatus == 0) {
            EXPECT_TRUE(files.isEmpty()) << "nothing refused stays on disk: " << files.join(u' ').toStdString();
            EXPECT_TRUE(openedTargets(fixture).isEmpty()) << "nothing unchecked is opened";
        }
        // The downloading phase is announced even without a digest, but the run ends before any
        // request reaches the server.
        if (!c.digest) {
            EXPECT_EQ(fixture.server.requestCount(), 0);
        }
    }
}

// The other transports: the host's updater over its channel, or a web page outside the app;
// once handed over, the main action checks again instead of installing again.
TEST(UpdateInstall, TheHostUpdaterAndStorePagesHandTheUpdateToTheUser)
{
    TestSigner signer;
    UpdateFixture fixture(signer.keySet());
    fixture.server.route("GET", kCheckPath, FakeResponse::json(signer.answer(manifestJson(120, "optional"))));
    // Choosing the surface starts an update check. The test waits for it to finish so that its
    // result cannot replace the offers published later, and so that the request count starts from
    // a known 1.
    fixture.container->notifier(updateCheckSurface).setState(AppSurface::desktop);
    ASSERT_TRUE(spinUntil([&] {
        const std::optional<AppUpdateState> state = fixture.container->read(appUpdateStateLoader).dataValue();
        return state && !state->isChecking;
    }));
    ASSERT_EQ(fixture.server.requestCount(kCheckPath), 1);

    // No host updater: the channel has no handler.
    InstallRun run = install(fixture, offerOf(fixture, AppUpdateTransport::sparkle, std::nullopt));
    EXPECT_EQ(run.phases, (QList<P>{P::openingInstaller, P::failed}));
    EXPECT_EQ(run.last.error,
              QStringLiteral("No implementation found for method checkForUpdates on channel app.ostrel/ota_desktop"));

    MethodChannel host(kDesktopUpdateChannelName);
    int hostChecks = 0;
    // Any method other than checkForUpdates is answered as not implemented, so a changed method
    // name would fail the run instead of raising the count.
    host.setMethodCallHandler([&hostChecks](MethodCall call) {
        if (call.method != u"checkForUpdates")
            return test::readyValue(MethodResult::notImplemented());
        ++hostChecks;
        return test::readyValue(MethodResult::success());
    });
    run = install(fixture, offerOf(fixture, AppUpdateTransport::sparkle, std::nullopt));
    EXPECT_EQ(run.phases, (QList<P>{P::openingInstaller, P::waitingUserAction}));
    EXPECT_TRUE(run.last.awaitingUser);
    EXPECT_EQ(hostChecks, 1);
    // Handed over: the main action asks the server again.
    QCoro::Task<void> again = runUpdatePrimaryAction(fixture.container.get(), run.last);
    // The task is not awaited straight away because the check holds its result until the minimum
    // display time has passed on the fixture's scheduler. That clock moves only by advance, so the
    // test first waits for the timer to be pending, then advances it, then awaits the task.
    ASSERT_TRUE(spinUntil([&] { return fixture.scheduler.pendingCount() > 0; }));
    fixture.scheduler.advance(kMinimumCheckDisplay);
    test::waitFor(std::move(again));
    // The host count stays at 1 while the server count rises to 2 and the phase returns to idle,
    // which shows that the action ran a check and not a second install.
    EXPECT_EQ(hostChecks, 1);
    EXPECT_EQ(fixture.container->read(appUpdateStateLoader).dataValue()->installPhase, P::idle);
    EXPECT_EQ(fixture.server.requestCount(kCheckPath), 2);

    // This replaces the earlier handler. Of the error's two parts, the message ends up in the
    // update state, not the code.
    host.setMethodCallHandler([](MethodCall) {
        return test::readyValue(MethodResult::error(QStringLiteral("sparkle_not_configured"),
                                                    QStringLiteral("Sparkle is not configured for this build.")));
    });
    run = install(fixture, offerOf(fixture, AppUpdateTransport::sparkle, std::nullopt));
    EXPECT_EQ(run.last.installPhase, P::failed);
    EXPECT_EQ(run.last.error, QStringLiteral("Sparkle is not configured for this build."));
    host.setMethodCallHandler({});

    // A store page opens the download address first; a failed run installs again on Retry.
    run = install(fixture, offerOf(fixture, AppUpdateTransport::storeRedirect, std::nullopt));
    EXPECT_EQ(run.phases, (QList<P>{P::openingInstaller, P::waitingUserAction}));
    EXPECT_EQ(openedTargets(fixture), fixture.server.url(QStringLiteral("/builds/Ostrel-2.1.0.dmg")).toString());
    AppUpdateState noTarget = offerOf(fixture, AppUpdateTransport::storeRedirect, std::nullopt);
    // With both addresses gone the run fails before the opening phase is announced, so failed is
    // the only phase recorded.
    noTarget.snapshot.manifest.downloadUrl.reset();
    noTarget.snapshot.manifest.storeUrl.reset();
    run = install(fixture, noTarget);
    EXPECT_EQ(run.phases, (QList<P>{P::failed}));
    EXPECT_EQ(run.last.error, QStringLiteral("No update target URL is available."));
    EXPECT_FALSE(run.last.awaitingUser);
}

} // namespace
