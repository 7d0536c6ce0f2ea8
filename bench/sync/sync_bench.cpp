// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Sync rounds of two installations on one account against the local account server, run as
// its own process on 127.0.0.1 as the app meets it, over real files: a push of 10,000 queued ops, a 10,000-item snapshot applied on the
// other, the rebuild of a 100,000-row progress table of an older build, and the longest the UI
// thread went without running its timer during the rounds. Options: --ops N, --rows N.

#include "sync_engine/sync_engine_state.h"
#include "sync_engine/tests/sync_installation.h"

#include "account/account_scope.h"
#include "account/account_session.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "account/user_data_stores.h"
#include "bench_report.h"
#include "core/app_services.h"
#include "folders/folders.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "http/http_client.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "sources/source_secret_keeper.h"
#include "sources/source_state.h"
#include "sqlite/database.h"
#include "sqlite/transaction.h"
#include "sync/favorites_store.h"
#include "sync/user_data_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace ostrel;

namespace {

// Failures go to stderr, apart from the results on stdout, and the run carries on after one.
class QuietReporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap&, bool,
                                const QStringList&) override
    {
        std::fprintf(stderr, "reported: %s: %s\n", qPrintable(operation), qPrintable(errorText(error)));
    }
};

// Stores the outcome through pointers to the locals of run(), which stays in its loop until
// *finished is set. An exception has to be caught here, because run() drops the returned task and
// nobody would see it there. The flag is set last, once the value or the error is in place.
template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T>* out, std::exception_ptr* error, bool* finished)
{
    try {
        out->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *finished = true;
}

// std::optional<void> can't exist, so a void task is given a value that capture() can store.
QCoro::Task<bool> asBool(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// Runs the task on the event loop to its end.
template <typename T> T run(QCoro::Task<T>&& task)
{
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
    // A QCoro task starts at once and goes on after its Task object is dropped, so the result
    // needn't be kept.
    capture(std::move(task), &value, &failure, &done);
    // Skipped when the task finished without suspending. Otherwise each pass handles events for
    // about 20 ms and looks at the flag again. There is no time limit, so a task that never ends
    // keeps the program here.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (failure)
        std::rethrow_exception(failure);
    // With no failure, capture() has filled the value, so the optional isn't empty.
    return std::move(*value);
}

void run(QCoro::Task<void>&& task) { run(asBool(std::move(task))); }

// One installation of the app in its own folder.
struct Installation {
    // Members are initialised in the order they are declared: the reporter first, since the
    // installation is given it, and the references last, since they point into the installation.
    // Keep that order when adding members.
    Installation(const QString& folder, const QString& base)
        : installation(folder, base, reporter)
        , preferences(installation.preferences)
        , client(installation.client)
        , container(installation.container)
    {
    }
    void choose(const QString& profileId) { run(installation.chooseProfile(profileId, QStringLiteral("Main"))); }
    SyncEngine& engine() { return *container->read(syncEngineState); }
    SyncQueueStore& queue() { return *container->read(syncQueueStoreState); }

    QuietReporter reporter;
    SyncInstallation installation;
    Preferences& preferences;
    std::shared_ptr<ApiClient>& client;
    std::unique_ptr<StateContainer>& container;
};

// The longest interval between two ticks of a 5 ms timer, beyond its period.
class StallMeter {
public:
    // The timer can tick only while this thread handles events, so work that blocks the thread
    // shows up as a late tick. The callback captures this; the timer is a member, so the
    // connection ends with the object.
    StallMeter()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            // Ticks at 100 ms and 137 ms give 137 - 100 - 5 = 32 ms of stall. A tick that comes
            // early gives a negative number, which the maximum ignores.
            m_longest = std::max(m_longest, now - m_last - 5);
            m_last = now;
        });
        m_timer.start(5);
    }
    // Moves only the start of the current interval; the longest stall seen so far is kept.
    void restart() { m_last = m_clock.elapsed(); }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Fills a database file with the older table layout, for main() to open again and migrate.
void makeOldProgressTable(const QString& path, int rows)
{
    Database db = Database::open(path);
    db.exec("CREATE TABLE playback_progress (provider TEXT NOT NULL, media_type TEXT NOT NULL, content_id TEXT NOT "
            "NULL, season_number INTEGER, episode_number INTEGER, position_ms INTEGER NOT NULL, updated_at TEXT NOT "
            "NULL, sync_state TEXT NOT NULL, snapshot_title TEXT NOT NULL, snapshot_provider TEXT NOT NULL, "
            "snapshot_media_type TEXT NOT NULL, PRIMARY KEY (provider, media_type, content_id, season_number, "
            "episode_number))");
    // One transaction holds all the inserts; without it SQLite would commit every row on its own,
    // which is far slower.
    Transaction transaction(db, TransactionMode::Immediate);
    Statement insert = db.prepare("INSERT INTO playback_progress VALUES ('tmdb', 'tv', ?1, ?2, ?3, 60000, ?4, "
                                  "'synced', 'A series', 'tmdb', 'tv')");
    for (int i = 0; i < rows; ++i) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        insert.reset();
        // Every row gets its own primary key: 100 rows per content id, as ten seasons of ten
        // episodes. Row 1234 becomes content "12", season 4, episode 5, at second 34. The check
        // that all rows survive the rebuild needs these distinct keys.
        insert.bindAll(QString::number(i / 100), qint64(i % 100 / 10 + 1), qint64(i % 10 + 1),
                       QStringLiteral("2026-05-01T10:00:%1.000Z").arg(i % 60, 2, 10, QLatin1Char('0')));
        insert.run();
    }
    transaction.commit();
}

} // namespace

