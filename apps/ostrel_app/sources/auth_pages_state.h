// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the onboarding's sign-in pages show and send: the e-mail sign-in and sign-up forms,
// and the sign-in with a phone.

#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace ostrel {

class DeviceSignInController;
class OstrelL10n;
struct DeviceSignInState;

// The host of a verification address followed by its path: what the user is told to open.
QString shortVerificationAddress(const QString& address);

#ifndef Q_MOC_RUN
// Opens a legal document ("terms" or "privacy") in the browser for the UI language ("fr" or
// "en"); given by the shell, which knows the makers' site. Nothing opens without it.
using LegalDocumentOpener = std::function<void(const QString& page, const QString& language)>;
inline const ComputedHolder<LegalDocumentOpener> legalDocumentOpenerSource{"legalDocumentOpener",
                                                                           [](Ref&) { return LegalDocumentOpener(); }};
// Opens `page` through that opener in the UI language of `owner`'s engine; nothing without one.
void openLegalDocumentFrom(StateContainer& container, const QObject* owner, const QString& page);
#endif

// One e-mail form of the onboarding: one submit at a time, its first failing check or the
// server's refusal as the one error text. A result that arrives after the page is gone is
// dropped.
class AuthFormState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit AuthFormState(QObject* parent = nullptr);
    ~AuthFormState() override;

    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }

    // Signs in; the onboarding is then complete and the start-up gate moves on.
    Q_INVOKABLE void submitLogin(const QString& email, const QString& password);
    // Creates the account; the sources step follows (navigate "/sources").
    Q_INVOKABLE void submitRegister(const QString& email, const QString& password, const QString& confirmation);

    // The account screen's panel: signs in or creates the account, then fetches the account
    // again; every failure is shown, also one after the sign-in. passwordsDone once signed in.
    Q_INVOKABLE void submitAccountPanel(bool signUp, const QString& email, const QString& password,
                                        const QString& confirmation);

    Q_INVOKABLE void clearError();

    // A link of the sign-up's legal sentence: the document in the browser.
    Q_INVOKABLE void openLegalDocument(const QString& page);

    // "Password reset. Sign in with your new password." as a notice.
    Q_INVOKABLE void notePasswordReset();

    // Where the steps after a sign-in went (for the static coroutines of the submit).
    void finish(const QString& errorText, bool signUp, bool succeeded);
    void finishPanel(const QString& errorText, bool signedIn);

signals:
    void changed();
    void navigate(const QString& location);
    // The panel signed in: its password fields are emptied, the address stays.
    void passwordsDone();

protected:
    void bind() override;

private:
    const OstrelL10n& l10n() const;
    bool begin(const QString& email, const QString& password, const std::optional<QString>& confirmation);

    bool m_busy = false;
    QString m_errorText;
};

// The sign-in with a phone: the controller's phase and code as the screen shows them.
class DeviceSignInScreenState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Set before the screen is complete: inside the account screen rather than a full page.
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY changed)
    // "loading", "waiting", "approved", "denied", "expired" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)
    Q_PROPERTY(QString userCode READ userCode NOTIFY changed)
    Q_PROPERTY(QString shortAddress READ shortAddress NOTIFY changed)
    Q_PROPERTY(QString qrContent READ qrContent NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY changed)
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY changed)

public:
    explicit DeviceSignInScreenState(QObject* parent = nullptr);
    ~DeviceSignInScreenState() override;

    bool embedded() const { return m_embedded; }
    void setEmbedded(bool embedded);
    QString phase() const;
    bool hasCode() const;
    QString userCode() const;
    QString shortAddress() const;
    QString qrContent() const;
    QString errorText() const;
    bool reconnecting() const;
    bool sessionEnded() const;

    // "Generate a new code" and "Retry": a fresh code from the server.
    Q_INVOKABLE void newCode();

signals:
    void changed();
    // Embedded: the approval closes the page that holds the panel.
    void closeRequested();

protected:
    void bind() override;

private:
    const DeviceSignInState* state() const;

    bool m_embedded = false;
    std::unique_ptr<DeviceSignInController> m_controller;
};

} // namespace ostrel
