// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/page_transitions.h"

namespace ostrel {

namespace {

QVariantList curve(double x1, double y1, double x2, double y2)
{
    // An animation's easing.bezierCurve: the two control points, then the end point.
    return {x1, y1, x2, y2, 1.0, 1.0};
}

// Fills both directions alike, so going back uses the same window and curve until reversed
// replaces them. The end value is not set here and keeps PageTween's default.
PageTween tween(double from, QVariantList forward, double begin = 0, double end = 1)
{
    PageTween t;
    t.animated = true;
    t.from = from;
    t.begin = begin;
    t.end = end;
    t.curve = forward;
    t.reverseBegin = begin;
    t.reverseEnd = end;
    t.reverseCurve = forward;
    return t;
}

PageTween reversed(PageTween t, QVariantList reverseCurve, double begin = 0, double end = 1)
{
    t.reverseCurve = std::move(reverseCurve);
    t.reverseBegin = begin;
    t.reverseEnd = end;
    return t;
}

const QVariantList easeOutCubic = curve(0.215, 0.61, 0.355, 1.0);
const QVariantList emphasized = curve(0.2, 0.0, 0.0, 1.0);

} // namespace

// Searches by pageKindName's own output, so the two directions cannot drift apart for the listed
// kinds. An empty or unknown name gives standard.
PageKind pageKindFromName(const QString& name)
{
    for (PageKind kind : {PageKind::topLevel, PageKind::details, PageKind::standard, PageKind::noTransition,
                          PageKind::profileSelection, PageKind::onboardingStep}) {
        if (pageKindName(kind) == name)
            return kind;
    }
    return PageKind::standard;
}

// Starts from a default PageTransition and lets each kind fill in what it needs; whatever a case
// leaves alone keeps its default. Kind is looked at first, then surface, and heroOnMobile counts
// only for details on mobile.
PageTransition pageTransition(PageKind kind, AppSurface surface, bool heroOnMobile, bool reduceMotion)
{
    PageTransition t;
    // Pages rest where they are: no horizontal offset.
    t.slideX.from = 0;
    t.slideX.to = 0;
    // Reduced motion sets the duration to 0 but leaves the tweens filled in. Durations written as
    // plain numbers below do not depend on it.
    const auto reducible = [reduceMotion](int ms) { return reduceMotion ? 0 : ms; };
    switch (kind) {
    case PageKind::topLevel:
        // On the other surfaces a top-level page keeps the default durations and tweens.
        if (surface == AppSurface::mobile) {
            t.forwardMs = t.backMs = reducible(240);
            t.opacity = tween(0.0, emphasized, 0.35, 1.0);
            t.scale = tween(0.97, emphasized, 0.35, 1.0);
        }
        break;
    case PageKind::details:
        // Only durations are set for tv; opacity and scale keep their defaults.
        if (surface == AppSurface::tv) {
            t.forwardMs = reducible(600);
            t.backMs = reducible(380);
        } else if (surface == AppSurface::desktop) {
            t.forwardMs = reducible(460);
            t.backMs = reducible(300);
            t.opacity =
                reversed(tween(0.0, curve(0.0, 0.0, 0.58, 1.0), 0.0, 0.62), curve(0.42, 0.0, 1.0, 1.0), 0.25, 1.0);
            t.scale = reversed(tween(1.035, emphasized), curve(0.55, 0.055, 0.675, 0.19));
        } else if (heroOnMobile) {
            // With a hero the page only fades. Without one, the branch below adds a slight scale
            // from 0.98.
            t.forwardMs = 360;
            t.backMs = 300;
            t.opacity = reversed(tween(0.0, curve(0.645, 0.045, 0.355, 1.0), 0.0, 0.8), curve(0.55, 0.055, 0.675, 0.19),
                                 0.18, 1.0);
        } else {
            t.forwardMs = 320;
            t.backMs = 220;
            t.opacity = tween(0.0, easeOutCubic);
            t.scale = tween(0.98, easeOutCubic);
        }
        break;
    case PageKind::profileSelection:
        if (surface == AppSurface::mobile) {
            t.forwardMs = 320;
            t.backMs = 240;
            t.opacity = reversed(tween(0.0, emphasized), easeOutCubic);
            t.scale = tween(1.06, emphasized);
        }
        break;
    case PageKind::onboardingStep:
        t.forwardMs = 350;
        t.backMs = 250;
        t.opacity = tween(0.0, curve(0.0, 0.0, 0.58, 1.0));
        t.slideX = tween(0.04, curve(0.0, 0.0, 0.58, 1.0));
        // tween returned a fresh PageTween that replaced the one prepared at the top, so the
        // resting offset has to be set again. The page moves from 0.04 to 0.
        t.slideX.to = 0;
        break;
    case PageKind::standard:
        // The theme's page transition: a short fade and rise.
        t.forwardMs = reducible(300);
        t.backMs = reducible(250);
        t.opacity = tween(0.0, easeOutCubic);
        t.scale = tween(0.985, easeOutCubic);
        break;
    case PageKind::noTransition:
        break;
    }
    return t;
}

// Picks what happens to the page underneath. Only top-level and details pages react at all;
// desktop then ignores what lies above, whereas tv reacts only to a details page.
CoveredEffect coveredEffect(PageKind covered, PageKind above, AppSurface surface)
{
    if (covered != PageKind::topLevel && covered != PageKind::details)
        return CoveredEffect::none;
    switch (surface) {
    case AppSurface::desktop:
        return CoveredEffect::desktopRecede;
    case AppSurface::tv:
        return above == PageKind::details ? CoveredEffect::tvExit : CoveredEffect::none;
    case AppSurface::mobile:
        // Switching between two top-level pages fades the old one out; a details page opened over
        // a top-level page leaves it as it is.
        return covered == PageKind::topLevel && above == PageKind::topLevel ? CoveredEffect::fadeOut
                                                                            : CoveredEffect::none;
    }
    return CoveredEffect::none;
}

QString coveredEffectName(CoveredEffect effect)
{
    switch (effect) {
    case CoveredEffect::desktopRecede:
        return QStringLiteral("desktopRecede");
    case CoveredEffect::tvExit:
        return QStringLiteral("tvExit");
    case CoveredEffect::fadeOut:
        return QStringLiteral("fadeOut");
    case CoveredEffect::none:
        break;
    }
    return QStringLiteral("none");
}

// Flattens the structs into nested maps keyed by name. "forward" and "back" hold milliseconds, and
// the three tweens share one set of keys, so a field added to PageTween must be added to tweenMap
// to get through.
QVariantMap toVariant(const PageTransition& transition)
{
    const auto tweenMap = [](const PageTween& t) {
        return QVariantMap{{QStringLiteral("animated"), t.animated},
                           {QStringLiteral("from"), t.from},
                           {QStringLiteral("to"), t.to},
                           {QStringLiteral("begin"), t.begin},
                           {QStringLiteral("end"), t.end},
                           {QStringLiteral("curve"), t.curve},
                           {QStringLiteral("reverseBegin"), t.reverseBegin},
                           {QStringLiteral("reverseEnd"), t.reverseEnd},
                           {QStringLiteral("reverseCurve"), t.reverseCurve}};
    };
    return {{QStringLiteral("forward"), transition.forwardMs},
            {QStringLiteral("back"), transition.backMs},
            {QStringLiteral("opacity"), tweenMap(transition.opacity)},
            {QStringLiteral("scale"), tweenMap(transition.scale)},
            {QStringLiteral("slideX"), tweenMap(transition.slideX)}};
}

} // namespace ostrel
