// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// What the update screens show of the app-wide update state and their one action: install
// while an update waits, else check again.
class AppUpdateScreenState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // A state to show: none while the first check runs or after it failed outright.
    Q_PROPERTY(bool hasState READ hasState NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString requiredMessage READ requiredMessage NOTIFY changed)
    // The indeterminate progress line: while installing or waiting for the user.
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(bool showsAction READ showsAction NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    Q_PROPERTY(QString actionIcon READ actionIcon NOTIFY changed)
    // The settings rows: the action's label, or what the row says before there is a state.
    Q_PROPERTY(QString settingsActionTitle READ settingsActionTitle NOTIFY changed)
    Q_PROPERTY(QString tvRowTitle READ tvRowTitle NOTIFY changed)

public:
    explicit AppUpdateScreenState(QObject* parent = nullptr);

    bool hasState() const;
    bool checking() const;
    bool busy() const;
    bool hasUpdate() const;
    QString statusLine() const;
    QString requiredMessage() const;
    bool showsProgress() const;
    bool showsAction() const;
    QString actionText() const;
    QString actionIcon() const;
    QString settingsActionTitle() const;
    QString tvRowTitle() const;

    // The update-required screen's button.
    Q_INVOKABLE void runPrimaryAction();
    // The settings rows: a check while there is no state, else the main action.
    Q_INVOKABLE void runSettingsAction();

signals:
    void changed();

protected:
    void bind() override;
};

} // namespace ostrel
