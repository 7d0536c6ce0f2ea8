#include "title_strip_layout.h"

#include <cmath>

namespace ostrel {

TitleStripMoves layoutTitleStrip(const TitleStripGeometry& current, bool fullScreen)
{
    TitleStripMoves moves;
    if (fullScreen)
        return moves;

    // Window coordinates grow downwards, so the strip's top edge is the window's.
    const QRectF strip(current.strip.x(), 0, current.strip.width(), kTitleStripHeight);
    if (strip != current.strip)
        moves.strip = strip;

    // Measured before anything moves, so repeated layouts keep the spacing they found.
    const qreal spacing = current.buttons[1].x() - current.buttons[0].x();
    // std::round takes halves away from zero.
    const qreal y = std::round((kTitleStripHeight - current.buttons[0].height()) * 0.5);
    for (int i = 0; i < 3; ++i) {
        const QPointF origin(kWindowButtonsLeft + i * spacing, y);
        if (origin != current.buttons[i].topLeft())
            moves.buttonOrigins[i] = origin;
    }
    return moves;
}

} // namespace ostrel
