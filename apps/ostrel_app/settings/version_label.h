// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// "v<version> (<build>)", or "v<version>" without a build; empty until the version is known.
QString versionLabelText(const QString& versionAndBuild);

class VersionLabelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    explicit VersionLabelState(QObject* parent = nullptr);
    QString label() const { return m_label; }

private:
    QString m_label;
};

} // namespace ostrel
