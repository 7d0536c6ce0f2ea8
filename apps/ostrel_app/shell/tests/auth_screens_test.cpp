// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The onboarding's sign-in pages in the app's window, driven by keys against the local account
// server on 127.0.0.1: signing up and in by e-mail, by a code a phone approves, the page
// after a session the server ended, and the guard of a half-filled form; and the account page
// of the settings, signed in and signed out.

#include "account/account_service.h"
#include "account/account_session.h"
#include "account/profile_gate.h"
#include "account/secure_session_store.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "account/user_data_stores.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "design_context.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "http/http_client.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "shell/account_bootstrap.h"
#include "shell/account_flows.h"
#include "shell/app_root_state.h"
#include "shell/app_shell_state.h"
#include "shell/shell_holders.h"
#include "sources/auth_pages_state.h"
#include "sources/onboarding_progress_state.h"
#include "sources/source_secret_keeper.h"
#include "sources/source_state.h"
#include "state/state_container.h"
#include "sync/sync_op_queue.h"
#include "updates/app_update_state.h"

#include "account_server.h"
#include "account_test_client.h"
#include "support/qml_harness.h"
#include "support/qt_print.h"
#include "support/ready_task.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using namespace ostrel;

namespace {

// The app's root in an offscreen window, its account client talking to the local server.
struct AuthFixture {
    // Builds the app in the order its parts need: stored values, overrides, the container, the
    // caller's `before`, then the engine and the root. `before` runs ahead of the QML, so a state
    // it sets is already there when the gate first decides what to show.
    AuthFixture(AppSurface surface, QSize size, std::function<void(StateContainer&)> before = {})
        : tv(surface == AppSurface::tv)
    {
        // The server writes its mails to the log. The lines are kept here so that mailedCode can
        // find the codes in them.
        server.setLog([this](const QString& line) { mail << line; });
        // The terms count as accepted, so the tests begin at the sign-in pages and not ahead of
        // them.
        preferences.setText(settings_keys::legalAcceptedVersion, QStringLiteral("2026-09-30"));
        // Swaps the app's outward edges for local ones: settings and secrets come from this
        // fixture's members, queued sync operations finish at once without being sent, and an
        // opened legal document is just noted. Several of the lambdas hold `this`, so the
        // container must not outlive the members they use.
        std::vector<Override> overrides{
            shellSurfaceSource.overrideWithValue(surface),
            appAccountSessionHooks(),
            appSourceStoreScope(),
            appAccountProfilesView(),
            appProfileScreensEnvironment(),
            settingsRepositorySource.overrideWith(
                [this](Ref&) { return SettingsRepository(preferences, reporter, {}, {}, clock); }),
            sourceSecretKeeperSource.overrideWith(
                [this](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }),
            syncOpQueueSource.overrideWith(
                [](Ref&) { return SyncOpQueueCallback([](SyncOp) { return test::readyDone(); }); }),
            userDataDatabasePath.overrideWithValue(dir.file(QStringLiteral("ostrel_sync.db"))),
            legalDocumentOpenerSource.overrideWithValue(LegalDocumentOpener(
                [this](const QString& page, const QString& language) { openedDocuments << page + u':' + language; })),
            guideMetaReaderState.overrideWith([this](Ref&) {
                // The guide store gets no HTTP client and no support folder, but shares the
                // fixture's reporter and clock.
                return std::make_shared<GuideStore>(
                    GuideStore::Options{.http = {}, .reporter = &reporter, .clock = &clock, .supportDirectory = {}});
            }),
        };
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*setup.services));
        // What the update check answered: nothing to do.
        container->notifier(appUpdateStateLoader).publish(AppUpdateState{});
        if (before)
            before(*container);
        container->attach(harness.engine());
        // Gives the design the fake clock, so its timing moves on when the scheduler is advanced.
        // Both this and the language are set before the load.
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        // The tests compare texts word for word, so the language is fixed; a test that wants
        // French changes it after this constructor.
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
        loaded = harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/AppRoot.qml")), {}, size);
        // With no root item after a failed load, `root` stays null. The tests therefore assert
        // `loaded` before they use it.
        if (harness.root())
            root = harness.root()->findChild<AppRootState*>();
    }
    ~AuthFixture()
    {
        // Writes out what the preferences still hold while their temporary folder exists.
        preferences.flush();
        // What is still under way (a session refresh, a request whose screen is gone) ends here,
        // while the server, the clock and the keychain it uses are there: an exchange keeps its
        // client's clock, and the next app of the process must not meet it.
        QElapsedTimer timer;
        timer.start();
        // Two limits work together: with nothing in flight the loop ends after 200 ms, while a
        // running refresh may go on up to 5 seconds. A refresh that ends after 700 ms ends the
        // loop there.
        while ((setup.client->isRefreshInFlight() || timer.elapsed() < 200) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The shown item of that name; a text field wins over a frame keyed the same (the reset
    // dialog's code step and its code field).
    QQuickItem* find(const QString& name) const
    {
        QQuickItem* found = nullptr;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            // A hidden item hides its children too, so the whole branch is left out. Pages kept in
            // the tree but not shown are therefore not found.
            if (!item->isVisible())
                return;
            // The first match is kept unless a later one has `echoMode`, a property of text
            // inputs. Callers that read or type text so get the field and not the frame of the
            // same name.
            if (item->objectName() == name && (!found || item->metaObject()->indexOfProperty("echoMode") >= 0))
                found = item;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        // Starts at the window's content item and not at the app's root, so items laid beside the
        // root are found as well.
        walk(harness.window()->contentItem());
        return found;
    }
    bool shows(const QString& name) const { return find(name) != nullptr; }
    // Runs the app, its fake clock 10 ms a turn, until `done` holds; false after 10 s.
    bool waitUntil(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        // The condition is asked before the first turn, so one that already holds costs no time.
        // The limit runs on a real timer while the app's own time is the fake one: a hundred turns
        // move it by a whole second, however quickly they pass.
        while (!done()) {
            if (timer.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            scheduler.advance(Millis(10));
        }
        return true;
    }
    bool waitFor(const QString& name)
    {
        return waitUntil([&] { return shows(name); });
    }
    bool focused(const QString& name) const
    {
        // False as well when no item of that name is shown, so it can be polled before the page
        // exists.
        QQuickItem* item = find(name);
        return item && item->hasActiveFocus();
    }
    bool waitFocused(const QString& name)
    {
        return waitUntil([&] { return focused(name); });
    }
    // Tab (on TV the remote's down arrow) until the control has focus, at most fifteen presses;
    // on TV the arrow turns back up once the bottom is reached.
    bool tabTo(const QString& name)
    {
        Qt::Key key = tv ? Qt::Key_Down : Qt::Key_Tab;
        QQuickItem* target = find(name);
        QQuickItem* current = harness.window()->activeFocusItem();
        // Compares heights in scene coordinates: a target above the current focus is looked for
        // upwards from the start, instead of going down to the bottom first.
        if (tv && target && current && target->mapToScene({0, 0}).y() < current->mapToScene({0, 0}).y())
            key = Qt::Key_Up;
        for (int i = 0; i < 20 && !focused(name); ++i) {
            QQuickItem* before = harness.window()->activeFocusItem();
            harness.sendKey(key);
            waitUntil([] { return true; });
            // An arrow that did not move the focus has met an edge, so the search turns round.
            if (tv && harness.window()->activeFocusItem() == before)
                key = key == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down;
        }
        return focused(name);
    }
    // Replaces the field's text as typed on a keyboard.
    bool fill(const QString& name, const QString& value)
    {
        if (!tabTo(name))
            return false;
        // Selects the old text so that the first typed character replaces it; without this a
        // second call would add to what the first one typed.
        harness.sendKey(Qt::Key_A, Qt::ControlModifier);
        type(value);
        // Reads the field back, so a field that drops or changes characters makes the call fail
        // here and not in some later check.
        return text(name) == value;
    }
    // Sends the form: the enter key of its last field, or on TV its submit pill.
    bool submit(const QString& lastField, const QString& button)
    {
        // The two names serve different surfaces: TV uses `button` and the others use `lastField`.
        // The focus has to arrive first, as the enter key goes to whatever holds it.
        if (!tabTo(tv ? button : lastField))
            return false;
        key(Qt::Key_Return);
        return true;
    }
    QString text(const QString& name) const
    {
        QQuickItem* item = find(name);
        // A missing item reads as an empty text too. Where emptiness is what is checked, the
        // caller has to know by other means that the item is shown.
        return item ? item->property("text").toString() : QString();
    }
    QStringList shownTexts() const
    {
        QStringList out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            const QVariant text = item->property("text");
            // `textFormat` belongs to the items that draw text. Asking for it leaves out controls
            // that just pass a `text` property on to a label inside them, which would list the
            // same words twice.
            if (text.isValid() && !text.toString().isEmpty() && item->metaObject()->indexOfProperty("textFormat") >= 0)
                out << text.toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(harness.window()->contentItem());
        return out;
    }
    AppShellState* routes() const
    {
        // The frame is there while the gate shows the onboarding's pages. Elsewhere this gives
        // null, and mainRoutes finds the router of the main app.
        QQuickItem* frame = harness.find<QQuickItem>(QStringLiteral("gate:routes"));
        return frame ? frame->findChild<AppShellState*>() : nullptr;
    }
    std::optional<AccountSession> session() const { return container->read(accountSessionState); }
    void shot(const QString& test, const QString& name)
    {
        // The veil has faded and the pages and entrances have settled.
        QQuickItem* veil = harness.find<QQuickItem>(QStringLiteral("gate-veil"));
        // A veil that does not exist counts as faded, and in the same way a missing page stack
        // counts as at rest, so pictures can be taken on pages without them.
        waitUntil([&] { return !veil || veil->opacity() == 0.0; });
        QQuickItem* pages = harness.find<QQuickItem>(QStringLiteral("gate:page-stack"));
        waitUntil([&] { return !pages || !pages->property("moving").toBool(); });
        QElapsedTimer timer;
        timer.start();
        // Keeps turning for a real second and moves the fake time 20 ms a turn, so that animations
        // on either clock can finish. The results of the two waits above are not checked: a
        // picture is taken even of a page that did not settle.
        while (timer.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            scheduler.advance(Millis(20));
        }
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(folder);
        harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    void type(const QString& text)
    {
        harness.typeText(text);
        // Settles after the typing, so bindings that follow the text are up to date when the next
        // check reads them.
        harness.settle();
    }
    void key(Qt::Key key)
    {
        harness.sendKey(key);
        harness.settle();
    }
    // The last code the server mailed for the purpose ("password-reset", "email-verification").
    QString mailedCode(const QString& purpose) const
    {
        const QRegularExpression pattern(QStringLiteral("your %1 code is (\\d{6})").arg(purpose));
        // Goes from the newest line back. When a code was mailed twice, the later one is returned,
        // which is the one the page expects.
        for (qsizetype i = mail.size() - 1; i >= 0; --i) {
            const QRegularExpressionMatch match = pattern.match(mail[i]);
            if (match.hasMatch())
                return match.captured(1);
        }
        // No mail for this purpose gives an empty text; tests check for six characters before they
        // type the code.
        return {};
    }
    QString registerOnServer(const QString& email, const QString& password)
    {
        // Uses the account service directly, not the app's session state, so the app stays signed
        // out while the account exists on the server. The logout ends the session that registering
        // opened.
        const std::shared_ptr<AccountService> service = container->read(accountServiceSource);
        const AccountSession created = test::waitFor(service->registerAccount({}, {}, email, password, std::nullopt));
        test::waitFor(service->logoutOnServer());
        return created.user.id;
    }

    bool tv;
    // Declared before the server, whose log writes into it, so it still exists while the server is
    // being destroyed.
    QStringList mail;
    // The legal documents the pages asked the browser for, as "page:language".
    QStringList openedDocuments;
    tools::AccountServer server{test::accountServerTestOptions()};
    test::TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::RecordingReporter reporter;
    Preferences preferences{dir.file(QStringLiteral("preferences.json")), scheduler, clock};
    // Shared by the account client and the app's secret keeper, so both see the same stored
    // secrets.
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    // Takes references to members above it, and members are built in the order of their
    // declaration. Moving this up would hand it objects that are not built yet.
    test::AccountTestClient setup{preferences, keychain, reporter, server.origin(), clock, scheduler};
    test::QmlHarness harness;
    // The overrides in it point back at this fixture. Standing after the members they use, it is
    // destroyed before them.
    std::unique_ptr<StateContainer> container;
    bool loaded = false;
    // Belongs to the loaded QML tree; the fixture just looks at it.
    AppRootState* root = nullptr;
};

// The name labels a failing round and ends the names of the picture folders, so it must be
// distinct for each entry.
struct Surface {
    const char* name;
    AppSurface surface;
    QSize size;
};
// Some tests pick by position, with 0 for desktop, 1 for mobile and 2 for TV. The order must stay.
const Surface kSurfaces[] = {{"desktop", AppSurface::desktop, QSize(1280, 720)},
                             {"mobile", AppSurface::mobile, QSize(420, 820)},
                             {"tv", AppSurface::tv, QSize(1280, 720)}};

} // namespace

TEST(AuthScreens, ANewUserSignsUpByEmailOnEachSurface)
{
    for (const Surface& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        // A new fixture a round means a new server, folder and keychain, so the same e-mail
        // address can be registered again on the next surface.
        AuthFixture f(s.surface, s.size);
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        const QString folder = QStringLiteral("AuthScreens-sign-up-") + QLatin1String(s.name);
        if (s.surface == AppSurface::tv) {
            // The TV landing is the phone sign-in: its way to the e-mail form first, then sign up.
            ASSERT_TRUE(f.waitFor(QStringLiteral("qr:user-code")));
            ASSERT_TRUE(f.waitFocused(QStringLiteral("qr:alternate")));
            f.shot(folder, QStringLiteral("1-landing"));
            // On TV the way to sign up lies to the right of the e-mail way, which holds the first
            // focus.
            f.key(Qt::Key_Right);
            ASSERT_TRUE(f.waitFocused(QStringLiteral("qr:sign-up")));
        } else {
            ASSERT_TRUE(f.waitFor(QStringLiteral("landing:sign_up")));
            f.shot(folder, QStringLiteral("1-landing"));
            ASSERT_TRUE(f.tabTo(QStringLiteral("landing:sign_up")));
        }
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("route:register")));
        ASSERT_TRUE(f.waitFor(QStringLiteral("register:email")));

        // Off TV the legal sentence names its two documents as links that open them; on TV
        // they are plain words.
        QQuickItem* legal = f.find(QStringLiteral("register:legal-notice"));
        ASSERT_TRUE(legal);
        const QString sentence = legal->property("text").toString();
        for (const char* document : {"terms", "privacy"})
            EXPECT_EQ(sentence.contains(QStringLiteral("<a href=\"%1\"").arg(QLatin1String(document))), !f.tv)
                << document;
        if (!f.tv) {
            // Sends the link's signal directly, so the test need not know where in the wrapped
            // sentence the word lies. The opener gets the page and the language, noted as
            // "privacy:en".
            QMetaObject::invokeMethod(legal, "linkActivated", Q_ARG(QString, QStringLiteral("privacy")));
            EXPECT_EQ(f.openedDocuments, QStringList{QStringLiteral("privacy:en")});
        }

        // A password too short is refused before any request.
        ASSERT_TRUE(f.fill(QStringLiteral("register:email"), QStringLiteral("new@example.com")));
        ASSERT_TRUE(f.fill(QStringLiteral("register:password"), QStringLiteral("short")));
        // "short" has five characters where eight are needed. Both fields hold the same text, so
        // the length is the one thing left to refuse.
        ASSERT_TRUE(f.fill(QStringLiteral("register:confirm_password"), QStringLiteral("short")));
        ASSERT_TRUE(f.submit(QStringLiteral("register:confirm_password"), QStringLiteral("register:submit")));
        ASSERT_TRUE(f.waitFor(QStringLiteral("register:error")));
        EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Password must be at least 8 characters.")));
        f.shot(folder, QStringLiteral("2-short-password"));
        // No session may exist after the refusal, even though the e-mail address was fine.
        EXPECT_FALSE(f.session());

        ASSERT_TRUE(f.fill(QStringLiteral("register:password"), QStringLiteral("long enough")));
        ASSERT_TRUE(f.fill(QStringLiteral("register:confirm_password"), QStringLiteral("long enough")));
        ASSERT_TRUE(f.submit(QStringLiteral("register:confirm_password"), QStringLiteral("register:submit")));
        ASSERT_TRUE(f.waitFor(QStringLiteral("route:onboarding-sources")));
        ASSERT_TRUE(f.session());
        EXPECT_EQ(f.session()->user.email, QStringLiteral("new@example.com"));
        // Signing up leaves the onboarding open, since the sources step is still to come. Signing
        // in with an existing account completes it, as the next test shows.
        EXPECT_EQ(f.container->read(onboardingProgressState).flowPath, OnboardingFlowPath::signUp);
        EXPECT_FALSE(f.container->read(onboardingProgressState).completed);
        f.shot(folder, QStringLiteral("3-signed-up"));

        // The sources step asks to confirm the address; a short code is refused, the mailed
        // one confirms it and the prompt goes away.
        ASSERT_TRUE(f.waitFor(QStringLiteral("verify_notice")));
        EXPECT_EQ(f.text(QStringLiteral("verify_notice:text")),
                  QStringLiteral("A confirmation link was sent to new@example.com."));
        EXPECT_FALSE(f.shows(QStringLiteral("verify_notice:status")));
        ASSERT_TRUE(f.tabTo(QStringLiteral("verify_notice:have_code")));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("email-code-dialog")));
        // Three digits are refused with a message and the dialog stays, so the real code can be
        // typed into the same field.
        ASSERT_TRUE(f.fill(QStringLiteral("verification_code:field"), QStringLiteral("123")));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("verification_code:error")));
        EXPECT_EQ(f.text(QStringLiteral("verification_code:error")), QStringLiteral("Code must be 6 digits."));
        const QString code = f.mailedCode(QStringLiteral("email-verification"));
        // On failure the collected server lines are printed, which shows whether a mail was sent
        // at all.
        ASSERT_EQ(code.size(), 6) << f.mail.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(f.fill(QStringLiteral("verification_code:field"), code));
        f.shot(folder, QStringLiteral("4-code"));
        f.key(Qt::Key_Return);
        // The dialog closes first and the notice goes after it. Waiting for both makes sure that
        // the session already holds the confirmed address when it is read below.
        ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("email-code-dialog")); }));
        ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("verify_notice")); }));
        EXPECT_TRUE(f.session()->user.emailVerified);
        f.shot(folder, QStringLiteral("5-confirmed"));
    }
}

