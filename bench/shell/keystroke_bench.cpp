// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Type-ahead in the real program over 100,000 live channels of a playlist on 127.0.0.1: a query
// typed into the top bar's search field one key at a time, and for each key from the second
// (one letter suggests nothing) the time until the program has the suggestions of the new text
// for the screen, with and without the pause of 320 ms the field waits after the last key before
// it asks; meanwhile, how long the screen's thread was kept from answering. Beside it, in the same run, the bare query: the same full-text
// match over the program's own live catalogue file, read by SQLite in this process. Runs with
// no arguments; on a machine without a display it runs itself again on an X server of its own.
#include "user_path.h"

#include "bench_report.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;
using namespace std::chrono_literals;

namespace {

constexpr double kTargetMs = 50;
constexpr double kBlockTargetMs = 16;
constexpr double kTypeAheadPauseMs = 320;
const QString kQuery = QStringLiteral("Chaine 4242");
const QString kResults = QStringLiteral("desktop-header:search");

// Asks the probe a question every few milliseconds from a thread of its own: the longest wait
// for an answer is the longest the screen's thread was kept busy.
class Responsiveness {
public:
    explicit Responsiveness(QString socket)
        : m_thread([this, socket = std::move(socket)] { run(socket); })
    {
    }
    ~Responsiveness() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    double longestMs() const { return m_longest; }

private:
    void run(const QString& path)
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(2000))
            return;
        const QByteArray ask = QJsonDocument(QJsonObject{{QStringLiteral("op"), QStringLiteral("window")}})
                                   .toJson(QJsonDocument::Compact) +
                               '\n';
        while (!m_stop) {
            QElapsedTimer timer;
            timer.start();
            socket.write(ask);
            socket.waitForBytesWritten(1000);
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState)
                socket.waitForReadyRead(1000);
            socket.readAll();
            m_longest = std::max(m_longest.load(), double(timer.nsecsElapsed()) / 1e6);
            std::this_thread::sleep_for(4ms);
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<double> m_longest{0};
    std::thread m_thread;
};

// The moment the suggestions of the text typed after `since` were in: they were asked for and
// came back.
std::optional<double> resultsAfter(const QList<ProbeChange>& changes, double since)
{
    bool working = false;
    for (const ProbeChange& change : changes) {
        if (change.at < since || change.name != kResults || change.gone)
            continue;
        if (change.value.toBool())
            working = true;
        else if (working)
            return change.at;
    }
    return std::nullopt;
}

// The live catalogue's file in the program's data folder.
QString catalogueFile(const QString& root)
{
    QDirIterator files(root + QStringLiteral("/home"), {QStringLiteral("*.db"), QStringLiteral("*.sqlite")},
                       QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QLatin1String("live")))
            return path;
    }
    return {};
}

// The bare full-text query of each prefix over the file, in milliseconds.
std::vector<double> bareQueries(const QString& file)
{
    std::vector<double> ms;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return ms;
    // The first FTS5 table of the file, whatever its name.
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE sql LIKE '%USING fts5%' LIMIT 1", -1, &find, nullptr);
    QByteArray table;
    if (sqlite3_step(find) == SQLITE_ROW)
        table = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
    sqlite3_finalize(find);
    if (table.isEmpty()) {
        sqlite3_close(db);
        return ms;
    }
    const QByteArray sql = "SELECT rowid FROM \"" + table + "\" WHERE \"" + table + "\" MATCH ?1 LIMIT 50";
    for (qsizetype n = 1; n <= kQuery.size(); ++n) {
        const QStringList words = kQuery.left(n).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList terms;
        for (const QString& word : words)
            terms.append(u'"' + word + QStringLiteral("\"*"));
        const QByteArray match = terms.join(QLatin1Char(' ')).toUtf8();
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr);
        sqlite3_bind_text(query, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(query) == SQLITE_ROW) { }
        sqlite3_finalize(query);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    sqlite3_close(db);
    return ms;
}

int measure()
{
    std::unique_ptr<ServedOnThread> served = serveBigPlaylist(100000);
    if (!served) {
        std::fprintf(stderr, "ffmpeg and a local port are needed for the playlist\n");
        return 1;
    }
    QTemporaryDir root;
    test::E2eApp app(QStringLiteral(OSTREL_E2E_PROGRAM), root.path(),
                     QStringLiteral(OSTREL_SCREENSHOT_DIR "/bench_keystroke"));
    app.start();
    onboardAsGuest(app);
    addPlaylist(app, QStringLiteral("Grande liste"), served->origin() + QStringLiteral("/big.m3u"), 180s);
    app.click(QStringLiteral("add-result:explore"));
    app.waitSettled(QStringLiteral("desktop-header:live"));
    QThread::msleep(3000); // the work after the first index settles
    app.click(QStringLiteral("shell:search-field"));
    QThread::msleep(500);

    ProbeWatch watch(app);
    watch.watch(kResults, QStringLiteral("shell.suggestionsLoading"));
    std::vector<double> keys;
    Responsiveness responsiveness(root.path() + QStringLiteral("/runtime/ostrel-test-probe"));
    app.type(kQuery.left(1));
    for (const QChar letter : kQuery.mid(1)) {
        const double start = monotonicMs();
        app.type(QString(letter));
        std::optional<double> results;
        watch.waitUntil(QStringLiteral("the results of \"%1\"").arg(letter), [&](const QList<ProbeChange>& changes) {
            results = resultsAfter(changes, start);
            return results.has_value();
        });
        keys.push_back(*results - start);
        QThread::msleep(150);
    }
    responsiveness.stop();
    app.screenshot(QStringLiteral("results"));
    app.quit();

    const std::vector<double> bare = bareQueries(catalogueFile(root.path()));
    const Percentiles typed = percentiles(keys);
    const double pastPause = typed.p95 - kTypeAheadPauseMs;
    std::printf("keystroke to suggestions, 100,000 channels: p50 %.0f ms p95 %.0f ms of %zu keys\n", typed.p50,
                typed.p95, keys.size());
    std::printf("  past the field's %.0f ms pause: p50 %.0f ms p95 %.0f ms (target <= %.0f ms) %s\n", kTypeAheadPauseMs,
                typed.p50 - kTypeAheadPauseMs, pastPause, kTargetMs, verdict(pastPause <= kTargetMs));
    if (!bare.empty()) {
        const Percentiles query = percentiles(bare);
        std::printf("  the bare full-text query of each prefix: p50 %.1f ms p95 %.1f ms\n", query.p50, query.p95);
    } else {
        std::printf("  the bare full-text query: no catalogue file found\n");
    }
    std::printf("longest the screen's thread kept the probe waiting while typing: %.0f ms (target <= %.0f ms) %s\n",
                responsiveness.longestMs(), kBlockTargetMs, verdict(responsiveness.longestMs() <= kBlockTargetMs));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return onDisplay(argc, argv, measure); }
