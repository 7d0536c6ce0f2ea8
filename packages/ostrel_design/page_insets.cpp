// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "page_insets.h"

#include "design_context.h"
#include "design_theme.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace ostrel {

namespace {

// Works out edge distances for a screen from its own item: the theme decides between TV and other
// margins, and the parent chain supplies the mobile shell's insets. Nothing is cached, so each
// call reads the current theme, window width and ancestors.
bool onTvTheme(const QQuickItem* context)
{
    DesignContext* design = context ? DesignContext::of(context) : nullptr;
    return design && design->theme() && design->theme()->tv();
}

} // namespace

PageInsets::PageInsets(QObject* parent)
    : QObject(parent)
{
}

QVariant PageInsets::mobileShellInsets(QQuickItem* context) const
{
    // The item itself is asked first, then its parents, so the nearest one with a usable value
    // wins. Null values are passed over and the search goes on upwards.
    for (const QQuickItem* item = context; item; item = item->parentItem()) {
        const QVariant insets = item->property("mobileShellInsets");
        if (insets.isValid() && !insets.isNull())
            return insets.typeId() == QMetaType::QVariantMap ? insets : QVariant(insets.toMap());
    }
    return {};
}

qreal PageInsets::mobileBottomChromeHeight(QQuickItem* context) const
{
    const QVariant insets = mobileShellInsets(context);
    // Outside a shell, or when the map has no "bottom", the height is 0.
    return insets.isValid() ? insets.toMap().value(QStringLiteral("bottom")).toReal() : 0;
}

qreal PageInsets::tvSafeInset(QQuickItem* context) const
{
    if (!context || !onTvTheme(context))
        return 0;
    const QQuickWindow* window = context->window();
    // A window 1920 wide gives 96; an item not yet in a window gives 0.
    return window ? 0.05 * window->width() : 0;
}

QVariantMap PageInsets::statusNoticeMargin(QQuickItem* context) const
{
    if (onTvTheme(context)) {
        const qreal inset = tvSafeInset(context);
        return {{QStringLiteral("left"), inset},
                {QStringLiteral("top"), 0},
                {QStringLiteral("right"), inset},
                {QStringLiteral("bottom"), inset}};
    }
    // With bottom chrome 56 high the notice sits 68 from the bottom edge; without chrome, 12.
    return {{QStringLiteral("left"), 12},
            {QStringLiteral("top"), 0},
            {QStringLiteral("right"), 12},
            {QStringLiteral("bottom"), mobileBottomChromeHeight(context) + 12}};
}

QVariantMap PageInsets::settingsPageInsets(qreal pageWidth, qreal headerOffset) const
{
    // A width of 1600 gives a left inset of 56, 1599 gives 44 and 1199 gives 24. A header offset
    // of 30 leaves a top of 52, and 82 or more leaves 0.
    const qreal side = pageWidth >= 1600 ? 64 : pageWidth >= 1200 ? 52 : 32;
    return {{QStringLiteral("left"), side - 8}, {QStringLiteral("top"), std::max<qreal>(0, 82 - headerOffset)}};
}

} // namespace ostrel
