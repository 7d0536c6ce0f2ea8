// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_error_reporter.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QLoggingCategory>
#include <QMessageLogContext>
#include <QObject>

#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace ostrel;

namespace {

using test::LogCapture;

// What the process writes to stderr while it lives.
class StderrCapture {
public:
    StderrCapture()
        : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        std::fclose(m_file);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QString text() const
    {
        std::fflush(stderr);
        QByteArray bytes;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(::fileno(m_file), buffer, sizeof buffer, at);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
            at += n;
        }
        return QString::fromUtf8(bytes);
    }

private:
    std::FILE* m_file;
    int m_saved = -1;
};

// Category rules set by a test, cleared after it.
struct FilterRules {
    explicit FilterRules(const QString& rules) { QLoggingCategory::setFilterRules(rules); }
    ~FilterRules() { QLoggingCategory::setFilterRules(QString()); }
};

const QString kSecretLine = QStringLiteral("open http://p.example/live/alice/s3cr3t/1.ts token=abc");
const QString kRedactedLine = QStringLiteral("[Ostrel][core] open http://p.example/live/***/***/1.ts token=***");

TEST(Log, LinesCarryTheirModuleAndPassRedactionInTheSinkAndOnStderr)
{
    {
        LogCapture log;
        logLine(lcCore(), kSecretLine);
        logWarning(lcCore(), QStringLiteral("Authorization: Bearer xyz"));
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_EQ(log.lines()[0], kRedactedLine);
        EXPECT_EQ(log.lines()[1], QStringLiteral("[Ostrel][core] Authorization: ***"));
        EXPECT_EQ(log.types(), (QList<QtMsgType>{QtInfoMsg, QtWarningMsg}));
        EXPECT_EQ(log.messages("ostrel.core", QtWarningMsg), QStringList{QStringLiteral("Authorization: ***")});
    }
    StderrCapture err;
    logLine(lcCore(), kSecretLine);
    EXPECT_EQ(err.text(), kRedactedLine + u'\n');
}

TEST(Log, ASwitchedOffCategoryWritesNothing)
{
    const FilterRules rules(QStringLiteral("ostrel.core.info=false"));
    {
        LogCapture log;
        logLine(lcCore(), QStringLiteral("to the sink"));
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    }
    StderrCapture err;
    logLine(lcCore(), QStringLiteral("to stderr"));
    logWarning(lcCore(), QStringLiteral("still warned"));
    EXPECT_EQ(err.text(), QStringLiteral("[Ostrel][core] still warned\n"));
}

TEST(Log, ASinkThatLogsWritesToStderrRedacted)
{
    QStringList lines;
    QString written;
    {
        StderrCapture err;
        LogSink previous = setLogSink([&lines](const LogRecord& record) {
            lines.append(record.line);
            logLine(lcCore(), QStringLiteral("nested password=x"));
        });
        logLine(lcCore(), QStringLiteral("hello"));
        setLogSink(std::move(previous));
        written = err.text();
    }
    EXPECT_EQ(lines, QStringList{QStringLiteral("[Ostrel][core] hello")});
    EXPECT_EQ(written, QStringLiteral("[Ostrel][core] nested password=***\n"));
}

Q_LOGGING_CATEGORY(lcNetwork, "test.network")

TEST(Log, QtMessagesReachTheSinkRedacted)
{
    LogCapture log;
    qWarning().noquote() << "QNetworkReply failed for https://u:pw@cdn.example.org/a/b.m3u8 password=pw";
    qCInfo(lcNetwork) << "user=bob";
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0], QStringLiteral("QNetworkReply failed for https://cdn.example.org/a/b.m3u8 password=***"));
    EXPECT_EQ(log.lines()[1], QStringLiteral("test.network: user=***"));
    EXPECT_EQ(log.types(), (QList<QtMsgType>{QtWarningMsg, QtInfoMsg}));
}

struct Received {
    QtMsgType type;
    QByteArray category;
    QString message;
};
std::vector<Received> s_received;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    s_received.push_back({type, QByteArray(context.category), message});
}