TEST(AuthScreens, AnAccountSignsInByEmailAfterAWrongPassword)
{
    for (const Surface& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        AuthFixture f(s.surface, s.size);
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        // Made on the server first; the app itself still starts signed out and has to go through
        // the form.
        f.registerOnServer(QStringLiteral("ana@example.com"), QStringLiteral("long enough"));
        const QString folder = QStringLiteral("AuthScreens-sign-in-") + QLatin1String(s.name);
        if (s.surface == AppSurface::tv) {
            // The e-mail way already holds the focus on TV, so the enter key below opens the form
            // without any moving about.
            ASSERT_TRUE(f.waitFocused(QStringLiteral("qr:alternate")));
        } else {
            ASSERT_TRUE(f.waitFor(QStringLiteral("landing:sign_in")));
            ASSERT_TRUE(f.tabTo(QStringLiteral("landing:sign_in")));
        }
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("route:login")));
        ASSERT_TRUE(f.waitFor(QStringLiteral("login:email")));
        // The e-mail field takes the focus on desktop; on TV the keyboard's first key, which
        // writes into it; on mobile nothing.
        if (s.surface == AppSurface::tv) {
            ASSERT_TRUE(f.waitFocused(QStringLiteral("kb:A")));
            // Pressing the key called A writes a small "a" into the field, which shows that the
            // on-screen keyboard is tied to it before anything else is typed. The fill further
            // down replaces that letter.
            f.key(Qt::Key_Return);
            EXPECT_EQ(f.text(QStringLiteral("login:email")), QStringLiteral("a"));
        } else {
            // On mobile the expected answer is false, so this waits out the full 10 seconds to
            // show that the field does not take the focus later on. On desktop it returns as soon
            // as the focus is there.
            EXPECT_EQ(f.waitFocused(QStringLiteral("login:email")), s.surface == AppSurface::desktop);
        }
        f.shot(folder, QStringLiteral("0-opened"));
        ASSERT_TRUE(f.fill(QStringLiteral("login:email"), QStringLiteral("ana@example.com")));
        ASSERT_TRUE(f.fill(QStringLiteral("login:password"), QStringLiteral("wrong password")));
        ASSERT_TRUE(f.submit(QStringLiteral("login:password"), QStringLiteral("login:submit")));
        ASSERT_TRUE(f.waitFor(QStringLiteral("login:error")));
        // The error box is shown first and its text is waited for on its own. The list of texts is
        // printed if other words appear.
        ASSERT_TRUE(f.waitUntil([&] { return f.shownTexts().contains(QStringLiteral("Invalid credentials.")); }))
            << f.shownTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.text(QStringLiteral("login:email")), QStringLiteral("ana@example.com")) << "fields keep their text";
        f.shot(folder, QStringLiteral("1-wrong-password"));
        EXPECT_FALSE(f.session());

        // The e-mail address was kept, so the password is the one field to type again.
        ASSERT_TRUE(f.fill(QStringLiteral("login:password"), QStringLiteral("long enough")));
        ASSERT_TRUE(f.submit(QStringLiteral("login:password"), QStringLiteral("login:submit")));
        ASSERT_TRUE(f.waitUntil([&] { return f.session().has_value(); }));
        EXPECT_EQ(f.session()->user.email, QStringLiteral("ana@example.com"));
        // The gate follows the session a little later, so it is waited for, not read at once.
        ASSERT_TRUE(f.waitUntil([&] { return f.root->gateKind() != QStringLiteral("onboarding"); }))
            << f.root->gateKind().toStdString();
        const OnboardingProgress progress = f.container->read(onboardingProgressState);
        EXPECT_EQ(progress.flowPath, OnboardingFlowPath::signIn);
        EXPECT_TRUE(progress.completed);
        f.shot(folder, QStringLiteral("2-signed-in"));
    }
}

