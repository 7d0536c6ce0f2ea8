// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "app_theme.h"

#include <cmath>

namespace ostrel {

using namespace tokens;

// Turns the design tokens into fonts, text styles, borders and a complete AppTheme, with or
// without TV mode. buildAppTheme fills the text table first, since the input and notice styles are
// made from its body roles, and stores the TV flag in the button styles. ButtonStyle::border later
// uses that flag to choose between the TV focus border and the plain outline.
QFont TextStyle::font() const
{
    QFont f(family);
    // QFont takes whole pixels and rejects sizes below 1: 13.5 becomes 14, while 0.3 rounds to 0
    // and is raised to 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

TextStyle TextStyle::withColor(QColor value) const
{
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}

// Keeps the colour of base and replaces family, weight, size and letter spacing; the spacing
// becomes 0 so that none carries over from base.
TextStyle interTextStyle(const TextStyle& base, int weight, double size)
{
    TextStyle style = base;
    style.family = QString::fromUtf8(textFamily.data(), qsizetype(textFamily.size()));
    style.weight = weight;
    style.size = size;
    style.letterSpacing = 0;
    return style;
}

TextStyle displayTextStyle(const TextStyle& base, int weight, double size)
{
    TextStyle style = base;
    style.family = QString::fromUtf8(displayFamily.data(), qsizetype(displayFamily.size()));
    style.weight = weight;
    style.size = size;
    style.letterSpacing = displayLetterSpacing;
    return style;
}

// Focus wins over the outline: a focused outlined button gets the 2.5 border alone. With neither,
// the default BorderSide is returned.
BorderSide tvFocusBorderSide(bool focused, bool outlined)
{
    if (focused)
        return {color(white), 2.5};
    if (outlined)
        return {color(withAlpha(white, 0.2)), 1};
    return {};
}

BorderSide ButtonStyle::border(bool focused) const
{
    const bool outlined = kind == ButtonKind::outlined;
    // Outside TV mode focus is ignored here and only the outline counts.
    if (tvMode)
        return tvFocusBorderSide(focused, outlined);
    if (outlined)
        return {color(withAlpha(white, 0.2)), 1};
    return {};
}

AppTheme buildAppTheme(bool tvMode)
{
    AppTheme theme;
    theme.tvMode = tvMode;
    theme.textScale = tvMode ? tvTextScale : 1.0;

    const TextStyle base; // colour textPrimary
    for (int i = 0; i < textRoleCount; ++i) {
        const TextRoleStyle& style = textRoles[i];
        const double size = style.size * theme.textScale;
        theme.text[i] =
            style.display ? displayTextStyle(base, style.weight, size) : interTextStyle(base, style.weight, size);
    }

    const QColor onRed = color(white);
    // Filled by position, so the order must follow the struct's members; swapping two colours
    // would still compile.
    theme.scheme = {color(brandRed),    onRed,
                    color(brandRed),    onRed,
                    color(surfaceAlt),  color(textPrimary),
                    color(schemeError), color(black),
                    color(surface),     color(textPrimary),
                    color(schemeExtra), color(white)};

    // In TV mode focus shows as a border instead, through tvFocusBorderSide, so the focus and
    // highlight tints are transparent; the hover tint stays.
    theme.tints.focus = tvMode ? QColor(Qt::transparent) : color(withAlpha(brandRed, 0.18));
    theme.tints.highlight = tvMode ? QColor(Qt::transparent) : color(withAlpha(brandRed, 0.28));
    theme.tints.hover = color(withAlpha(white, 0.08));

    // These refer into the text table filled above; moving this block ahead of the loop would copy
    // styles that are not yet set.
    const TextStyle& body2 = theme.role(TextRole::body2);
    const TextStyle& body3 = theme.role(TextRole::body3);
    InputDecoration& input = theme.input;
    input.fill = color(withAlpha(white, 0.08));
    input.label = body2.withColor(color(withAlpha(white, 0.7)));
    input.hint = body2.withColor(color(withAlpha(white, 0.4)));
    input.focusedLabel = body3.withColor(color(brandRed));
    input.error = body3.withColor(color(errorRed));
    input.iconColor = color(withAlpha(white, 0.4));
    input.enabledBorder = {color(withAlpha(white, 0.18)), 1};
    input.focusedBorder = {color(brandRed), 1.6};
    input.errorBorder = {color(errorRed), 1};
    input.focusedErrorBorder = {color(errorRed), 1.6};

    theme.buttons[int(ButtonKind::text)] = {ButtonKind::text, color(withAlpha(white, 0.7)), tvMode};
    theme.buttons[int(ButtonKind::outlined)] = {ButtonKind::outlined, color(textPrimary), tvMode};
    // A default QColor is invalid, so the styles of filled and icon buttons name no colour of
    // their own.
    theme.buttons[int(ButtonKind::filled)] = {ButtonKind::filled, QColor(), tvMode};
    theme.buttons[int(ButtonKind::icon)] = {ButtonKind::icon, QColor(), tvMode};

    theme.notice = {color(surfaceField),
                    color(brandRed),
                    body2.withColor(color(white)),
                    radiusInput,
                    {color(withAlpha(white, 0.1)), 1},
                    0};
    theme.panel = {color(withAlpha(surfaceField, 0.88)), QColor(), TextStyle(), radiusPanel,
                   {color(withAlpha(white, 0.1)), 1},    0};
    theme.sheet = {color(surfaceDeep), color(withAlpha(backdrop, 0.8)), radiusStateCard, color(withAlpha(white, 0.4))};
    return theme;
}

void installDesignFontSubstitutes()
{
    const QString display = QString::fromUtf8(displayFamily.data(), qsizetype(displayFamily.size()));
    // Adds the fallbacks only when the family has none, so a substitution already set is kept and
    // a repeated call changes nothing.
    if (QFont::substitutes(display).isEmpty())
        QFont::insertSubstitutions(display, {QStringLiteral("Inter Display"), QStringLiteral("Inter")});
}

} // namespace ostrel
