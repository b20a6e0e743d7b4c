#pragma once

#include "persistence/manager/RecordEditor.h"

#include <QColor>

#include <functional>
#include <optional>

namespace overlay {
class FloatingView;
}
namespace persistence {
class Annotation;
}

namespace editor {

// The current shape style of the editor (border size, border colour, fill colour, kind for new shapes)
// and the toolbar's picks of it: each pick becomes the current style and is applied at once to every
// selected shape, all of them in one undoable step; picking a kind with nothing selected adds a new shape
// in the current style. Other selected objects (ink, text boxes, images) are left alone. Main thread.
class ShapePropertyActions {
public:
    // The kinds, by index into the list of shape types: Square, RoundRect, Circle, Line, Triangle, Bubble.
    static constexpr int kKindCount = 6;

    explicit ShapePropertyActions(overlay::FloatingView &overlay) : m_overlay(overlay) {}

    int selectedShapeIndex() const { return m_kind; }
    void setSelectedShapeIndex(int kind) { m_kind = kind; }
    QColor borderColor() const { return m_border; }
    QColor fillColor() const { return m_fill; }
    double borderSize() const { return m_size; }

    // The style of a selection of shapes becomes the current style, without changing any shape; a kind
    // left unset keeps the current kind.
    void followSelection(std::optional<int> kind, const QColor &border, const QColor &fill, double size);

    // Each returns how many selected shapes it changed (0: only the current style changed).
    int setShapeBorderSize(double size, persistence::RecordEditor::Completion completion = {});
    int setShapeBorderColor(const QColor &color, persistence::RecordEditor::Completion completion = {});
    int setShapeFillColor(const QColor &color, persistence::RecordEditor::Completion completion = {});
    // A new kind keeps each shape's frame, stroke size, line type, line ends, shadow and colours. With
    // nothing selected it adds a shape of that kind (answering 1 when it did). An index outside 0–5 is
    // refused (-1).
    int setShapeKind(int kind, persistence::RecordEditor::Completion completion = {});

private:
    // Applies `change` to the selected shapes in one saved step; answers how many there were.
    int editSelectedShapes(std::function<void(persistence::Annotation &)> change,
                           persistence::RecordEditor::Completion completion);

    overlay::FloatingView &m_overlay;
    int m_kind = 0;
    QColor m_border = Qt::red;
    QColor m_fill = Qt::transparent;
    double m_size = 3.0;
};

}  // namespace editor
