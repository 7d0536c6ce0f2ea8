// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The password reset dialog of a signed-out user: the reset e-mail asked for, then the code it
// carries and the new password. A result that arrives after the dialog closed is dropped.

#include "clock/clock.h"
#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

class OstrelL10n;

class PasswordResetState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "request", "sent" or "code".
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The address the mail went to, else what the field holds, trimmed.
    Q_PROPERTY(QString shownEmail READ shownEmail NOTIFY changed)
    Q_PROPERTY(int resendCountdown READ resendCountdown NOTIFY changed)
    // The e-mail field's text, kept here so the steps agree on it.
    Q_PROPERTY(QString emailText READ emailText WRITE setEmailText NOTIFY changed)

public:
    static constexpr int kResendSeconds = 30;

    explicit PasswordResetState(QObject* parent = nullptr);
    ~PasswordResetState() override;

    QString step() const { return m_step; }
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString shownEmail() const;
    int resendCountdown() const { return m_countdown; }
    QString emailText() const { return m_emailText; }
    void setEmailText(const QString& text);

    Q_INVOKABLE void sendLink();
    Q_INVOKABLE void sendAgain();
    Q_INVOKABLE void haveCode();
    Q_INVOKABLE void editEmail();
    Q_INVOKABLE void resetPassword(const QString& code, const QString& password, const QString& confirmation);

    // Where the requests ended (for the static coroutines that run them).
    void linkSent(const QString& email, bool again);
    void failed(const QString& errorText);
    void reset();

signals:
    void changed();
    // The password was reset: the dialog closes with true.
    void done();

protected:
    void bind() override { }

private:
    const OstrelL10n& l10n() const;
    void startCountdown();
    void requestLink(const QString& email, bool again);

    QString m_step = QStringLiteral("request");
    bool m_busy = false;
    QString m_errorText;
    QString m_emailText;
    QString m_sentEmail;
    int m_countdown = 0;
    TimerHandle m_timer;
};

} // namespace ostrel
