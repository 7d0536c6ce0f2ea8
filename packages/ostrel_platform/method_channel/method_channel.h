// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>

namespace ostrel {

struct MethodCall {
    QString method;
    QVariant arguments;
};

// The answer to one call: a value (null when the method answers nothing), an error with a
// code, a message and details, or "not implemented" (no handler, or a method it does not know).
class MethodResult {
public:
    enum class Kind { success, error, notImplemented };

    static MethodResult success(QVariant value = {});
    static MethodResult error(QString code, QString message = {}, QVariant details = {});
    static MethodResult notImplemented();

    Kind kind() const { return m_kind; }
    bool isSuccess() const { return m_kind == Kind::success; }
    bool isError() const { return m_kind == Kind::error; }
    bool isNotImplemented() const { return m_kind == Kind::notImplemented; }

    const QVariant& value() const { return m_value; }
    const QString& errorCode() const { return m_code; }
    const QString& errorMessage() const { return m_message; }
    const QVariant& errorDetails() const { return m_details; }

private:
    Kind m_kind = Kind::notImplemented;
    QVariant m_value;
    QString m_code;
    QString m_message;
    QVariant m_details;
};

using MethodCallHandler = std::function<QCoro::Task<MethodResult>(MethodCall call)>;

// A named channel between the host program and the App library. Every MethodChannel with the
// same name reaches the one handler registered for that name in this process, so each side
// can make its own channel object. Used on the UI thread only.
class MethodChannel {
public:
    // Throws std::invalid_argument for an empty name.
    explicit MethodChannel(QString name);

    const QString& name() const { return m_name; }

    // Replaces the handler of this name; an empty handler removes it. Calls already running
    // finish with the handler they started with.
    void setMethodCallHandler(MethodCallHandler handler);
    bool hasMethodCallHandler() const;

    // A handler that throws answers the error "HANDLER_FAILED" with the exception's text.
    QCoro::Task<MethodResult> invokeMethod(QString method, QVariant arguments = {}) const;

private:
    QString m_name;
};

} // namespace ostrel
