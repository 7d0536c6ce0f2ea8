// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The design layer's fixed values: colours (ARGB), type scale, radii, paddings, durations and
// curves. QML reads them through the Theme singleton; painters read them here.

#include "cubic_curve.h"

#include <QColor>
#include <QRgb>

#include <array>
#include <chrono>
#include <string_view>

namespace ostrel::tokens {

// Colours.
inline constexpr QRgb brandRed = 0xFFD90416;
// The colours in this list all have the alpha byte 0xFF. Translucent shades are made with
// withAlpha(), which overwrites that byte.
inline constexpr QRgb accentRed = 0xFFEF1B2D;
inline constexpr QRgb loaderRed = 0xFFD7002B;
inline constexpr QRgb errorRed = 0xFFFF5247;
inline constexpr QRgb amber = 0xFFFFB300;
inline constexpr QRgb successGreen = 0xFF22C55E;
inline constexpr QRgb backdrop = 0xFF090B11;
inline constexpr QRgb surfaceDeep = 0xFF0D0F17;
inline constexpr QRgb surfaceField = 0xFF11131B;
inline constexpr QRgb surface = 0xFF12141D;
inline constexpr QRgb surfaceAlt = 0xFF23242B;
inline constexpr QRgb glowDark = 0xFF2E1313;
inline constexpr QRgb textPrimary = 0xFFF5F5F5;
inline constexpr QRgb schemeError = 0xFFCF6679;
inline constexpr QRgb schemeExtra = 0xFF121212;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb artworkTop = 0xFF171923;

// The same colour with its alpha replaced by `alpha` (0..1), rounded as 8-bit.
constexpr QRgb withAlpha(QRgb rgb, double alpha)
{
    // The range has to be limited before the cast. An alpha of 1.2 would give 306, and the shift
    // would drop its top bit and leave 50; a negative value has no defined conversion to unsigned.
    const double clamped = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    // Adding 0.5 makes the cut to a whole number round to the nearest: 0.18 * 255 is 45.9, which
    // gives 46 (0x2E) and not 45.
    const auto a = static_cast<unsigned>(clamped * 255.0 + 0.5);
    // The old alpha is masked out first; OR-ing onto 0xFF would leave the colour opaque.
    return (rgb & 0x00FFFFFFu) | (a << 24);
}
// fromRgba() keeps the alpha byte, whereas constructing a QColor straight from a QRgb ignores it
// and gives an opaque colour.
inline QColor color(QRgb rgb) { return QColor::fromRgba(rgb); }

// Checked at compile time. Changing the rounding, brandRed or backdrop stops the build here until
// the expected values are changed too.
static_assert(withAlpha(white, 0.7) == 0xB3FFFFFF);
static_assert(withAlpha(white, 0.18) == 0x2EFFFFFF);
static_assert(withAlpha(brandRed, 0.2) == 0x33D90416);
static_assert(withAlpha(backdrop, 0.8) == 0xCC090B11);

// Type scale.
inline constexpr double tvTextScale = 1.15;
// Qt looks fonts up by family name and substitutes another font without an error when it has none
// under this name.
inline constexpr std::string_view displayFamily = "SchibstedGrotesk";
inline constexpr std::string_view textFamily = "Inter";
inline constexpr double displayLetterSpacing = -0.7;

// An enumerator's value is its row in textRoles, so the two have to keep the same order.
enum class TextRole {
    display1,
    display2,
    display3,
    headline1,
    headline2,
    headline3,
    title1,
    title2,
    title3,
    body1,
    body2,
    body3,
    label1,
    label2,
    label3,
};
// Set too high, this would leave zero-filled rows with size 0 at the end of the table; set too
// low, the table does not compile.
inline constexpr int textRoleCount = 15;

struct TextRoleStyle {
    std::string_view name;
    bool display; // the display family, with its letter spacing
    // Before scaling: at tvTextScale a size of 16 stands for 18.4.
    double size;
    int weight;
};

// Largest first, in the usual order of a fifteen-role scale.
inline constexpr std::array<TextRoleStyle, textRoleCount> textRoles{{
    {"display1", true, 48, 900},
    {"display2", true, 40, 800},
    {"display3", true, 34, 800},
    {"headline1", true, 30, 800},
    {"headline2", true, 26, 700},
    {"headline3", true, 22, 700},
    {"title1", false, 18, 600},
    {"title2", false, 16, 600},
    {"title3", false, 14, 600},
    {"body1", false, 16, 400},
    {"body2", false, 14, 400},
    {"body3", false, 12, 400},
    {"label1", false, 14, 600},
    {"label2", false, 12, 600},
    {"label3", false, 11, 600},
}};
// Indexes without a range check: title1 has the value 6 and gets the seventh row, with size 18.
constexpr const TextRoleStyle& roleStyle(TextRole role) { return textRoles[static_cast<int>(role)]; }

// Radii.
inline constexpr double radiusPill = 999;
inline constexpr double radiusStateCard = 24;
inline constexpr double radiusPanel = 18;
inline constexpr double radiusGroup = 16;
inline constexpr double radiusInput = 14;
inline constexpr double radiusChip = 12;
inline constexpr double radiusSmall = 10;

// Durations.
using std::chrono::milliseconds;
// The unit is part of the type, so passing one of these where a bare number is expected needs an
// explicit count().
inline constexpr milliseconds imageFadeIn{120};
inline constexpr milliseconds focusAnimation{120};
inline constexpr milliseconds backOverlayIn{180};
inline constexpr milliseconds inkChange{200};
inline constexpr milliseconds backOverlayOut{240};
inline constexpr milliseconds brandSlotSwitch{240};
inline constexpr milliseconds detailsExpand{240};
inline constexpr milliseconds brandSlotTooltipWait{350};
inline constexpr milliseconds spinnerPeriod{1000};
inline constexpr milliseconds loaderCycle{1700};
inline constexpr milliseconds shimmerCycle{1800};
inline constexpr milliseconds ambientGlowCycle{24000};

// Curves.
inline constexpr CubicCurve curveEnter{0.215, 0.61, 0.355, 1.0};
inline constexpr CubicCurve curveLeave{0.55, 0.055, 0.675, 0.19};
inline constexpr CubicCurve curveEaseIn{0.42, 0.0, 1.0, 1.0};
inline constexpr CubicCurve curveEaseOut{0.0, 0.0, 0.58, 1.0};
inline constexpr CubicCurve curveEmphasized{0.2, 0.0, 0.0, 1.0};

} // namespace ostrel::tokens
