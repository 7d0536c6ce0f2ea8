// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "shell/main_routes.h"

#include <QVariantList>
#include <QVariantMap>

namespace ostrel {

// One animated property of an entering page: from its start value to its rest value, over an
// interval of the progress, through a curve; back through its own interval and curve.
struct PageTween {
    bool animated = false;
    double from = 0;
    double to = 1;
    double begin = 0;
    double end = 1;
    QVariantList curve;
    double reverseBegin = 0;
    double reverseEnd = 1;
    QVariantList reverseCurve;
};

// What a page covered by another does while that page moves.
enum class CoveredEffect { none, desktopRecede, tvExit, fadeOut };

struct PageTransition {
    int forwardMs = 0;
    int backMs = 0;
    PageTween opacity;
    PageTween scale;
    // Horizontal offset in widths of the page.
    PageTween slideX;
};

// The transition of a page kind on a surface. heroOnMobile: the page was opened with hero data
// that has a tag, on mobile. Durations that motion settings may shorten become zero with
// reduceMotion.
PageTransition pageTransition(PageKind kind, AppSurface surface, bool heroOnMobile, bool reduceMotion);
// What the covered page does while a page of kind `above` covers it.
CoveredEffect coveredEffect(PageKind covered, PageKind above, AppSurface surface);

QVariantMap toVariant(const PageTransition& transition);
QString coveredEffectName(CoveredEffect effect);
PageKind pageKindFromName(const QString& name);

} // namespace ostrel
