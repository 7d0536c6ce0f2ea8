// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The view models of the account screen's dialogs: the confirmation mail sent again, the
// password change, the PIN removal, and the deletions of the account and of a profile. Each
// keeps its busy flag and one error text; a result that arrives after its dialog is gone is
// dropped.

#include "state/view_model.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

class OstrelL10n;

// "Confirm your address": the mail sent again, at most once per opening.
class EmailConfirmSheetState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit EmailConfirmSheetState(QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    bool sent() const { return m_sent; }
    QString errorText() const { return m_errorText; }

    Q_INVOKABLE void resend();
    // A new opening: nothing sent yet, no error.
    Q_INVOKABLE void reset();

signals:
    void changed();

protected:
    void bind() override { }

private:
    static QCoro::Task<void> run(QPointer<EmailConfirmSheetState> self);
    void ended(const QString& errorText);

    bool m_busy = false;
    bool m_sent = false;
    QString m_errorText;
};

// "Change password": the three fields checked in order, then the request; a wrong current
// password is shown under its own field.
class ChangePasswordDialogState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString currentPasswordError READ currentPasswordError NOTIFY changed)

public:
    explicit ChangePasswordDialogState(QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString currentPasswordError() const { return m_currentPasswordError; }

    Q_INVOKABLE void submit(const QString& current, const QString& password, const QString& confirmation);
    Q_INVOKABLE void reset();

signals:
    void changed();
    // The server took the new password; busy stays on until the dialog is gone.
    void succeeded();

protected:
    void bind() override { }

private:
    static QCoro::Task<void> run(QPointer<ChangePasswordDialogState> self, QString current, QString password);
    void fail(const QString& errorText, const QString& currentPasswordError);

    bool m_busy = false;
    QString m_errorText;
    QString m_currentPasswordError;
};

// "Remove profile PIN": the account password, then the profile lists read again.
class RemovePinDialogState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit RemovePinDialogState(QObject* parent = nullptr);

    QString profileId() const { return m_profileId; }
    void setProfileId(const QString& id);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }

    Q_INVOKABLE void submit(const QString& password);
    Q_INVOKABLE void reset();

signals:
    void changed();
    void succeeded();

protected:
    void bind() override { }

private:
    static QCoro::Task<void> run(QPointer<RemovePinDialogState> self, QString profileId, QString password);
    void fail(const QString& errorText);

    QString m_profileId;
    bool m_busy = false;
    QString m_errorText;
};

// What the confirmed deletions do: the account (then this device signs out) and a profile
// (then its remembered choice and selection go with it). Notices are for the account screen.
class AccountRemovalFlow : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit AccountRemovalFlow(QObject* parent = nullptr);

    bool busy() const { return m_busy; }

    // The password exactly as typed; an empty one sends nothing.
    Q_INVOKABLE void deleteAccount(const QString& password);
    Q_INVOKABLE void deleteProfile(const QString& profileId);

signals:
    void busyChanged();
    void notice(const QString& text);
    // A step ended (with or without a notice); for the screen tests.
    void finished();

protected:
    void bind() override { }

private:
    static QCoro::Task<void> runAccount(QPointer<AccountRemovalFlow> self, QString password);
    static QCoro::Task<void> runProfile(QPointer<AccountRemovalFlow> self, QString profileId);
    void setBusy(bool busy);

    bool m_busy = false;
};

} // namespace ostrel
