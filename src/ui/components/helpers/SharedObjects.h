#pragma once

#include <QColor>

namespace foundation {
class OperationQueue;
}

namespace components {

// Process-wide objects that screens share, each made on first use and kept until the process ends.

// The red of flash-card borders and of the transform frame of selections.
QColor accentRedColor();

// The application's colour asset "color_stroke_selected", in the current appearance.
QColor selectedStrokeColor();

// A concurrent queue with the default settings, for helper work such as inserting photos.
foundation::OperationQueue &sharedHelperOperationQueue();

}  // namespace components
