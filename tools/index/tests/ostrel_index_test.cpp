// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace ostrel::test;

namespace {

// A status of -1 stands for a run that did not exit normally, so it can never pass for success.
struct Finished {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool while this thread's event loop keeps the fake panel answering.
Finished runTool(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral(OSTREL_INDEX_TOOL), arguments);
    EXPECT_TRUE(process.waitForStarted(5000));
    process.write(input);
    // Ends the tool's input, so a read there cannot wait for more.
    process.closeWriteChannel();
    QElapsedTimer timer;
    timer.start();
    // The fake panel answers from this thread. A plain blocking wait would leave the tool's
    // requests unanswered, so events are handled in short turns for up to 30 seconds.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    process.waitForFinished(1000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

TEST(OstrelIndexTool, IndexesAPanelWithThePasswordFromStandardInput)
{
    FakeHttpServer server;
    FakeXtreamPanel panel{server, FakeXtreamCatalogShape{.liveStreams = 30, .vodStreams = 12, .series = 4}};
    TempDir dir;
    // The tool reads one line, so the newline ends the password and is not part of it.
    const Finished run =
        runTool({panel.baseUrl(), "--out", dir.path(), "--username", panel.username(), "--password-stdin"},
                panel.password().toUtf8() + "\n");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Standard output must hold nothing but the JSON line. If progress text got in, parsing would
    // give an empty object and the counts would read as 0.
    const QJsonObject counts = QJsonDocument::fromJson(run.out.trimmed()).object();
    EXPECT_EQ(counts.value("live").toInt(), 30);
    EXPECT_EQ(counts.value("movies").toInt(), 12);
    EXPECT_EQ(counts.value("series").toInt(), 4);
    EXPECT_EQ(counts.value("episodes").toInt(), 0);
    EXPECT_TRUE(counts.contains("seconds"));
    // Standard error carries progress and messages, and neither may show the password.
    EXPECT_FALSE(run.err.contains(panel.password().toUtf8()));

    // A wrong password is a clear error and a failed exit, without the password in it.
    const Finished refused = runTool(
        {panel.baseUrl(), "--out", dir.path(), "--username", panel.username(), "--password-stdin"}, "wrong-pass\n");
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(refused.err.contains("ostrel-index: ")) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains("wrong-pass"));
    // The counts are printed only after the job succeeds, so a refused run leaves standard output
    // empty.
    EXPECT_TRUE(refused.out.isEmpty());
}

} // namespace
