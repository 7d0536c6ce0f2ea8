// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/version_label.h"

#include "core/app_process_values.h"

namespace ostrel {

// Builds the version label from the app's version text, split at the first plus sign: "1.4.0+27"
// gives "v1.4.0 (27)", while "1.4.0" and "1.4.0+ " both give "v1.4.0". VersionLabelState computes
// it once, when constructed.
QString versionLabelText(const QString& versionAndBuild)
{
    if (versionAndBuild.isEmpty())
        return {};
    const qsizetype plus = versionAndBuild.indexOf(QLatin1Char('+'));
    const QString version = plus < 0 ? versionAndBuild : versionAndBuild.left(plus);
    const QString build = plus < 0 ? QString() : versionAndBuild.mid(plus + 1).trimmed();
    return build.isEmpty() ? QStringLiteral("v") + version : QStringLiteral("v%1 (%2)").arg(version, build);
}

VersionLabelState::VersionLabelState(QObject* parent)
    : QObject(parent)
    , m_label(versionLabelText(currentVersionAndBuild().value_or(QString())))
{
}

} // namespace ostrel
