#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>

namespace ostrel {

// Height of the title area drawn over the app's content, in logical pixels.
inline constexpr qreal kTitleStripHeight = 68;
// Left edge of the first window button.
inline constexpr qreal kWindowButtonsLeft = 20;

// Where the title strip (in window coordinates) and its buttons (close, minimise, zoom; in the
// strip's coordinates) are now.
struct TitleStripGeometry {
    QRectF strip;
    std::array<QRectF, 3> buttons;
};

// What to move: only what differs from where it already is.
struct TitleStripMoves {
    std::optional<QRectF> strip;
    std::array<std::optional<QPointF>, 3> buttonOrigins;

    bool isEmpty() const { return !strip && !buttonOrigins[0] && !buttonOrigins[1] && !buttonOrigins[2]; }
};

// The strip spans the top 68 pixels at its own x and width; the buttons sit 20 from its left,
// as far apart as close and minimise are now, centred vertically (rounded to whole pixels).
// Nothing moves in full screen.
TitleStripMoves layoutTitleStrip(const TitleStripGeometry& current, bool fullScreen);

} // namespace ostrel
