// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The advanced page's sync row: when the profile last synced, kept current as time passes, and
// the devices the account has open. Hidden signed out or before a profile is chosen.
class SyncStatusModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Empty when no device is online.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)

public:
    explicit SyncStatusModel(QObject* parent = nullptr);

    bool shown() const;
    QString title() const;
    QString subtitle() const;

signals:
    void changed();

protected:
    void bind() override;

private:
    QTimer m_tick;
};

} // namespace ostrel