TEST(AuthScreens, APhoneApprovesTheCodeShownAsAQrCode)
{
    for (const Surface& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        AuthFixture f(s.surface, s.size);
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        f.registerOnServer(QStringLiteral("ph@example.com"), QStringLiteral("long enough"));
        const QString folder = QStringLiteral("AuthScreens-phone-") + QLatin1String(s.name);
        // On TV the code page is the landing itself. Elsewhere the test pushes its route directly
        // and leaves the way through the buttons to other tests.
        if (s.surface != AppSurface::tv) {
            ASSERT_TRUE(f.waitFor(QStringLiteral("landing:sign_in")));
            ASSERT_NE(f.routes(), nullptr);
            f.routes()->push(QStringLiteral("/qr"));
        }
        // The page is there before its code, which has to come from the server, so the text is
        // waited for and not just the item.
        ASSERT_TRUE(f.waitUntil([&] { return !f.text(QStringLiteral("qr:user-code")).isEmpty(); }));
        QQuickItem* code = f.find(QStringLiteral("qr-code"));
        ASSERT_NE(code, nullptr);
        // 21 modules a side is the smallest QR symbol there is, so anything less would mean that
        // no code was drawn.
        EXPECT_GE(code->property("moduleCount").toInt(), 21);
        const QString address = f.text(QStringLiteral("qr:open-address"));
        EXPECT_TRUE(address.contains(QStringLiteral("127.0.0.1"))) << address.toStdString();
        EXPECT_FALSE(address.contains(QStringLiteral("http"))) << "the address is shown without its scheme";
        EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Waiting for approval on your phone…")));
        f.shot(folder, QStringLiteral("1-code"));

        // Plays the phone's part: approves on the server the code that the page shows, in the name
        // of the account made above.
        ASSERT_TRUE(f.server.approveDevice(f.text(QStringLiteral("qr:user-code")), QStringLiteral("ph@example.com")));
        // Moves the time ahead by hand, so the page learns of the approval without a real wait of
        // five seconds.
        f.clock.advance(std::chrono::seconds(5));
        f.scheduler.advance(std::chrono::seconds(5));
        ASSERT_TRUE(f.waitUntil([&] { return f.session().has_value(); }));
        EXPECT_EQ(f.session()->user.email, QStringLiteral("ph@example.com"));
        ASSERT_TRUE(f.waitUntil([&] { return f.root->gateKind() != QStringLiteral("onboarding"); }));
        f.shot(folder, QStringLiteral("2-signed-in"));
    }
}

TEST(AuthScreens, ADeniedCodeOffersANewOneThatTheServerGives)
{
    AuthFixture f(AppSurface::tv, QSize(1280, 720));
    ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
    // The result is kept and asserted after the picture, so a start that went wrong leaves a
    // picture to look at.
    const bool shown = f.waitUntil([&] { return !f.text(QStringLiteral("qr:user-code")).isEmpty(); });
    f.shot(QStringLiteral("AuthScreens-phone-denied"), QStringLiteral("0-start"));
    ASSERT_TRUE(shown) << f.shownTexts().join(QLatin1Char('|')).toStdString();
    // Kept for the comparison at the end, where the page must show another code than this one.
    const QString first = f.text(QStringLiteral("qr:user-code"));
    ASSERT_TRUE(f.server.denyDevice(first));
    f.clock.advance(std::chrono::seconds(5));
    f.scheduler.advance(std::chrono::seconds(5));
    ASSERT_TRUE(f.waitFor(QStringLiteral("qr:message-title")));
    EXPECT_EQ(f.text(QStringLiteral("qr:message-title")), QStringLiteral("Request denied"));
    // The new code comes first and takes the focus, then the e-mail way and sign-up.
    ASSERT_TRUE(f.waitFocused(QStringLiteral("qr:new-code")));
    EXPECT_EQ(f.text(QStringLiteral("qr:new-code")), QStringLiteral("Generate a new code"));
    f.shot(QStringLiteral("AuthScreens-phone-denied"), QStringLiteral("1-denied"));
    f.key(Qt::Key_Return);
    // The code must be filled, differ from the denied one and be shown. Without the comparison the
    // old text could satisfy the wait before the new code arrives.
    ASSERT_TRUE(f.waitUntil([&] {
        const QString code = f.text(QStringLiteral("qr:user-code"));
        return !code.isEmpty() && code != first && f.shows(QStringLiteral("qr:user-code"));
    }));
    // Neither the denial nor the new code may sign anybody in.
    EXPECT_FALSE(f.session());
}