// The order matters: the server must be up before either installation, and the first one must sign
// up before the second can sign in to that account. A missed target shows only in the printed
// verdict; the exit code is still 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int ops = bench::argValue(args, "--ops", 10'000);
    const int rows = bench::argValue(args, "--rows", 100'000);
    // Declared before the installations and the databases, so it is destroyed after them and
    // deletes the folder once they are gone.
    QTemporaryDir dir;
    ScopedFoldersRoot root(dir.path());

    QProcess server;
    // The server's stderr passes straight through, while its stdout stays readable here for the
    // line with its address.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(OSTREL_ACCOUNT_SERVER), {QStringLiteral("--memory"), QStringLiteral("--fast-passwords"),
                                                         QStringLiteral("--port"), QStringLiteral("0")});
    // Waits for the first output as well as for the start, since the address is read from that
    // output.
    if (!server.waitForStarted() || !server.waitForReadyRead(10'000)) {
        std::fprintf(stderr, "the account server did not start\n");
        return 1;
    }
    const QString origin =
        QJsonDocument::fromJson(server.readLine()).object().value(QStringLiteral("origin")).toString();

    Installation a(dir.path() + QStringLiteral("/a"), origin);
    run(a.container->notifier(accountSessionState)
            .signUpWithEmail(QStringLiteral("Ostrel Linux"), QStringLiteral("bench@example.com"),
                             QStringLiteral("long enough")));
    // The server assigns the id, and both installations choose this same profile, so what one
    // pushes the other can fetch.
    const QString profile = run(a.client->apiSendJson(QStringLiteral("/v1/me/profiles"), true,
                                                      QJsonObject{{QStringLiteral("name"), QStringLiteral("Main")}}))
                                .value(QStringLiteral("id"))
                                .toString();
    a.choose(profile);
    Installation b(dir.path() + QStringLiteral("/b"), origin);
    run(b.container->notifier(accountSessionState)
            .signInWithEmail(QStringLiteral("Ostrel Linux"), QStringLiteral("bench@example.com"),
                             QStringLiteral("long enough")));
    b.choose(profile);

    // Ops go straight into the outbox, before any timing starts. Each has its own identity, "0" to
    // "9999" by default, so the rows on the other side can be compared with the number of ops.
    for (int i = 0; i < ops; ++i) {
        SyncOp op;
        op.opId = newSyncOpId();
        op.kind = SyncEntity::favorite;
        op.identity = favoriteSyncIdentity(QStringLiteral("tmdb"), QStringLiteral("movie"), QString::number(i));
        op.createdAt = Clock::system().now();
        run(a.queue().insertSyncOutboxRow(op));
    }

    // Created after the setup, so sign-up, sign-in and the queueing above can't count as stalls.
    StallMeter stalls;
    QElapsedTimer timer;
    stalls.restart();
    timer.start();
    run(a.engine().forceSyncRun());
    const double pushMs = double(timer.nsecsElapsed()) / 1e6;
    // A round that is quick but leaves ops in the queue misses the target too, as the verdict asks
    // for zero left.
    const int left = run(a.queue().countSyncOutbox(*a.queue().syncScope()));
    std::printf("push %d ops over loopback (one round, its pull included): %.0f ms, %d left, target < 10000 ms: %s\n",
                ops, pushMs, left, bench::verdict(pushMs < 10'000 && left == 0));

    // Stored before the timer restarts, so this write isn't part of the snapshot time, though the
    // stall meter is still running.
    run(b.queue().saveSyncCursor(*b.queue().syncScope(), SyncCursor{QStringLiteral("snapshot, please")}));
    timer.restart();
    run(b.engine().forceSyncRun());
    const double snapshotMs = double(timer.nsecsElapsed()) / 1e6;
    // Counted from the second installation's own store; the verdict needs exactly as many
    // favourites as ops were queued.
    const int applied = int(run(b.container->read(favoritesStoreState)->loadFavorites()).size());
    std::printf("apply a %d-item snapshot (fetch of its pages included): %.0f ms, %d rows, target < 1000 ms: %s\n", ops,
                snapshotMs, applied, bench::verdict(snapshotMs < 1000 && applied == ops));
    // Read before the rebuild, which runs synchronously on this thread and isn't meant to count.
    const qint64 stall = stalls.longest();
    std::printf("longest stall of the UI thread during both: %lld ms, target < 50 ms: %s\n",
                static_cast<long long>(stall), bench::verdict(stall < 50));

    const QString old = dir.path() + QStringLiteral("/old.db");
    makeOldProgressTable(old, rows);
    // Opening the file stays outside the timed part; only the migration is measured.
    Database db = Database::open(old);
    timer.restart();
    migrateUserDataSchema(db);
    const double rebuildMs = double(timer.nsecsElapsed()) / 1e6;
    // A query without a value counts as 0 rows, which misses the target unless --rows is 0 as
    // well.
    const qint64 kept = db.queryValue<qint64>("SELECT COUNT(*) FROM playback_progress").value_or(0);
    std::printf("rebuild %d progress rows of an older build: %.0f ms, %lld kept, target < 3000 ms: %s\n", rows,
                rebuildMs, static_cast<long long>(kept), bench::verdict(rebuildMs < 3000 && kept == rows));
    // Waiting after the kill lets the process end before its QProcess object is destroyed.
    server.kill();
    server.waitForFinished();
    return 0;
}
