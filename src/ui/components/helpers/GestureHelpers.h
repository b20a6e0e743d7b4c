#pragma once

class QWidget;

namespace ui {
class PanGestureRecognizer;
}

namespace components {

// The first pan recogniser among those fed by the view's gesture filters, or null.
ui::PanGestureRecognizer *firstPanGestureRecognizer(const QWidget *view);

}  // namespace components
