#include "core/app_error_reporter.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QLoggingCategory>
#include <QObject>

#include <stdexcept>

using namespace ostrel;

namespace {

using test::LogCapture;

TEST(Log, LinesCarryTheTagAndPassRedaction)
{
    LogCapture log;
    logLine(u"session", QStringLiteral("open http://p.example/live/alice/s3cr3t/1.ts token=abc"));
    logLine(u"", QStringLiteral("setProperty failed: password=hunter2"));
    logWarning(u"epg", QStringLiteral("Authorization: Bearer xyz"));
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_EQ(log.lines()[0], QStringLiteral("[Ostrel][session] open http://p.example/live/***/***/1.ts token=***"));
    EXPECT_EQ(log.lines()[1], QStringLiteral("[Ostrel] setProperty failed: password=***"));
    EXPECT_EQ(log.lines()[2], QStringLiteral("[Ostrel][epg] Authorization: ***"));
    EXPECT_EQ(log.types()[2], QtWarningMsg);
}

TEST(Log, ASinkThatLogsDoesNotRecurse)
{
    QStringList lines;
    LogSink previous = setLogSink([&lines](QtMsgType, const QString& line) {
        lines.append(line);
        logLine("sink", QStringLiteral("nested password=x")); // goes to stderr
    });
    logLine("outer", QStringLiteral("hello"));
    setLogSink(std::move(previous));
    EXPECT_EQ(lines, QStringList{QStringLiteral("[Ostrel][outer] hello")});
}

Q_LOGGING_CATEGORY(testCategory, "ostrel.test")

TEST(Log, QtMessagesReachThePreviousHandlerRedacted)
{
    LogCapture log; // its message handler is the one in place before
    installRedactingMessageHandler();
    installRedactingMessageHandler(); // twice is harmless
    qWarning().noquote() << "QNetworkReply failed for https://u:pw@cdn.example.org/a/b.m3u8 password=pw";
    qCInfo(testCategory) << "user=bob";
    uninstallRedactingMessageHandler();
    qCInfo(testCategory) << "after";
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_EQ(log.lines()[0], QStringLiteral("QNetworkReply failed for https://cdn.example.org/a/b.m3u8 password=***"));
    EXPECT_EQ(log.types()[0], QtWarningMsg);
    // Through the previous handler, with the message's own category and type.
    EXPECT_EQ(log.messages("ostrel.test", QtInfoMsg),
              (QStringList{QStringLiteral("user=***"), QStringLiteral("after")}));
    EXPECT_EQ(log.types()[1], QtInfoMsg);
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

QCoro::Task<void> failAfter(Trigger& trigger, QString message)
{
    co_await qCoro(&trigger, &Trigger::fired);
    throw std::runtime_error(message.toStdString());
}

QCoro::Task<int> answerAfter(Trigger& trigger)
{
    co_await qCoro(&trigger, &Trigger::fired);
    co_return 42;
}

TEST_F(RunDetached, FailureReachesTheReporterUnderItsLabel)
{
    Trigger trigger;
    bool returned = false;
    runDetached(m_reporter, QStringLiteral("playback_heartbeat"),
                failAfter(trigger, QStringLiteral("lease lost token=abc")));
    returned = true;
    EXPECT_TRUE(returned);
    EXPECT_TRUE(m_reporter.failures.isEmpty()); // not waited for

    emit trigger.fired();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_reporter.failures.size(), 1);
    EXPECT_EQ(m_reporter.failures[0].operation, QStringLiteral("playback_heartbeat"));
    EXPECT_EQ(m_reporter.failures[0].text, QStringLiteral("lease lost token=abc"));
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_EQ(m_log.lines()[0], QStringLiteral("[Ostrel] playback_heartbeat failed: lease lost token=***"));
}

TEST_F(RunDetached, SuccessAndSynchronousFailure)
{
    Trigger trigger;
    runDetached(m_reporter, QStringLiteral("player_mute"), answerAfter(trigger));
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
    struct ThrowingReporter : AppErrorReporter {
        void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                    const QStringList&) override
        {
            throw std::runtime_error("collector down");
        }
    } reporter;
    runDetached(reporter, QStringLiteral("player_teardown"), []() -> QCoro::Task<void> {
        throw 7;
        co_return;
    }());
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_EQ(m_log.lines()[0], QStringLiteral("[Ostrel] player_teardown failed: unknown error"));
}

} // namespace

#include "log_test.moc"
