// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// A run of the app's playback session against the fake makers' server on 127.0.0.1, on a fake
// clock and scheduler: the server client signed in, the account session and the profile set,
// and every log line captured.

#include "account/account_session.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "clock/fake_clock.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "sources/source_state.h"

#include "support/fake_makers_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

namespace ostrel::test {

// Assembles what the session tests run on: a client, services and state container wired to a fake
// clock, scheduler and server, plus a reporter that keeps the errors it is given. SessionsRun
// builds these in dependency order, and signInWithProfile then brings the client and the container
// to the same signed-in state. Two kinds of time meet here: scheduled work moves when a test
// advances the fake scheduler, while server replies need the real event loop, which waitUntil
// runs.
class RecordingReporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap& tags, bool,
                                const QStringList&) override
    {
        // The three lists grow together, so one index gives the operation, text and tags of the
        // same failure. The two unnamed arguments are not recorded.
        operations << operation;
        texts << errorText(error);
        // The parameter hides the member of the same name, hence this->.
        this->tags << tags;
    }
    void reportAppError(std::exception_ptr error, const AppErrorReport& report) override
    {
        // Kept apart from the operation failures; appReports and appTexts share their own index.
        appReports << report;
        appTexts << errorText(error);
    }
    QStringList operations;
    QStringList texts;
    QList<QVariantMap> tags;
    QList<AppErrorReport> appReports;
    QStringList appTexts;
};

// Runs the event loop until the condition holds (false after 5 s of real time).
inline bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested first, so one that already holds returns true without running any
    // event.
    while (!condition()) {
        // Measured in real time: the fake clock stands still during the wait and could never end
        // it.
        if (timer.elapsed() > 5000)
            return false;
        // Events are handled in slices of about 20 ms, so the condition and the time limit are
        // looked at again in between.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

class SessionsRun {
public:
    // The source list is two sources unless the test gives its own.
    explicit SessionsRun(std::vector<Override> overrides = {}, std::optional<SourceRecordList> sources = std::nullopt)
    {
        // The same HttpClient goes to the API client and to the services, so both work on the fake
        // clock and scheduler.
        http = std::make_shared<HttpClient>(clock, scheduler);
        ApiClientOptions options;
        options.httpClient = http;
        options.sessionStore = initSessionStore(secureStore, reporter);
        options.baseAddress = server.baseAddress();
        options.clock = &clock;
        options.headers.deviceId = [] { return std::optional<QString>(QStringLiteral("device-here")); };
        client = initApiClient(reporter, std::move(options));
        // Built after the client because it takes it; the fields are filled by position, so their
        // order must follow AppServices.
        services = std::make_unique<AppServices>(
            AppServices{preferences, clock, scheduler, reporter, http, secureStore, client, nullptr});
        // The source list is overridden in every run. Only an absent argument brings the two
        // defaults; an empty list passed in stays empty.
        overrides.push_back(sourceListState.overrideWithValue(sources.value_or(SourceRecordList{
            sourceRecord(QStringLiteral("src-x"), SourceKind::xtream()),
            sourceRecord(QStringLiteral("src-m"), SourceKind::m3u()),
        })));
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*services));
        // Lets the server tell lease time by the same fake clock as the app. The lambda holds
        // this, so the run must stay where it was built.
        server.setLeaseClock([this] { return clock.now(); });
    }

    // The id doubles as the name, so a test can recognise a source by either.
    static SourceRecord sourceRecord(const QString& id, SourceKind kind)
    {
        SourceRecord record;
        record.id = id;
        record.name = id;
        record.type = kind;
        return record;
    }

    // A valid pair of tokens in the client, the account session online, a profile selected.
    void signInWithProfile()
    {
        const FakeSession issued = server.issueSession(3600);
        // Expiry counts from the fake clock, so the tokens lapse only once a test has advanced it
        // by an hour.
        SessionTokens tokens{issued.accessToken, issued.refreshToken, issued.tokenType,
                             clock.now() + std::chrono::hours(1)};
        // The tokens are waited for before the account session is set, so the container does not
        // show a signed-in user ahead of the client.
        test::waitFor(adoptSession(client.get(), tokens));
        container->notifier(accountSessionState)
            .setSession(AccountSession{AccountUser{QStringLiteral("acc-1"), std::nullopt}});
        AccountProfile profile;
        profile.id = QStringLiteral("prof-1");
        profile.name = QStringLiteral("Main");
        // The ids set here, acc-1 and prof-1, are the ones tests read back through
        // signedInAccountId and currentProfileId.
        container->notifier(activeProfileState).setState(profile);
    }

    // Read afresh on each call, so it gives nullopt once the session has ended.
    std::optional<AccountSession> session() { return container->read(accountSessionState); }

    LogCapture log;
    // Member order matters from here on: the scheduler and the preferences are built from the
    // clock. Destruction runs in reverse, so the container goes first, then the services it was
    // given, and the fakes after them.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    TempDir dir;
    Preferences preferences{dir.file(QStringLiteral("preferences.json")), scheduler, clock};
    RecordingReporter reporter;
    FakeMakersServer server;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<MemorySecureStore> secureStore = std::make_shared<MemorySecureStore>();
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<StateContainer> container;
};

} // namespace ostrel::test
