// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "single_instance/single_instance.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <signal.h>

using namespace ostrel;

namespace {

// One start of the program, as its own process.
class Start {
public:
    // Launches the holder program at once with its three arguments. The constructor does not wait
    // for it, so a test must read the first line before it relies on the lock being held.
    Start(const QString& profile, const QString& runtime, int waitMs = 5000)
    {
        m_process.start(QStringLiteral(OSTREL_SINGLE_INSTANCE_HOLDER), {profile, runtime, QString::number(waitMs)});
    }
    // Ends the process even when a test stopped early. A process halted by SIGSTOP must be
    // continued first, or it could not react to its input closing.
    ~Start()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGCONT);
            // The first holder quits when its standard input reaches end of file, so this is the
            // orderly way to end it; kill() follows only after five seconds without an exit.
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The next line the program prints; empty when it printed none in time.
    QString nextLine()
    {
        // Output may arrive in pieces, so it waits until a whole line is there. The ten seconds
        // apply to each wait, not to the line as a whole.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return {};
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Gives -1 when the process is still running after ten seconds, so a hang does not pass for
    // exit code 0.
    int exitCode()
    {
        m_process.waitForFinished(10000);
        return m_process.state() == QProcess::NotRunning ? m_process.exitCode() : -1;
    }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    void waitForEnd() { m_process.waitForFinished(10000); }

private:
    QProcess m_process;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    // Must stay declared before the two paths, which are built from it: members are initialised in
    // the order of declaration.
    test::TempDir dir;
    QString profile = dir.path() + QStringLiteral("/profile");
    QString runtime = dir.path() + QStringLiteral("/runtime");
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartBringsTheRunningWindowForwardAndEnds)
{
    Start first(profile, runtime);
    ASSERT_EQ(first.nextLine(), "first");

    // Two rounds show that the first program goes on answering after it has been activated once.
    for (int i = 0; i < 2; ++i) {
        Start second(profile, runtime);
        EXPECT_EQ(second.nextLine(), "handedOver");
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(first.nextLine(), "activated");
    }

    // Another profile folder is another program.
    Start other(dir.path() + QStringLiteral("/other-profile"), runtime);
    EXPECT_EQ(other.nextLine(), "first");

    // The lock sits in a folder only the user can enter.
    EXPECT_EQ(QFileInfo(runtime + QStringLiteral("/ostrel")).permissions() & 0x0077, 0);
}

TEST_F(SingleInstanceTest, ALockLeftByAProgramThatDiedIsTakenOver)
{
    {
        Start crashed(profile, runtime);
        ASSERT_EQ(crashed.nextLine(), "first");
        // SIGKILL cannot be caught, so the program gets no chance to release anything itself.
        crashed.signal(SIGKILL);
        crashed.waitForEnd();
    }
    Start next(profile, runtime);
    EXPECT_EQ(next.nextLine(), "first");
    // A further start shows that the new holder also listens for later ones, not just that it got
    // the lock.
    Start after(profile, runtime);
    EXPECT_EQ(after.nextLine(), "handedOver");
    EXPECT_EQ(next.nextLine(), "activated");
}

TEST_F(SingleInstanceTest, ARunningProgramThatDoesNotAnswerIsToldAndTheStartEnds)
{
    Start hung(profile, runtime);
    ASSERT_EQ(hung.nextLine(), "first");
    // A stopped process still exists and keeps its lock, but its event loop stands still, so it
    // cannot answer.
    hung.signal(SIGSTOP);

    Start second(profile, runtime, 300);
    EXPECT_EQ(second.nextLine(), "unanswered");
    EXPECT_EQ(second.exitCode(), 1);
    hung.signal(SIGCONT);
}

TEST_F(SingleInstanceTest, TwoHoldersInOneProcessDoNotBothWrite)
{
    SingleInstance a(profile, runtime);
    SingleInstance b(profile, runtime);
    EXPECT_EQ(a.start(), SingleInstance::Outcome::first);
    // b cannot take the lock; a's answer needs this thread's event loop, so b waits in vain.
    EXPECT_EQ(b.start(std::chrono::milliseconds(200)), SingleInstance::Outcome::unanswered);
    EXPECT_FALSE(b.problem().isEmpty());
}
