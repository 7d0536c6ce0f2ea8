// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/session_tokens.h"
#include "core/app_error_reporter.h"
#include "secure_store/memory_secure_store.h"

#include "support/fake_makers_server.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/test_gate.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

namespace ostrel::test {

// Every log line of a test, Qt's own messages included, and every report handed to the app
// error reporter. Both leave the device or sit in files: no token may appear in them.
class SessionWitness {
public:
    struct Report {
        QString operation;
        QString text;
    };

    // Where the session code under test reports.
    AppErrorReporter& reporter() { return m_recorder; }
    QStringList lines() const { return m_log.lines(); }
    const std::vector<Report>& reports() const { return m_reports; }
    QStringList reportedOperations() const
    {
        QStringList out;
        for (const Report& report : m_reports)
            out << report.operation;
        return out;
    }
    void clearReports() { m_reports.clear(); }

    // Fails the test when a log line or a report carries any of the tokens or the fake's prefix.
    void expectNoSecret(const QStringList& tokens) const
    {
        auto check = [&](const QString& text, const char* where) {
            EXPECT_FALSE(text.contains(QLatin1String(kFakeTokenPrefix))) << where << ": " << text.toStdString();
            for (const QString& token : tokens) {
                if (!token.isEmpty()) {
                    EXPECT_FALSE(text.contains(token)) << where << " carries a token";
                }
            }
        };
        for (const QString& line : m_log.lines())
            check(line, "log line");
        for (const Report& report : m_reports)
            check(report.text, "report");
    }

private:
    class Recorder : public AppErrorReporter {
    public:
        explicit Recorder(SessionWitness* witness)
            : m_witness(witness)
        {
        }
        void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap&, bool,
                                    const QStringList&) override
        {
            m_witness->m_reports.push_back({operation, errorText(error)});
        }

    private:
        SessionWitness* m_witness;
    };

    LogCapture m_log;
    Recorder m_recorder{this};
    std::vector<Report> m_reports;
};

// A keychain in memory that a test can make go away after a number of operations, throw on
// writes, or hold every operation at a gate. It logs the operations it saw.
class ScriptedSecureStore : public SecureStore {
public:
    MemorySecureStore entries;
    // Operations answered before the keychain goes away (negative: never).
    int availableFor = -1;
    bool throwOnWrite = false;
    TestGate* gate = nullptr;
    QStringList log; // "read <key>", "write <key>", "remove <key>"

    QCoro::Task<SecureReadResult> read(QString service, QString key) override
    {
        log << QStringLiteral("read ") + key;
        co_await waitAtGate();
        if (goneAway())
            co_return SecureReadResult::unavailable(QStringLiteral("keychain gone"));
        co_return co_await entries.read(service, key);
    }
    QCoro::Task<SecureWriteResult> write(QString service, QString key, QString value) override
    {
        log << QStringLiteral("write ") + key;
        co_await waitAtGate();
        if (throwOnWrite)
            throw SecureStoreException(QStringLiteral("SECURE_STORE_ACCESS_DENIED"), QStringLiteral("denied"));
        if (goneAway())
            co_return SecureWriteResult::unavailable(QStringLiteral("keychain gone"));
        co_return co_await entries.write(service, key, value);
    }
    QCoro::Task<SecureWriteResult> remove(QString service, QString key) override
    {
        log << QStringLiteral("remove ") + key;
        co_await waitAtGate();
        if (goneAway())
            co_return SecureWriteResult::unavailable(QStringLiteral("keychain gone"));
        co_return co_await entries.remove(service, key);
    }

private:
    QCoro::Task<void> waitAtGate()
    {
        if (gate) {
            co_await gate->wait();
        }
    }
    bool goneAway()
    {
        if (availableFor < 0)
            return false;
        if (availableFor == 0)
            return true;
        --availableFor;
        return false;
    }
};

inline SessionTokens tokensOf(const FakeSession& session, Micros expiresAt)
{
    return SessionTokens{session.accessToken, session.refreshToken, session.tokenType, expiresAt};
}

} // namespace ostrel::test
