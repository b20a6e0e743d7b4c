#pragma once

#include <QColor>
#include <QPalette>

namespace canvas {

// The colour around and between the pages in the look a palette stands for: 246/255 grey in the light
// look; in the dark look the palette's window colour, so white pages stand out on the window's own dark.
QColor canvasBackground(const QPalette &palette);

}  // namespace canvas
