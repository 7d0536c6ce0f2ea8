// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The prompt to confirm the address of a new account: the mail sent again, and the code of
// that mail typed in. A result that arrives after the prompt is gone is dropped.

#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

class OstrelL10n;

class EmailVerificationState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The signed-in user's address, and whether the prompt has something to ask.
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // A mail was sent again from this prompt.
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool codeBusy READ codeBusy NOTIFY changed)
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)

public:
    explicit EmailVerificationState(QObject* parent = nullptr);

    QString email() const;
    bool pending() const;
    bool busy() const { return m_busy; }
    bool sent() const { return m_sent; }
    QString errorText() const { return m_errorText; }
    bool codeBusy() const { return m_codeBusy; }
    QString codeError() const { return m_codeError; }

    Q_INVOKABLE void resend();
    // The code dialog's "Continue"; `confirmed` follows when the server took the code.
    Q_INVOKABLE void confirmCode(const QString& code);
    Q_INVOKABLE void clearCodeError();

    void resendEnded(const QString& errorText);
    void codeEnded(const QString& errorText, bool confirmed);

signals:
    void changed();
    void confirmed();

protected:
    void bind() override;

private:
    const OstrelL10n& l10n() const;

    bool m_busy = false;
    bool m_sent = false;
    QString m_errorText;
    bool m_codeBusy = false;
    QString m_codeError;
};

} // namespace ostrel
