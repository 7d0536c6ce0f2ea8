// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "update_test_support.h"

#include "core/app_language.h"
#include "support/qml_harness.h"
#include "support/wait_for.h"

#include <QCryptographicHash>
#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Runs the update screens in a QML engine against a fake server whose manifest is signed with a
// key made for the test. ScreenFixture prepares the required-update screen for two tests, while
// the About page test builds its own set-up. The container's first check waits until a test sets
// updateCheckSurface, so what is shown before it can be looked at first. After that the tests spin
// until the state or an item shows that a step is done, settle the scene and compare texts.
const QByteArray kInstaller = QByteArray("Ostrel disk image ").repeated(2048);

struct ScreenFixture {
    // The order matters: the routes stand before the container can ask, the container is attached
    // before the QML that reads from it loads, and the language is fixed so that texts can be
    // compared in English.
    explicit ScreenFixture(const QString& surface)
        : update(signer.keySet())
    {
        // The fixture's installed build 100 is below the minimum 110, so the check decides on a
        // required update although the manifest itself says optional.
        QJsonObject required = manifestJson(120, "optional", 110);
        // Address and hash are replaced before signer.answer runs, so the signature is made over
        // the manifest that is served.
        required.insert("download_url", update.server.url(QStringLiteral("/builds/Ostrel-2.1.0.dmg")).toString());
        // Hashed from the same bytes the installer route serves, so a change to kInstaller carries
        // over to the manifest by itself.
        required.insert("sha256",
                        QString::fromLatin1(QCryptographicHash::hash(kInstaller, QCryptographicHash::Sha256).toHex()));
        update.server.route("GET", kCheckPath, FakeResponse::json(signer.answer(required)));
        update.server.route("GET", QStringLiteral("/builds/Ostrel-2.1.0.dmg"), FakeResponse::text(kInstaller));
        update.container->attach(harness.engine());
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Shell
Item {
    Component.onCompleted: Theme.surface = "%1"
    UpdateRequiredScreen { anchors.fill: parent }
})")
                                   .arg(surface)
                                   .toUtf8();
        // ASSERT_TRUE cannot be used in a constructor, so the result is kept for the test to
        // assert before it looks for items.
        loaded = harness.loadData(qml, {}, QSize(1280, 720));
    }

    QQuickItem* item(const char* name) { return harness.find<QQuickItem>(QString::fromLatin1(name)); }
    // A missing item and a hidden one both give false; isVisible also counts parents that are
    // hidden.
    bool shown(const char* name)
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // A missing item reads as empty text, which fails a comparison instead of crashing the test.
    QString text(const char* name)
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    void shot(const QString& name)
    {
        harness.settle(50);
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR "/UpdateRequiredScreen");
        // mkpath also succeeds when the folder is already there, so every shot can call it.
        QDir().mkpath(folder);
        harness.savePng(folder + u'/' + name + QStringLiteral(".png"));
    }

    // Declared before update, which takes the key set from it. Members are destroyed in reverse
    // order, so the harness and its engine go before the container attached to that engine.
    TestSigner signer;
    UpdateFixture update;
    QmlHarness harness;
    bool loaded = false;
};

// The screen a required update puts in front of everything: it waits for the check, offers
// the update, and once the installer has handed over shows the progress line and "Check again".
TEST(UpdateRequiredScreen, ARequiredBuildIsDownloadedFromTheScreenByKeys)
{
    ScreenFixture screen(QStringLiteral("desktop"));
    ASSERT_TRUE(screen.loaded) << screen.harness.errors().toStdString();
    // The container has no surface yet, so the update state is still waiting to be built and there
    // is no data to show.
    EXPECT_TRUE(screen.shown("update-required:checking"));
    screen.shot(QStringLiteral("checking"));

    screen.update.container->notifier(updateCheckSurface).setState(AppSurface::desktop);
    // The first value comes from storage with isChecking set, so having data is not enough: the
    // wait ends once the outcome of the server check has replaced it.
    ASSERT_TRUE(spinUntil([&] {
        const auto state = screen.update.container->read(appUpdateStateLoader).dataValue();
        return state && !state->isChecking;
    }));
    screen.harness.settle();
    ASSERT_TRUE(screen.shown("update-required:title"));
    EXPECT_FALSE(screen.shown("update-required:checking"));
    EXPECT_EQ(screen.text("update-required:title"), QStringLiteral("Update needed"));
    EXPECT_EQ(screen.text("update-required:message"),
              QStringLiteral("This version of Ostrel needs 2.1.0 to keep working."));
    EXPECT_EQ(screen.text("boot:update-required"), QStringLiteral("Download the update"));
    EXPECT_FALSE(screen.shown("update-required:progress"));
    screen.shot(QStringLiteral("required"));

    screen.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] {
        const auto state = screen.update.container->read(appUpdateStateLoader).dataValue();
        return state && state->installPhase == AppUpdateInstallPhase::waitingUserAction;
    }));
    screen.harness.settle();
    EXPECT_TRUE(screen.shown("update-required:progress"));
    EXPECT_EQ(screen.text("update-required:message"),
              QStringLiteral("Drag Ostrel into Applications, then open it again."));
    EXPECT_EQ(screen.text("boot:update-required"), QStringLiteral("Check again"));
    // The fixture's open script appends its argument and a newline to this file; trimmed drops the
    // newline so that the ending of the path can be compared.
    QFile opened(screen.update.dir.file(QStringLiteral("opened")));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_TRUE(opened.readAll().trimmed().endsWith("-Ostrel-2.1.0.dmg"));
    screen.shot(QStringLiteral("handed-over"));

    // The language changes under a loaded screen, and the same items must take the new texts
    // without a reload.
    AppLanguage::of(screen.harness.engine()).setLanguage(OstrelLocale::fr);
    screen.harness.settle();
    EXPECT_EQ(screen.text("boot:update-required"), QStringLiteral("Vérifier à nouveau"));
    EXPECT_EQ(screen.text("update-required:title"), QStringLiteral("Mise à jour nécessaire"));
}