TEST(AuthScreens, AfterTheServerEndedTheSessionTheLandingOffersSignInFirst)
{
    // One row a surface, with the language varied on mobile so that the French title is checked
    // too.
    struct Case {
        Surface surface;
        OstrelLocale locale;
        const char* title;
    };
    const Case cases[] = {{kSurfaces[0], OstrelLocale::en, "Your session has ended"},
                          {kSurfaces[1], OstrelLocale::fr, "Ta session a pris fin"},
                          {kSurfaces[2], OstrelLocale::en, "Your session has ended"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.name);
        // The flag is set before the QML loads, so the landing opens in this state and does not
        // have to change into it.
        AuthFixture f(c.surface.surface, c.surface.size,
                      [](StateContainer& state) { state.notifier(sessionEndedFlag).setState(true); });
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        // Set after the load, so in the French row the title has to follow a change of language
        // while it is shown.
        AppLanguage::of(f.harness.engine()).setLanguage(c.locale);
        const QString folder = QStringLiteral("AuthScreens-session-ended");
        if (c.surface.surface == AppSurface::tv) {
            ASSERT_TRUE(f.waitFor(QStringLiteral("qr:tv-title")));
            ASSERT_TRUE(f.waitUntil([&] { return f.shows(QStringLiteral("qr:user-code")); }));
            EXPECT_EQ(f.text(QStringLiteral("qr:tv-title")), QString::fromUtf8(c.title));
        } else {
            ASSERT_TRUE(f.waitFor(QStringLiteral("landing:title")));
            EXPECT_EQ(f.text(QStringLiteral("landing:title")), QString::fromUtf8(c.title));
            EXPECT_FALSE(f.shows(QStringLiteral("landing:features")));
            // "Sign in" is the filled first button; the guest way stays.
            QQuickItem* signIn = f.find(QStringLiteral("landing:sign_in"));
            QQuickItem* signUp = f.find(QStringLiteral("landing:sign_up"));
            ASSERT_TRUE(signIn && signUp);
            // A smaller y is higher on the page, so "Sign in" must stand above "Sign up".
            EXPECT_LT(signIn->mapToScene({0, 0}).y(), signUp->mapToScene({0, 0}).y());
            EXPECT_EQ(signIn->property("kind").toString(), QStringLiteral("filled"));
            EXPECT_TRUE(f.shows(QStringLiteral("landing:guest")));
        }
        f.shot(folder, QLatin1String(c.surface.name));
    }
}

TEST(AuthScreens, LeavingAHalfFilledFormAsksFirst)
{
    AuthFixture f(AppSurface::desktop, QSize(1280, 720));
    ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitFor(QStringLiteral("landing:sign_in")))
        << f.root->gateKind().toStdString() << f.harness.errors().toStdString();

    // Blanks in the e-mail field count as nothing typed: Escape leaves at once.
    ASSERT_TRUE(f.tabTo(QStringLiteral("landing:sign_in")));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitFocused(QStringLiteral("login:email")));
    f.type(QStringLiteral("   "));
    f.key(Qt::Key_Escape);
    // Waits for the page to go, then checks that no question was asked on the way.
    ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("route:login")); }));
    EXPECT_FALSE(f.shows(QStringLiteral("leave-form-dialog")));

    // One letter in the confirmation: Escape asks; "Keep editing" stays, "Leave" leaves.
    ASSERT_TRUE(f.waitFor(QStringLiteral("landing:sign_up")));
    ASSERT_TRUE(f.tabTo(QStringLiteral("landing:sign_up")));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitFor(QStringLiteral("register:confirm_password")));
    ASSERT_TRUE(f.tabTo(QStringLiteral("register:confirm_password")));
    // The other fields are empty: a single letter in one field is enough for the form to count as
    // begun.
    f.type(QStringLiteral("x"));
    f.key(Qt::Key_Escape);
    ASSERT_TRUE(f.waitFor(QStringLiteral("leave-form-dialog")));
    EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Leave this form?")));
    // The choice that loses nothing holds the focus, so a hasty enter key keeps the form.
    ASSERT_TRUE(f.waitFocused(QStringLiteral("leave-form:keep")));
    f.shot(QStringLiteral("AuthScreens-leave-form"), QStringLiteral("1-asked"));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("leave-form-dialog")); }));
    EXPECT_TRUE(f.shows(QStringLiteral("route:register")));
    // Staying must give back the same form with its text, not a new empty one.
    EXPECT_EQ(f.text(QStringLiteral("register:confirm_password")), QStringLiteral("x"));

    ASSERT_TRUE(f.tabTo(QStringLiteral("register:confirm_password")));
    // The question is asked again on the second Escape; having chosen to stay once does not switch
    // the guard off.
    f.key(Qt::Key_Escape);
    ASSERT_TRUE(f.waitFocused(QStringLiteral("leave-form:keep")));
    f.key(Qt::Key_Tab);
    // Read at once and not waited for: one Tab has to reach the other button.
    ASSERT_TRUE(f.focused(QStringLiteral("leave-form:leave")));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("route:register")); }));
    EXPECT_TRUE(f.waitFor(QStringLiteral("landing:sign_up")));
}

TEST(AuthScreens, AForgottenPasswordIsResetWithTheMailedCode)
{
    // Takes the desktop and mobile entries; TV is not part of this test.
    for (const Surface& s : {kSurfaces[0], kSurfaces[1]}) {
        SCOPED_TRACE(s.name);
        AuthFixture f(s.surface, s.size);
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        f.registerOnServer(QStringLiteral("re@example.com"), QStringLiteral("first password"));
        const QString folder = QStringLiteral("AuthScreens-password-reset-") + QLatin1String(s.name);
        ASSERT_TRUE(f.waitFor(QStringLiteral("landing:sign_in")));
        ASSERT_TRUE(f.tabTo(QStringLiteral("landing:sign_in")));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("login:email")));
        // Blanks in front and capital letters, so that the trimming and the lower-casing can be
        // told apart in the checks below.
        ASSERT_TRUE(f.fill(QStringLiteral("login:email"), QStringLiteral("  RE@example.com")));
        ASSERT_TRUE(f.tabTo(QStringLiteral("login:forgot_password")));
        f.key(Qt::Key_Return);

        // The address typed so far, trimmed; the link goes to it lower-cased.
        ASSERT_TRUE(f.waitFor(QStringLiteral("password_reset:request")));
        EXPECT_EQ(f.text(QStringLiteral("password_reset:email")), QStringLiteral("RE@example.com"));
        ASSERT_TRUE(f.tabTo(QStringLiteral("password_reset:send")));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("password_reset:sent")));
        EXPECT_TRUE(f.text(QStringLiteral("password_reset:sent-text")).contains(QStringLiteral("re@example.com")));
        EXPECT_EQ(f.text(QStringLiteral("password_reset:resend")), QStringLiteral("Send again in 30 s"));
        f.shot(folder, QStringLiteral("1-sent"));
        // The countdown runs on the fixture's scheduler: 30000 ms takes it from "30 s" to its end
        // in one step, and the button changes its text.
        f.scheduler.advance(Millis(30000));
        f.harness.settle();
        EXPECT_EQ(f.text(QStringLiteral("password_reset:resend")), QStringLiteral("Send the email again"));

        ASSERT_TRUE(f.tabTo(QStringLiteral("password_reset:have_code")));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("password_reset:code")));
        const QString code = f.mailedCode(QStringLiteral("password-reset"));
        ASSERT_EQ(code.size(), 6);
        // Five of the six digits, with two matching passwords beside them, so the code is the one
        // thing left to refuse.
        ASSERT_TRUE(f.fill(QStringLiteral("password_reset:code"), code.left(5)));
        ASSERT_TRUE(f.fill(QStringLiteral("password_reset:new_password"), QStringLiteral("second password")));
        ASSERT_TRUE(f.fill(QStringLiteral("password_reset:confirm_password"), QStringLiteral("second password")));
        ASSERT_TRUE(f.tabTo(QStringLiteral("password_reset:submit")));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("password_reset:error")));
        EXPECT_EQ(f.text(QStringLiteral("password_reset:error")), QStringLiteral("Code must be 6 digits."));
        f.shot(folder, QStringLiteral("2-short-code"));

        // Only the code is typed again, which also shows that the passwords stayed in their fields
        // after the refusal.
        ASSERT_TRUE(f.fill(QStringLiteral("password_reset:code"), code));
        ASSERT_TRUE(f.tabTo(QStringLiteral("password_reset:submit")));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("password-reset-dialog")); }));

        // The new password signs in; the old one no longer does.
        ASSERT_TRUE(f.fill(QStringLiteral("login:email"), QStringLiteral("re@example.com")));
        ASSERT_TRUE(f.fill(QStringLiteral("login:password"), QStringLiteral("second password")));
        ASSERT_TRUE(f.submit(QStringLiteral("login:password"), QStringLiteral("login:submit")));
        ASSERT_TRUE(f.waitUntil([&] { return f.session().has_value(); }));
        EXPECT_EQ(f.session()->user.email, QStringLiteral("re@example.com"));
    }
}

