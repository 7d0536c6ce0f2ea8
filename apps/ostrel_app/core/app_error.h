// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace ostrel {

// The root of the app's own failures: a short upper-case code ("INVALID_RESPONSE",
// "SOURCE_TYPE_UNSUPPORTED", ...) and a message. Code that decides what a failure means looks
// at its type and code; the text (what()) is for logs and details only.
class AppError : public std::runtime_error {
public:
    // A plain failure: its text is the message.
    AppError(QString code, QString message)
        : std::runtime_error(message.toStdString())
        , m_code(std::move(code))
        , m_message(std::move(message))
    {
    }

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    QString text() const { return QString::fromUtf8(what()); }

protected:
    // A failure whose text has a form of its own, such as "SourceException(<code>): <message>".
    AppError(QString code, QString message, const std::string& text)
        : std::runtime_error(text)
        , m_code(std::move(code))
        , m_message(std::move(message))
    {
    }

private:
    QString m_code;
    QString m_message;
};

// A value from outside (an answer, a stored record or row) that does not have the form it
// should: a failed parse, or a field of the wrong type.
class DataFormatError : public AppError {
public:
    explicit DataFormatError(QString message)
        : AppError(QStringLiteral("INVALID_RESPONSE"), std::move(message))
    {
    }
    explicit DataFormatError(const std::string& message)
        : DataFormatError(QString::fromStdString(message))
    {
    }
    explicit DataFormatError(const char* message)
        : DataFormatError(QString::fromUtf8(message))
    {
    }
};

// A fault of the program itself (a call made before its service exists, an impossible state).
class ProgramError : public AppError {
public:
    explicit ProgramError(QString message)
        : AppError(QStringLiteral("PROGRAM_ERROR"), std::move(message))
    {
    }
};

} // namespace ostrel
