#pragma once

#include "annotations/AnnotationKinds.h"
#include "platform/text/AttributedString.h"
#include "toolbars/toolbar/AnnotationTool.h"
#include "values/BrushName.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace overlay {
class FloatingView;
}
namespace store {
class ManagedObjectContext;
}
namespace textboxes {
class FontBase;
}

namespace editor {

// What the toolbar needs of one selected object, read from its stored record.
struct SelectedObjectStyle {
    bool isGroup = false;
    // Groups.
    bool isFlashCard = false;
    bool isFrontShowing = false;
    std::optional<QString> frontStickyColor;
    std::optional<QString> backStickyColor;
    // Annotations.
    annotations::AnnotationKind kind = annotations::AnnotationKind::None;
    bool hasContents = false;
    std::optional<QString> color;
    std::optional<QString> overlayColor;
    std::optional<double> lineWidth;
    std::optional<QString> brushName;
    // Text boxes: their text, and the font their record names (used where the text carries none).
    std::optional<text::AttributedString> text;
    std::optional<QString> fontName;
    std::optional<double> fontSize;
};

// The style the toolbar shows for a selection: the first kind whose rule holds for every selected object
// decides (shapes, strokes, flash cards, text boxes); anything else clears it.
struct ToolbarSelectionStyle {
    enum class Kind { Cleared, Shape, Ink, FlashCard, TextBox };
    Kind kind = Kind::Cleared;

    // Shapes: the last selected shape with a stored model gives these; without one the kind stays unset.
    std::optional<int> shapeIndex;
    QColor shapeBorder = Qt::black;
    QColor shapeFill = QColor(0, 0, 0, 0);
    int shapeBorderSize = 1;

    // Strokes: the last one gives these.
    std::optional<values::BrushName> brush;
    std::optional<QColor> inkColor;
    double inkWidth = 1;

    // Flash cards: the colour of the side the first card shows (none when it stores none).
    std::optional<QColor> stickyColor;

    // Text boxes: the style of the first box's text over its whole length, as the text strip matches it.
    std::shared_ptr<textboxes::FontBase> font;

    // The tool whose row shows this style (None for a cleared style).
    toolbars::AnnotationTool tool = toolbars::AnnotationTool::None;

};

// The index of a shape kind among the six the toolbar offers (Square 0 ... Bubble 5); none otherwise.
std::optional<int> toolbarShapeIndex(annotations::AnnotationKind kind);

// The toolbar's style for the selected objects, in selection order.
ToolbarSelectionStyle toolbarStyleForSelection(const QList<SelectedObjectStyle> &selection);

// The selected objects of the overlay, read from `context` (objects it cannot find are left out).
QList<SelectedObjectStyle> readSelectedObjectStyles(const overlay::FloatingView &overlay,
                                                    store::ManagedObjectContext &context);

}  // namespace editor