namespace {

// The account of the account screen's tests: signed in through the app, two profiles (the
// second with a PIN), the first chosen, the onboarding done; then the settings' account page.
struct SignedInAccount {
    // Both are profile ids from the server. The names of the rows and tiles are built from them,
    // so the tests need them to find a profile on the page.
    QString living;
    QString kids;
};

// The main shell's router, once the gate shows the main routes.
AppShellState* mainRoutes(AuthFixture& f)
{
    AppShellState* found = nullptr;
    // Goes through the tree and stops at the first item whose `shell` property holds an
    // AppShellState. Unlike the fixture's find, it looks into hidden items too. Null means that
    // the main routes are not there, so it also serves as a condition to wait for.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (found)
            return;
        if (item->metaObject()->indexOfProperty("shell") >= 0) {
            if (auto* shell = qobject_cast<AppShellState*>(item->property("shell").value<QObject*>())) {
                found = shell;
                return;
            }
        }
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(f.harness.window()->contentItem());
    return found;
}

// Prepares the state by calls and not through the forms: account, session, profiles, onboarding
// and choice of profile, in that order. The profile calls need the session, and the gate shows the
// main app once the onboarding is complete and a profile chosen.
SignedInAccount openSignedInAccountScreen(AuthFixture& f, const QString& email)
{
    SignedInAccount account;
    f.registerOnServer(email, QStringLiteral("long enough"));
    // Goes through the app's own session state this time, so the app itself is signed in and not
    // just the server's account made.
    test::waitFor(f.container->notifier(accountSessionState)
                      .signInWithEmail(QStringLiteral("Ostrel Linux"), email, QStringLiteral("long enough")));
    const auto create = [&](const QString& name, const QString& pin, const QString& avatar) {
        QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("avatar_key"), avatar}};
        // The PIN is left out of the request when it is empty, which is how a profile without
        // protection is asked for.
        if (!pin.isEmpty())
            body.insert(QStringLiteral("pin"), pin);
        return test::waitFor(f.setup.client->apiSendJson(QStringLiteral("/v1/me/profiles"), true, body))
            .value(QStringLiteral("id"))
            .toString();
    };
    // The account's first profile, which the server makes with the account, is the living room's.
    const QJsonObject bootstrap = test::waitFor(f.setup.client->getJson(QStringLiteral("/v1/me/bootstrap"), true));
    // Picks the profile marked as default, so the order in the server's answer does not matter.
    for (const QJsonValue& profile : bootstrap.value(QStringLiteral("profiles")).toArray())
        if (profile.toObject().value(QStringLiteral("is_default")).toBool())
            account.living = profile.toObject().value(QStringLiteral("id")).toString();
    test::waitFor(
        f.setup.client->apiSendJsonAuthorised(QStringLiteral("/v1/me/profiles/") + account.living,
                                              QJsonObject{{QStringLiteral("name"), QStringLiteral("Living room")},
                                                          {QStringLiteral("avatar_key"), QStringLiteral("ocean_02")}}));
    account.kids = create(QStringLiteral("Kids"), QStringLiteral("1234"), QStringLiteral("sunset_04"));
    f.container->notifier(onboardingProgressState).setFlowPath(OnboardingFlowPath::signIn);
    f.container->notifier(onboardingProgressState).completeOnboarding();
    // The profiles were changed through the client, past the app's states. Dropping the loaded
    // answer makes the app fetch the new names and the second profile.
    f.container->invalidateState(accountBootstrapState);
    // The living room's profile has no PIN, so none is passed.
    test::waitFor(selectProfileAndSync(f.container.get(), account.living, std::nullopt));
    // The result is not returned; the callers check mainRoutes themselves, before the first use of
    // it.
    f.waitUntil([&] { return f.root->gateKind() == QStringLiteral("mainApp") && mainRoutes(f) != nullptr; });
    return account;
}

} // namespace

namespace {

// Opens the account page for one surface, checks the profile rows and then logs out. The fixture
// lives inside the block, so its app is gone when the function returns and the next surface begins
// anew.
void checkSignedInAccountScreen(const Surface& s)
{
    {
        SCOPED_TRACE(s.name);
        AuthFixture f(s.surface, s.size);
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        const SignedInAccount account = openSignedInAccountScreen(f, QStringLiteral("acc@example.com"));
        ASSERT_NE(mainRoutes(f), nullptr) << f.root->gateKind().toStdString();
        mainRoutes(f)->goToLocation(QStringLiteral("/settings/account"));
        ASSERT_TRUE(f.waitFor(QStringLiteral("account:header")));
        const QString folder = QStringLiteral("AccountScreens-signed-in-") + QLatin1String(s.name);
        // The row of the second profile is waited for: once it is there, the list has its profiles
        // and the checks for missing items mean something.
        ASSERT_TRUE(f.waitFor(QStringLiteral("profile-row:") + account.kids));
        EXPECT_EQ(f.text(QStringLiteral("account:header-name")), QStringLiteral("Living room"));
        EXPECT_EQ(f.text(QStringLiteral("account:header-email")), QStringLiteral("acc@example.com"));
        // The default profile is the admin and has no delete; the protected one offers its PIN.
        EXPECT_TRUE(f.shows(QStringLiteral("profile-row:") + account.living + QStringLiteral(":admin")));
        EXPECT_TRUE(f.shows(QStringLiteral("profile-row:") + account.kids + QStringLiteral(":pin-badge")));
        EXPECT_TRUE(f.shows(QStringLiteral("account:new-profile")));
        // Two profiles are below the limit, so a new one is offered and no note about the limit is
        // shown.
        EXPECT_FALSE(f.shows(QStringLiteral("account:profile-limit")));
        EXPECT_FALSE(f.shows(QStringLiteral("account:forget-profile")));
        EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Address not confirmed yet")));
        if (s.surface == AppSurface::tv) {
            // The first row's Select takes the first focus; the other actions are buttons.
            ASSERT_TRUE(f.waitFocused(QStringLiteral("profile-row:") + account.living + QStringLiteral(":select")))
                << (f.harness.window()->activeFocusItem()
                        ? f.harness.window()->activeFocusItem()->objectName().toStdString()
                        : std::string("none"));
            EXPECT_FALSE(f.shows(QStringLiteral("profile-row:") + account.living + QStringLiteral(":delete")));
            EXPECT_TRUE(f.shows(QStringLiteral("profile-row:") + account.kids + QStringLiteral(":remove-pin")));
            EXPECT_TRUE(f.shows(QStringLiteral("profile-row:") + account.kids + QStringLiteral(":delete")));
            // The four buttons of a row stand side by side, not in a column.
            const QString kids = QStringLiteral("profile-row:") + account.kids;
            // Takes the height of "Select" as the measure; the other three buttons must start at
            // exactly the same y.
            const qreal selectY = f.find(kids + QStringLiteral(":select"))->mapToScene({0, 0}).y();
            for (const char* action : {":edit", ":remove-pin", ":delete"})
                EXPECT_EQ(f.find(kids + QLatin1String(action))->mapToScene({0, 0}).y(), selectY) << action;
            // Four buttons set one under the other would not fit into this height.
            EXPECT_LT(f.find(kids)->height(), 100);
        } else {
            // Off TV the profile in use carries a mark and has no menu, while the other one keeps
            // its actions in a menu.
            EXPECT_TRUE(f.shows(QStringLiteral("profile-row:") + account.living + QStringLiteral(":current")));
            EXPECT_FALSE(f.shows(QStringLiteral("profile-row:") + account.living + QStringLiteral(":menu")));
            EXPECT_TRUE(f.shows(QStringLiteral("profile-row:") + account.kids + QStringLiteral(":menu")));
        }
        f.shot(folder, QStringLiteral("1-account"));

        // Log out asks first; cancel keeps the account, confirm signs out.
        ASSERT_TRUE(f.tabTo(QStringLiteral("account:log-out")));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("sign-out-dialog")));
        // The dialog is made with the page and shown later: on TV its safe choice still takes the focus.
        if (s.surface == AppSurface::tv)
            ASSERT_TRUE(f.waitFocused(QStringLiteral("sign-out-dialog:cancel")));
        // The dialog ends 20 under its buttons.
        {
            QQuickItem* confirm = f.find(QStringLiteral("sign-out-dialog:confirm"));
            QQuickItem* body = confirm->parentItem();
            // Climbs from the button to the dialog's body. It ends with null if the name is not
            // found, which the assertion after it catches.
            while (body && body->objectName() != QStringLiteral("confirm-dialog"))
                body = body->parentItem();
            ASSERT_TRUE(body);
            // The bottom edge of the button row, expressed in the body's own coordinates, so the
            // place of the dialog in the window does not matter. What is left below it must be 20,
            // give or take 1.
            const qreal buttonsBottom =
                confirm->parentItem()->mapToItem(body, {0, confirm->parentItem()->height()}).y();
            EXPECT_NEAR(body->height() - buttonsBottom, 20, 1);
        }
        f.shot(folder, QStringLiteral("2-log-out"));
        ASSERT_TRUE(f.tabTo(QStringLiteral("sign-out-dialog:confirm")));
        f.key(Qt::Key_Return);
        // The session ends first and the gate goes back to the onboarding after it, so the two are
        // waited for in turn.
        ASSERT_TRUE(f.waitUntil([&] { return !f.session().has_value(); }));
        ASSERT_TRUE(f.waitUntil([&] { return f.root->gateKind() == QStringLiteral("onboarding"); }));
    }
}

} // namespace

