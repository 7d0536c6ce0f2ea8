// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The app's one dark theme, built per form factor: the TV surface gets a 15 % larger type
// scale, visible focus borders on its buttons and no brand-red interaction tints.

#include "design_tokens.h"

#include <QColor>
#include <QFont>
#include <QQmlEngine>
#include <QString>

#include <array>

namespace ostrel {

struct TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QString family MEMBER family CONSTANT)
    Q_PROPERTY(double size MEMBER size CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(double letterSpacing MEMBER letterSpacing CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)

public:
    QString family;
    double size = 14;
    int weight = 400;
    double letterSpacing = 0;
    QColor color = tokens::color(tokens::textPrimary);

    // Text items take whole pixel sizes; the size itself keeps its fraction.
    QFont font() const;
    TextStyle withColor(QColor value) const;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Derive a role from a base role: family Inter, or the display family with its letter spacing.
TextStyle interTextStyle(const TextStyle& base, int weight, double size);
TextStyle displayTextStyle(const TextStyle& base, int weight, double size);

struct BorderSide {
    QColor color = Qt::transparent;
    double width = 0;
    bool none() const { return width <= 0; }
    friend bool operator==(const BorderSide&, const BorderSide&) = default;
};

// The focus border of TV buttons: white 2.5 px while focused; otherwise none, or the outlined
// button's own white 20 % 1 px side.
BorderSide tvFocusBorderSide(bool focused, bool outlined);

struct ColorScheme {
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor container, onContainer;
    QColor error, onError;
    QColor surface, onSurface;
    QColor inverse, onInverse;
};

struct InteractionTints {
    QColor focus; // brand red 18 %, transparent on TV
    QColor highlight; // brand red 28 %, transparent on TV
    QColor hover; // white 8 %
};

struct InputDecoration {
    QColor fill;
    double padding = 16;
    TextStyle label; // white 70 % body 2
    TextStyle hint; // white 40 % body 2
    TextStyle focusedLabel; // brand red body 3
    TextStyle error; // error red body 3
    QColor iconColor;
    double radius = 14;
    double labelGap = 4;
    BorderSide enabledBorder;
    BorderSide focusedBorder;
    BorderSide errorBorder;
    BorderSide focusedErrorBorder;
};

enum class ButtonKind { text, outlined, filled, icon };

struct ButtonStyle {
    ButtonKind kind = ButtonKind::filled;
    QColor foreground; // invalid: the control's own
    bool tvMode = false;
    BorderSide border(bool focused) const;
};

struct SurfaceStyle {
    QColor background;
    QColor action; // notices only
    TextStyle content; // notices only
    double radius = 0;
    BorderSide side;
    double elevation = 0;
};

struct SheetStyle {
    QColor background;
    QColor scrim;
    double topRadius = 24;
    QColor handle;
};

struct AppTheme {
    bool tvMode = false;
    double textScale = 1;
    std::array<TextStyle, tokens::textRoleCount> text;
    ColorScheme scheme;
    InteractionTints tints;
    InputDecoration input;
    std::array<ButtonStyle, 4> buttons; // by ButtonKind
    SurfaceStyle notice;
    SurfaceStyle panel;
    SheetStyle sheet;

    const TextStyle& role(tokens::TextRole r) const { return text[static_cast<int>(r)]; }
    const ButtonStyle& button(ButtonKind kind) const { return buttons[static_cast<int>(kind)]; }
};

AppTheme buildAppTheme(bool tvMode);

// The display family is not packaged for this system; its name resolves to Inter Display.
void installDesignFontSubstitutes();

} // namespace ostrel
