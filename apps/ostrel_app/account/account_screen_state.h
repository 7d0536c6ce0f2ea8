// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The signed-in account screen: who is signed in, the profiles with the current and the
// remembered one, and the account's own steps (the remembered choice, refreshing, signing out).

#include "state/view_model.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

class AccountScreenState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The state is known (the screen shows neither face before).
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    // Someone is signed in: the bootstrap's user, else the session's.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool emailVerified READ emailVerified NOTIFY changed)
    // The account bootstrap is loading.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Changes only when the list does, so the rows are not made again for nothing.
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY profilesChanged)
    // The profile selected on this device; empty when none.
    Q_PROPERTY(QVariantMap currentProfile READ currentProfile NOTIFY changed)
    // The first profile of the list that the device opens by itself; empty when none.
    Q_PROPERTY(QVariantMap rememberedProfile READ rememberedProfile NOTIFY changed)
    // "promptPin" or "returnToSelector".
    Q_PROPERTY(QString rememberedMode READ rememberedMode NOTIFY changed)
    Q_PROPERTY(bool canAddProfile READ canAddProfile NOTIFY changed)

public:
    explicit AccountScreenState(QObject* parent = nullptr);

    bool ready() const { return isAttached(); }
    bool signedIn() const;
    QString email() const;
    bool emailVerified() const;
    bool loading() const;
    QVariantList profiles() const { return m_profiles; }
    QVariantMap currentProfile() const;
    QVariantMap rememberedProfile() const;
    QString rememberedMode() const;
    bool canAddProfile() const;

    // What a protected remembered profile does at start.
    Q_INVOKABLE void setRememberedMode(const QString& mode);
    // The device no longer opens a profile by itself; declined stays as it was.
    Q_INVOKABLE void forgetRememberedProfile();
    // The account fetched again, then the selected profile's data.
    Q_INVOKABLE void refreshSync();
    // The account fetched again (its address was just confirmed).
    Q_INVOKABLE void reloadAccount();
    Q_INVOKABLE void signOut();

signals:
    void changed();
    void profilesChanged();

protected:
    void bind() override;

private:
    static QCoro::Task<void> refresh(QPointer<AccountScreenState> self);
    void takeProfiles();

    QVariantList m_profiles;
};

} // namespace ostrel