// One process for the three surfaces: each app is made after the one before signed out. On TV
// the first profile's Select takes the first focus; once the signed-in app took the theme over,
// it fell back to the desktop and the first focus went to the deletion row.
TEST(AccountScreens, OnEachSurfaceTheSignedInAccountListsItsProfilesWithTheirActionsAndLogsOut)
{
    // The fixture of a round is destroyed inside the called function, so two apps are not alive at
    // the same time.
    for (const Surface& s : kSurfaces)
        checkSignedInAccountScreen(s);
}

TEST(AccountScreens, AProfileIsChosenWithItsPinAndItsRememberedChoiceCanBeForgotten)
{
    AuthFixture f(AppSurface::desktop, QSize(1280, 900));
    ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
    const SignedInAccount account = openSignedInAccountScreen(f, QStringLiteral("pick@example.com"));
    ASSERT_NE(mainRoutes(f), nullptr);
    mainRoutes(f)->goToLocation(QStringLiteral("/settings/account"));
    const QString kidsSelect = QStringLiteral("profile-row:") + account.kids + QStringLiteral(":select");
    ASSERT_TRUE(f.waitFor(kidsSelect));
    ASSERT_TRUE(f.tabTo(kidsSelect));
    f.key(Qt::Key_Return);
    // Choosing a protected profile opens the prompt, and the typing below goes to its field
    // without moving the focus there first.
    ASSERT_TRUE(f.waitFor(QStringLiteral("pin-prompt:field")));
    f.type(QStringLiteral("1234"));
    f.key(Qt::Key_Return);
    // Asks the state and not the page, since the header follows the state and is waited for after
    // it.
    ASSERT_TRUE(f.waitUntil([&] {
        const std::optional<AccountProfile> current = f.container->read(activeProfileState);
        return current && current->id == account.kids;
    }));
    ASSERT_TRUE(f.waitFor(QStringLiteral("account:header-name")));
    ASSERT_TRUE(f.waitUntil([&] { return f.text(QStringLiteral("account:header-name")) == QStringLiteral("Kids"); }));
    // The selection from here leaves the remembered choice alone: none yet.
    EXPECT_FALSE(f.shows(QStringLiteral("account:forget-profile")));

    // Remembered, and protected: the forget row, the note and the two ways, PIN first.
    rememberProfileChoice(*f.container, account.kids, RememberedProtectedProfileMode::promptPin, std::nullopt);
    // The remembered choice was written past the page, so the row's appearance shows that the page
    // follows it.
    ASSERT_TRUE(f.waitFor(QStringLiteral("account:forget-profile")));
    EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Open straight into Kids")));
    ASSERT_TRUE(f.waitFor(QStringLiteral("account:remembered-mode")));
    f.shot(QStringLiteral("AccountScreens-remembered-desktop"), QStringLiteral("1-remembered"));
    ASSERT_TRUE(f.tabTo(QStringLiteral("account:remembered-mode:option:returnToSelector")));
    f.key(Qt::Key_Return);
    // The keys of the remembered choice are made for one user, so the id is needed for the checks
    // to come.
    const QString userId = f.session()->user.id;
    // The chosen option has to reach the preferences, not just the page; otherwise a new start
    // would not know it.
    ASSERT_TRUE(f.waitUntil([&] {
        return f.preferences.readText(rememberedProfileModeKey(userId)) ==
               std::optional<QString>(QStringLiteral("returnToSelector"));
    }));
    ASSERT_TRUE(f.tabTo(QStringLiteral("account:forget-profile")));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("account:forget-profile")); }));
    // Forgetting takes both entries away, the profile and its mode, so no mode is left behind
    // without a profile.
    EXPECT_FALSE(f.preferences.contains(rememberedProfileKey(userId)));
    EXPECT_FALSE(f.preferences.contains(rememberedProfileModeKey(userId)));
    f.shot(QStringLiteral("AccountScreens-remembered-desktop"), QStringLiteral("2-forgotten"));
}

// A row's menu opens over the rows below it: a click on its entry reaches the entry, not the
// "New profile" row under it.
TEST(AccountScreens, OnDesktopAClickOnAProfileMenuEntryIsNotTakenByTheRowUnderIt)
{
    AuthFixture f(AppSurface::desktop, QSize(1280, 800));
    ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
    const SignedInAccount account = openSignedInAccountScreen(f, QStringLiteral("menu@example.com"));
    ASSERT_NE(mainRoutes(f), nullptr);
    mainRoutes(f)->goToLocation(QStringLiteral("/settings/account"));
    const QString row = QStringLiteral("profile-row:") + account.kids;
    ASSERT_TRUE(f.waitFor(row + QStringLiteral(":menu")));
    // Sends a real mouse click to the middle of the item through the window, so the item on top at
    // that point gets it. Calling the entry's signal directly would not show which of the two
    // overlapping items wins. A name that is not shown gives false.
    const auto click = [&](const QString& name) {
        QQuickItem* target = f.find(name);
        if (!target)
            return false;
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {}, at);
        f.waitUntil([] { return true; });
        return true;
    };
    f.shot(QStringLiteral("AccountScreens-menu-desktop"), QStringLiteral("0-account"));
    ASSERT_TRUE(click(row + QStringLiteral(":menu")));
    ASSERT_TRUE(f.waitFor(row + QStringLiteral(":menu-pin")));
    // The entry lies over the "New profile" row.
    QQuickItem* entry = f.find(row + QStringLiteral(":menu-pin"));
    QQuickItem* below = f.find(QStringLiteral("account:new-profile"));
    ASSERT_TRUE(entry && below);
    const QRectF entryRect = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
    const QRectF belowRect = below->mapRectToScene(QRectF(0, 0, below->width(), below->height()));
    // This is the condition the test rests on: if the two did not overlap, the click would reach
    // the entry in any case and prove nothing.
    EXPECT_TRUE(entryRect.intersects(belowRect)) << "the menu no longer covers the row under it";
    f.shot(QStringLiteral("AccountScreens-menu-desktop"), QStringLiteral("1-menu"));
    ASSERT_TRUE(click(row + QStringLiteral(":menu-pin")));
    ASSERT_TRUE(f.waitFor(QStringLiteral("remove-pin-dialog")));
    // The dialog shows that the entry got the click, and the unchanged path that the click did not
    // lead to another page.
    EXPECT_EQ(mainRoutes(f)->path(), QStringLiteral("/settings/account"));
    f.shot(QStringLiteral("AccountScreens-menu-desktop"), QStringLiteral("2-remove-pin"));
}

