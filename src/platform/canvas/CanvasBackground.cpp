/*
 * Chooses by the palette's own appearance between a fixed light grey and the palette's active
 * window colour.
 */
#include "platform/canvas/CanvasBackground.h"

#include "platform/ui/ColorAssets.h"

namespace canvas {

QColor canvasBackground(const QPalette &palette)
{
    if (ui::appearanceForPalette(palette) == ui::Appearance::Dark)
        return palette.color(QPalette::Active, QPalette::Window);
    return QColor(246, 246, 246);
}

}  // namespace canvas