TEST(Log, WithoutASinkQtMessagesReachThePreviousHandlerRedacted)
{
    uninstallRedactingMessageHandler();
    const QtMessageHandler original = qInstallMessageHandler(recordMessage);
    installRedactingMessageHandler();
    installRedactingMessageHandler(); // twice is harmless
    QString written;
    {
        StderrCapture err;
        qCInfo(lcNetwork) << "user=bob";
        logLine(lcCore(), QStringLiteral("password=x")); // the app's lines keep their form, on stderr
        written = err.text();
    }
    uninstallRedactingMessageHandler();
    qCInfo(lcNetwork) << "after";
    qInstallMessageHandler(original);

    ASSERT_EQ(s_received.size(), 2u);
    EXPECT_EQ(s_received[0].type, QtInfoMsg);
    EXPECT_EQ(s_received[0].category, "test.network");
    EXPECT_EQ(s_received[0].message, QStringLiteral("user=***"));
    EXPECT_EQ(s_received[1].message, QStringLiteral("after"));
    EXPECT_EQ(written, QStringLiteral("[Ostrel][core] password=***\n"));
}

TEST(Log, LinesFromManyThreadsReachTheSinkWhole)
{
    LogCapture log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                logLine(lcCore(), QStringLiteral("thread %1 line %2 token=abc").arg(t).arg(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 200);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(u"[Ostrel][core] thread "_qs) && line.endsWith(u" token=***"_qs))
            << line.toStdString();
}

class Trigger : public QObject {
    Q_OBJECT
signals:
    void fired();
};

struct RecordedFailure {
    QString operation;
    QString text;
};

class RecordingReporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap&, bool fatal,
                                const QStringList&) override
    {
        EXPECT_FALSE(fatal);
        failures.append({operation, errorText(error)});
    }
    QList<RecordedFailure> failures;
};

class RunDetached : public ::testing::Test {
protected:
    RecordingReporter m_reporter;
    LogCapture m_log;
};

struct ThrowingReporter : AppErrorReporter {
    void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                const QStringList&) override
    {
        throw std::runtime_error("collector down");
    }
};

QCoro::Task<void> failAfter(Trigger* trigger, QString message)
{
    co_await qCoro(trigger, &Trigger::fired);
    throw std::runtime_error(message.toStdString());
}

QCoro::Task<int> answerAfter(Trigger* trigger)
{
    co_await qCoro(trigger, &Trigger::fired);
    co_return 42;
}

TEST_F(RunDetached, FailureReachesTheReporterUnderItsLabel)
{
    Trigger trigger;
    bool returned = false;
    runDetached(m_reporter, QStringLiteral("playback_heartbeat"),
                failAfter(&trigger, QStringLiteral("lease lost token=abc")));
    returned = true;
    EXPECT_TRUE(returned);
    EXPECT_TRUE(m_reporter.failures.isEmpty()); // not waited for

    emit trigger.fired();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_reporter.failures.size(), 1);
    EXPECT_EQ(m_reporter.failures[0].operation, QStringLiteral("playback_heartbeat"));
    EXPECT_EQ(m_reporter.failures[0].text, QStringLiteral("lease lost token=abc"));
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_EQ(m_log.lines()[0], QStringLiteral("[Ostrel][core] playback_heartbeat failed: lease lost token=***"));
}

TEST_F(RunDetached, SuccessAndSynchronousFailure)
{
    Trigger trigger;
    runDetached(m_reporter, QStringLiteral("player_mute"), answerAfter(&trigger));
    emit trigger.fired();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_reporter.failures.isEmpty());

    runDetached(m_reporter, QStringLiteral("wakelock_enable"), []() -> QCoro::Task<void> {
        throw std::logic_error("no bus");
        co_return;
    }());
    ASSERT_EQ(m_reporter.failures.size(), 1);
    EXPECT_EQ(m_reporter.failures[0].operation, QStringLiteral("wakelock_enable"));
    EXPECT_EQ(m_reporter.failures[0].text, QStringLiteral("no bus"));
}

TEST_F(RunDetached, AFailingReporterLeavesTheFailureLogged)
{
    ThrowingReporter reporter;
    runDetached(reporter, QStringLiteral("player_teardown"), []() -> QCoro::Task<void> {
        throw 7;
        co_return;
    }());
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_EQ(m_log.lines()[0], QStringLiteral("[Ostrel][core] player_teardown failed: unknown error"));
}

} // namespace

#include "log_test.moc"