// On TV the profile picker opened from the app asks a protected profile's PIN on the keypad.
TEST(AccountScreens, OnTvTheInAppPickerAsksTheProtectedProfilesPinOnTheKeypad)
{
    AuthFixture f(AppSurface::tv, QSize(1280, 720));
    ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
    const SignedInAccount account = openSignedInAccountScreen(f, QStringLiteral("keypad@example.com"));
    ASSERT_NE(mainRoutes(f), nullptr);
    // Pushed over the current page, as when the picker is opened from within the app.
    mainRoutes(f)->push(QStringLiteral("/profiles/select"));
    const QString kids = QStringLiteral("profile-tile:") + account.kids;
    ASSERT_TRUE(f.waitFor(kids));
    // The first tile takes the focus once the page has entered; the next one is to its right.
    ASSERT_TRUE(f.waitFocused(QStringLiteral("profile-tile:") + account.living));
    f.key(Qt::Key_Right);
    ASSERT_TRUE(f.waitFocused(kids));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitFor(QStringLiteral("pin-keypad")));
    // The TV asks on its keypad and must not show the text field that the desktop uses.
    EXPECT_FALSE(f.shows(QStringLiteral("pin-prompt:field")));
    // The digits are sent as ordinary keys, which the keypad has to accept beside its own buttons.
    f.type(QStringLiteral("1234"));
    f.shot(QStringLiteral("AccountScreens-keypad-tv"), QStringLiteral("1-keypad"));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] {
        const std::optional<AccountProfile> current = f.container->read(activeProfileState);
        return current && current->id == account.kids;
    }));
}

TEST(AccountScreens, AnUnconfirmedAddressIsConfirmedFromItsRowWithTheMailedCodeInFrench)
{
    AuthFixture f(AppSurface::mobile, QSize(420, 860));
    ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
    AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::fr);
    // The returned ids are not needed here; the call is made for the signed-in account with its
    // unconfirmed address.
    openSignedInAccountScreen(f, QStringLiteral("mail@example.com"));
    ASSERT_NE(mainRoutes(f), nullptr);
    mainRoutes(f)->goToLocation(QStringLiteral("/settings/account"));
    ASSERT_TRUE(f.waitFor(QStringLiteral("account:email-row")));
    EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Adresse à confirmer")));
    EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Supprimer mon compte")));
    EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Rafraîchir la sync")));
    f.shot(QStringLiteral("AccountScreens-confirm-mobile"), QStringLiteral("1-unconfirmed"));
    // The row reminds of the mail first; sent again from there, its code, not the one of the
    // sign-up, is the one to type.
    const qsizetype mailsBefore = f.mail.size();
    ASSERT_TRUE(f.tabTo(QStringLiteral("account:email-row")));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitFor(QStringLiteral("email-confirm-sheet")));
    EXPECT_TRUE(f.shownTexts().contains(QStringLiteral("Confirme ton adresse")));
    EXPECT_FALSE(f.shows(QStringLiteral("email-code-dialog")));
    // Opening the sheet sends nothing by itself; a mail goes out when it is asked for.
    EXPECT_EQ(f.mail.size(), mailsBefore);
    ASSERT_TRUE(f.tabTo(QStringLiteral("email_verification:resend")));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] { return f.shownTexts().contains(QStringLiteral("E-mail envoyé.")); }));
    // The count comes first in the condition: the code of the sign-up would already satisfy the
    // second half, and it is not the one wanted.
    ASSERT_TRUE(f.waitUntil(
        [&] { return f.mail.size() > mailsBefore && f.mailedCode(QStringLiteral("email-verification")).size() == 6; }));
    f.shot(QStringLiteral("AccountScreens-confirm-mobile"), QStringLiteral("2-reminder"));
    ASSERT_TRUE(f.tabTo(QStringLiteral("email_verification:have_code")));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitFor(QStringLiteral("email-code-dialog")));
    // The code dialog takes the place of the sheet, so the sheet must go before the field is
    // filled.
    ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("email-confirm-sheet")); }));
    ASSERT_TRUE(f.fill(QStringLiteral("verification_code:field"), f.mailedCode(QStringLiteral("email-verification"))));
    f.shot(QStringLiteral("AccountScreens-confirm-mobile"), QStringLiteral("3-code"));
    f.key(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("email-code-dialog")); }));
    // The list is searched for whole texts, so the sentence with its full stop and the words
    // without it are two separate items, and both have to appear.
    ASSERT_TRUE(f.waitUntil([&] { return f.shownTexts().contains(QStringLiteral("Adresse confirmée.")); }));
    ASSERT_TRUE(f.waitUntil([&] { return f.shownTexts().contains(QStringLiteral("Adresse confirmée")); }));
    f.shot(QStringLiteral("AccountScreens-confirm-mobile"), QStringLiteral("4-confirmed"));
}

TEST(AccountScreens, SignedOutThePanelSignsInByEmailAndOnTvStartsWithThePhone)
{
    for (const Surface& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        // A guest who finished the onboarding: the account page is the way to sign in.
        AuthFixture f(s.surface, s.size, [](StateContainer& container) {
            // The path is set before the onboarding is marked as done, and both before the load,
            // so the gate opens on the main app without a session.
            container.notifier(onboardingProgressState).setFlowPath(OnboardingFlowPath::guest);
            container.notifier(onboardingProgressState).completeOnboarding();
        });
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        f.registerOnServer(QStringLiteral("guest@example.com"), QStringLiteral("long enough"));
        ASSERT_TRUE(f.waitUntil([&] { return mainRoutes(f) != nullptr; })) << f.root->gateKind().toStdString();
        mainRoutes(f)->goToLocation(QStringLiteral("/settings/account"));
        const QString folder = QStringLiteral("AccountScreens-panel-") + QLatin1String(s.name);
        if (s.surface == AppSurface::tv) {
            ASSERT_TRUE(f.waitFor(QStringLiteral("account:phone-sign-in")));
            // The title changes with the way of signing in: the phone first, then "Sign in" once
            // the e-mail form is chosen.
            EXPECT_EQ(f.find(QStringLiteral("route:settings-account"))->property("pageTitle").toString(),
                      QStringLiteral("Connect with your phone"));
            ASSERT_TRUE(f.waitUntil([&] { return !f.text(QStringLiteral("qr:user-code")).isEmpty(); }));
            f.shot(folder, QStringLiteral("0-phone"));
            ASSERT_TRUE(f.tabTo(QStringLiteral("qr:alternate")));
            f.key(Qt::Key_Return);
            ASSERT_TRUE(f.waitFor(QStringLiteral("account:sign-in")));
            EXPECT_EQ(f.find(QStringLiteral("route:settings-account"))->property("pageTitle").toString(),
                      QStringLiteral("Sign in"));
            // On TV the chip of the mode in use takes the focus when the form appears.
            ASSERT_TRUE(f.waitFocused(QStringLiteral("preferences:Log in")));
        } else {
            ASSERT_TRUE(f.waitFor(QStringLiteral("account:sign-in")));
            EXPECT_EQ(f.find(QStringLiteral("route:settings-account"))->property("pageTitle").toString(),
                      QStringLiteral("Account"));
            // One check for both sides: the panel must be there on desktop and must be missing on
            // mobile.
            EXPECT_EQ(f.shows(QStringLiteral("account:side-panel")), s.surface == AppSurface::desktop);
        }
        // Register mode empties the confirmation on every change, and shows the legal notice
        // instead of "Forgot password?".
        ASSERT_TRUE(f.fill(QStringLiteral("account:email"), QStringLiteral("guest@example.com")));
        // Wrong on purpose: it has to survive the change of mode and back, and is then refused by
        // the server.
        ASSERT_TRUE(f.fill(QStringLiteral("account:password"), QStringLiteral("wrong password")));
        // The two modes are chips on TV and have other names elsewhere, so the names are picked
        // once and the steps below can be shared.
        const QString registerMode = s.surface == AppSurface::tv ? QStringLiteral("preferences:Create account")
                                                                 : QStringLiteral("account:mode-register");
        const QString loginMode =
            s.surface == AppSurface::tv ? QStringLiteral("preferences:Log in") : QStringLiteral("account:mode-login");
        ASSERT_TRUE(f.tabTo(registerMode));
        f.key(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor(QStringLiteral("account:confirmation")));
        EXPECT_TRUE(f.shows(QStringLiteral("register:legal-notice")));
        EXPECT_FALSE(f.shows(QStringLiteral("account:forgot-password")));
        ASSERT_TRUE(f.fill(QStringLiteral("account:confirmation"), QStringLiteral("other")));
        f.shot(folder, QStringLiteral("1-register"));
        if (s.surface == AppSurface::tv) {
            // Up from the fields lands on the chip chosen; the other one is beside it.
            ASSERT_TRUE(f.tabTo(registerMode));
            // From the register chip, the log-in chip is one step to the left.
            f.key(Qt::Key_Left);
            ASSERT_TRUE(f.waitFocused(loginMode));
        } else {
            ASSERT_TRUE(f.tabTo(loginMode));
        }
        f.key(Qt::Key_Return);
        // The confirmation belongs to the register mode alone, so its going shows that the change
        // is complete.
        ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("account:confirmation")); }));
        EXPECT_EQ(f.text(QStringLiteral("account:email")), QStringLiteral("guest@example.com"));
        EXPECT_EQ(f.text(QStringLiteral("account:password")), QStringLiteral("wrong password"));
        EXPECT_TRUE(f.shows(QStringLiteral("account:forgot-password")));

        // A refused password shows the server's words; the right one signs in.
        ASSERT_TRUE(f.submit(QStringLiteral("account:password"), QStringLiteral("account:submit-tv")));
        ASSERT_TRUE(f.waitFor(QStringLiteral("account:error")));
        // The words come from the server, so the test asks just that there are some.
        EXPECT_FALSE(f.text(QStringLiteral("account:error-text")).isEmpty());
        f.shot(folder, QStringLiteral("2-refused"));
        if (s.surface == AppSurface::tv) {
            // The reset dialog is made with the page: opened later with a valid address, its
            // "Send the link" still takes the first focus.
            // Down from "Log in" reaches the link before the keyboard.
            ASSERT_TRUE(f.tabTo(QStringLiteral("account:submit-tv")));
            f.key(Qt::Key_Down);
            ASSERT_TRUE(f.waitFocused(QStringLiteral("account:forgot-password")));
            f.shot(folder, QStringLiteral("3-forgot-focused"));
            f.key(Qt::Key_Return);
            ASSERT_TRUE(f.waitFor(QStringLiteral("password_reset:request")));
            ASSERT_TRUE(f.waitFocused(QStringLiteral("password_reset:send")));
            f.key(Qt::Key_Escape);
            ASSERT_TRUE(f.waitUntil([&] { return !f.shows(QStringLiteral("password-reset-dialog")); }));
            // Closing the dialog must give the focus back to the link that opened it, or the
            // remote would have no place to go on from.
            ASSERT_TRUE(f.waitFocused(QStringLiteral("account:forgot-password"))) << "the focus goes back to the link";
        }
        ASSERT_TRUE(f.fill(QStringLiteral("account:password"), QStringLiteral("long enough")));
        ASSERT_TRUE(f.submit(QStringLiteral("account:password"), QStringLiteral("account:submit-tv")));
        ASSERT_TRUE(f.waitUntil([&] { return f.session().has_value(); }));
        EXPECT_EQ(f.session()->user.email, QStringLiteral("guest@example.com"));
    }
}