TEST(UpdateRequiredScreen, OnTvTheActionIsAFocusedPill)
{
    ScreenFixture screen(QStringLiteral("tv"));
    ASSERT_TRUE(screen.loaded) << screen.harness.errors().toStdString();
    // The theme's surface, set in the QML, and the container's surface are separate values; this
    // one lets the check start.
    screen.update.container->notifier(updateCheckSurface).setState(AppSurface::tv);
    ASSERT_TRUE(spinUntil([&] { return screen.shown("boot:update-required"); }));
    QQuickItem* action = screen.item("boot:update-required");
    EXPECT_TRUE(action->hasActiveFocus());
    // The window is 1280 wide, so an action stretched across it would fail here.
    EXPECT_LT(action->width(), 460);
    screen.shot(QStringLiteral("tv-required"));
}

// The About page's updates block: with no state it checks; while a check runs after a state
// with an update, the row keeps that state's title and the status says it is looking.
TEST(UpdatesSettings, TheAboutPageChecksOnRequestAndSaysWhereTheBuildStands)
{
    TestSigner signer;
    UpdateFixture update(signer.keySet());
    // With the default minimum of 0, build 100 against target 120 stays an optional update.
    update.server.route("GET", kCheckPath, FakeResponse::json(signer.answer(manifestJson(120, "optional"))));
    QmlHarness harness;
    update.container->attach(harness.engine());
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Settings
Item {
    Component.onCompleted: Theme.surface = "desktop"
    AboutPage { anchors.fill: parent }
})",
                                 {}, QSize(1000, 600)))
        << harness.errors().toStdString();
    // A title that is not empty wins over text, so one helper reads both kinds of item; a missing
    // item gives an empty string.
    const auto text = [&](const char* name) {
        QQuickItem* item = harness.find<QQuickItem>(QString::fromLatin1(name));
        return item ? item->property("title").isValid() && !item->property("title").toString().isEmpty()
                          ? item->property("title").toString()
                          : item->property("text").toString()
                    : QString();
    };
    // The first check failed outright: no state, so "Check now" and the unavailable text.
    update.container->notifier(appUpdateStateLoader)
        .setState(AsyncValue<AppUpdateState>::failed(std::make_exception_ptr(AppUpdateException("no surface"))));
    harness.settle();
    EXPECT_EQ(text("updates-settings:action"), QStringLiteral("Check now"));
    EXPECT_EQ(text("updates-settings:status"),
              QStringLiteral("Updates are temporarily unavailable. You can keep using the app and retry later."));
    update.container->notifier(updateCheckSurface).setState(AppSurface::desktop);
    QQuickItem* action = harness.find<QQuickItem>(QStringLiteral("updates-settings:action"));
    ASSERT_TRUE(action);
    QMetaObject::invokeMethod(action, "triggered");
    // The fake clock stands still, so the check sees no time passed and sleeps for the whole
    // minimum. Waiting for a pending timer first makes sure there is a sleep for the advance to
    // end.
    ASSERT_TRUE(spinUntil([&] { return update.scheduler.pendingCount() > 0; }));
    update.scheduler.advance(kMinimumCheckDisplay);
    ASSERT_TRUE(spinUntil([&] { return update.container->read(appUpdateStateLoader).hasData(); }));
    harness.settle();
    EXPECT_EQ(text("updates-settings:action"), QStringLiteral("Download the update"));
    EXPECT_EQ(text("updates-settings:status"), QStringLiteral("Ostrel 2.1.0 is ready to install."));

    // Publishes a copy with the flag set instead of starting a real check, so the looking state
    // holds still while it is compared and saved as a picture.
    AppUpdateState checking = *update.container->read(appUpdateStateLoader).dataValue();
    checking.isChecking = true;
    update.container->notifier(appUpdateStateLoader).publish(checking);
    harness.settle();
    EXPECT_EQ(text("updates-settings:action"), QStringLiteral("Update ready"));
    EXPECT_EQ(text("updates-settings:status"), QStringLiteral("Looking for updates…"));
    harness.settle(50);
    const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR "/UpdatesSettings");
    QDir().mkpath(folder);
    harness.savePng(folder + QStringLiteral("/about-checking.png"));
}

} // namespace
