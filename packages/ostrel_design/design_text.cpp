// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_text.h"

#include "package_info/package_info.h"
#include "text_fitting.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace ostrel {

QVariantMap DesignText::fitStatusText(const QString& text, const QFont& font, double width, int maxLines) const
{
    // The ostrel:: prefix is needed because the member of the same name hides the free function. A
    // line limit of 0 or less counts as 1.
    const FittedStatusText fitted = ostrel::fitStatusText(text, font, width, std::max(1, maxLines));
    return {{QStringLiteral("text"), fitted.text},
            {QStringLiteral("shortened"), fitted.shortened},
            {QStringLiteral("singleLine"), fitted.singleLine},
            {QStringLiteral("elide"), fitted.elide}};
}

QVariantMap DesignText::fitMiddleEllipsis(const QString& text, const QFont& font, double width) const
{
    // Qualified for the same reason as in fitStatusText(); the map keys are the names QML reads.
    const FittedMiddleText fitted = ostrel::fitMiddleEllipsis(text, font, width);
    return {{QStringLiteral("text"), fitted.text}, {QStringLiteral("elideEnd"), fitted.elideEnd}};
}

double DesignText::balancedWidth(const QString& text, const QFont& font, double width) const
{
    return balancedTextWidth(text, font, width);
}

QString DesignText::groupedCount(double value) const
{
    // NaN and the infinities have no integer to round to, so they give an empty string.
    if (!std::isfinite(value))
        return {};
    // QML hands numbers over as doubles; llround takes halves away from zero, so 2.5 is grouped as
    // 3.
    return ostrel::groupedCount(static_cast<qint64>(std::llround(value)));
}

int DesignText::lineCount(const QString& text, const QFont& font, double width) const
{
    return laidOutLineCount(text, font, width);
}

double DesignText::textWidth(const QString& text, const QFont& font) const
{
    // This is the advance, the distance to where the next character would start, which can differ
    // from the width of the drawn ink.
    return QFontMetricsF(font).horizontalAdvance(text);
}

QString DesignText::versionLabel(const QString& versionName, const QString& buildNumber)
{
    // No label until the version is known; a blank build is no build.
    if (versionName.isEmpty())
        return {};
    QString label = QStringLiteral("v") + versionName;
    // Only the build is trimmed: "1.2.3" with " 45 " gives "v1.2.3 (45)", with "  " just "v1.2.3".
    const QString build = buildNumber.trimmed();
    if (!build.isEmpty())
        label += QStringLiteral(" (") + build + u')';
    return label;
}

// Reads the package info on each call and leaves the wording to the static overload, which works
// on any pair of strings.
QString DesignText::versionLabel() const
{
    const PackageInfo info = PackageInfo::current();
    return versionLabel(info.versionName, info.buildNumber);
}

void DesignText::copyToClipboard(const QString& text) const
{
    // Without a clipboard object the call does nothing.
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace ostrel