// On each surface a protected profile's PIN is removed from its row with the account password;
// the notice that says so keeps to the window's edges and the shell's chrome: 12 above a
// phone's bottom navigation, 12 from the desktop window's foot, the safe inset on TV.
TEST(AccountScreens, OnEachSurfaceAPinIsRemovedAndItsNoticeKeepsClearOfTheShell)
{
    for (const Surface& s : kSurfaces) {
        SCOPED_TRACE(s.name);
        AuthFixture f(s.surface, s.size);
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        const SignedInAccount account =
            openSignedInAccountScreen(f, QStringLiteral("notice-%1@example.com").arg(QLatin1String(s.name)));
        ASSERT_NE(mainRoutes(f), nullptr);
        mainRoutes(f)->goToLocation(QStringLiteral("/settings/account"));
        const QString row = QStringLiteral("profile-row:") + account.kids;
        ASSERT_TRUE(f.waitFor(row));
        const QString folder = QStringLiteral("AccountScreens-remove-pin-") + QLatin1String(s.name);
        // Presses each key in turn until the control has the focus or the focus stops moving.
        const auto arrowTo = [&](const QString& name, std::initializer_list<Qt::Key> keys) {
            // Works through the given keys in order and leaves a key when the focus no longer
            // moves or after 16 presses. Unlike tabTo it does not turn round, so the way to the
            // control is part of the check.
            for (const Qt::Key key : keys) {
                for (int i = 0; i < 16 && !f.focused(name); ++i) {
                    QQuickItem* before = f.harness.window()->activeFocusItem();
                    f.key(key);
                    f.waitUntil([] { return true; });
                    if (f.harness.window()->activeFocusItem() == before)
                        break;
                }
            }
            return f.waitFocused(name);
        };
        const auto click = [&](const QString& name) {
            QQuickItem* target = f.find(name);
            if (!target)
                return false;
            const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
            QTest::mouseClick(f.harness.window(), Qt::LeftButton, {}, at);
            f.waitUntil([] { return true; });
            return true;
        };
        if (s.surface == AppSurface::tv) {
            ASSERT_TRUE(f.waitFocused(QStringLiteral("profile-row:") + account.living + QStringLiteral(":select")));
            // The rows are reached with the down key and the buttons within a row with the right
            // key.
            ASSERT_TRUE(arrowTo(row + QStringLiteral(":remove-pin"), {Qt::Key_Down, Qt::Key_Right}));
            f.key(Qt::Key_Return);
            ASSERT_TRUE(f.waitFor(QStringLiteral("remove_pin:password")));
            ASSERT_TRUE(arrowTo(QStringLiteral("remove_pin:password"), {Qt::Key_Left}));
            // Typing then replaces whatever the field holds, as in `fill`, but without its search
            // for the control.
            f.harness.sendKey(Qt::Key_A, Qt::ControlModifier);
            f.type(QStringLiteral("long enough"));
            // Cancel is reached first, below the field; the confirming button is one more move to
            // the right.
            ASSERT_TRUE(arrowTo(QStringLiteral("remove_pin:cancel"), {Qt::Key_Down}));
            ASSERT_TRUE(arrowTo(QStringLiteral("remove_pin:confirm"), {Qt::Key_Right}));
            f.shot(folder, QStringLiteral("1-dialog"));
            f.key(Qt::Key_Return);
        } else {
            // Clicked once the page has come to rest.
            ASSERT_TRUE(f.waitFor(row + QStringLiteral(":menu")));
            QQuickItem* pages = f.find(QStringLiteral("page-stack"));
            // A click aims at a fixed point, so a page that is still sliding in would be missed.
            ASSERT_TRUE(f.waitUntil([&] { return pages && !pages->property("moving").toBool(); }));
            f.shot(folder, QStringLiteral("0-account"));
            ASSERT_TRUE(click(row + QStringLiteral(":menu")));
            ASSERT_TRUE(f.waitFor(row + QStringLiteral(":menu-pin")));
            ASSERT_TRUE(click(row + QStringLiteral(":menu-pin")));
            ASSERT_TRUE(f.waitFor(QStringLiteral("remove_pin:password")));
            ASSERT_TRUE(click(QStringLiteral("remove_pin:password")));
            f.type(QStringLiteral("long enough"));
            f.shot(folder, QStringLiteral("1-dialog"));
            // Off TV the enter key in the password field confirms the dialog.
            f.key(Qt::Key_Return);
        }
        // The notice appears once the server has answered. The badge is waited for on its own, as
        // the list of profiles is brought up to date separately.
        ASSERT_TRUE(f.waitUntil([&] {
            return f.text(QStringLiteral("account-dialogs:notice")) ==
                   QStringLiteral("This profile is no longer protected by a PIN.");
        }));
        ASSERT_TRUE(f.waitUntil([&] { return !f.shows(row + QStringLiteral(":pin-badge")); }));
        EXPECT_FALSE(f.shows(QStringLiteral("remove_pin:password")));

        QQuickItem* notice = f.find(QStringLiteral("account-dialogs:notice"));
        ASSERT_TRUE(notice);
        // The notice's frame in scene coordinates, so it can be measured against the window
        // whatever it is nested in.
        const QRectF at = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
        const qreal width = f.harness.window()->width();
        const qreal height = f.harness.window()->height();
        if (s.surface == AppSurface::mobile) {
            QQuickItem* shell = f.find(QStringLiteral("mobile-shell"));
            ASSERT_TRUE(shell);
            // The height of the bottom bar is read from the shell, so the check follows a change
            // of the bar. In a window 820 high with a bar of 60, the notice would have to end at
            // 748.
            const qreal bar = shell->property("bottomInset").toReal();
            EXPECT_GT(bar, 0);
            EXPECT_NEAR(height - at.bottom(), bar + 12, 0.5);
            EXPECT_GE(at.left(), 12);
            EXPECT_LE(at.right(), width - 12);
        } else if (s.surface == AppSurface::desktop) {
            // In a window 720 high the notice ends at 708, within half a pixel.
            EXPECT_NEAR(height - at.bottom(), 12, 0.5);
        } else {
            // The inset is 5 % of the width on the sides and at the bottom alike: with 1280 by 720
            // it is 64, so the notice ends at 656 and lies between 64 and 1216.
            EXPECT_NEAR(height - at.bottom(), 0.05 * width, 0.5);
            EXPECT_GE(at.left(), 0.05 * width);
            EXPECT_LE(at.right(), width - 0.05 * width);
        }
        f.shot(folder, QStringLiteral("2-notice"));
    }
}
