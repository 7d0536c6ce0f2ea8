// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>

namespace ostrel {

enum class SecureReadStatus { found, notFound, unavailable };
enum class SecureWriteStatus { done, unavailable };

struct SecureReadResult {
    SecureReadStatus status = SecureReadStatus::notFound;
    QString value; // the stored text when found
    QString reason; // why the store is unavailable; never holds a secret

    bool isFound() const { return status == SecureReadStatus::found; }
    bool isUnavailable() const { return status == SecureReadStatus::unavailable; }

    static SecureReadResult found(QString value) { return {SecureReadStatus::found, std::move(value), {}}; }
    static SecureReadResult notFound() { return {SecureReadStatus::notFound, {}, {}}; }
    static SecureReadResult unavailable(QString reason)
    {
        return {SecureReadStatus::unavailable, {}, std::move(reason)};
    }
};

struct SecureWriteResult {
    SecureWriteStatus status = SecureWriteStatus::done;
    QString reason;

    bool isDone() const { return status == SecureWriteStatus::done; }
    bool isUnavailable() const { return status == SecureWriteStatus::unavailable; }

    static SecureWriteResult done() { return {SecureWriteStatus::done, {}}; }
    static SecureWriteResult unavailable(QString reason) { return {SecureWriteStatus::unavailable, std::move(reason)}; }
};

// A failure of a store that is there but refused the operation (access denied, an entry that
// could not be deleted, an empty service or key). An absent or silent keychain is not an
// error: it answers "unavailable", so callers keep their secrets in memory instead.
class SecureStoreException : public std::runtime_error {
public:
    SecureStoreException(QString code, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_code(std::move(code))
    {
    }
    const QString& code() const { return m_code; }

private:
    QString m_code;
};

// Text secrets under a service and a key. Every operation completes on the calling (UI) thread.
// Removing an entry that does not exist is done, not an error.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<SecureReadResult> read(QString service, QString key) = 0;
    virtual QCoro::Task<SecureWriteResult> write(QString service, QString key, QString value) = 0;
    virtual QCoro::Task<SecureWriteResult> remove(QString service, QString key) = 0;

protected:
    // Every entry needs a service and a key: SECURE_STORE_BAD_KEY otherwise.
    static void checkEntryName(const QString& service, const QString& key)
    {
        if (service.isEmpty() || key.isEmpty())
            throw SecureStoreException(QStringLiteral("SECURE_STORE_BAD_KEY"),
                                       QStringLiteral("A secure store entry needs a service and a key."));
    }
};

} // namespace ostrel
