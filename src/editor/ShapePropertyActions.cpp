/*
 * Holds the current shape style and carries the toolbar's picks to the selected shapes. The size
 * and colour setters record the pick first, then pass a change for one shape to a shared helper,
 * which hands all selected shapes to the record editor in a single call. Following a selection
 * goes the other way: it takes the style in and edits nothing.
 */
#include "editor/ShapePropertyActions.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "annotations/MyCustomShape.h"
#include "overlay/FloatingView.h"
#include "overlay/NewObjectPlacement.h"
#include "persistence/entities/AnnotationEntities.h"
#include "values/ColorStrings.h"

namespace editor {

namespace {

// A selected group is skipped as a whole, whatever kind its record carries.
QList<store::ObjectID> selectedShapes(const overlay::FloatingView &overlay)
{
    QList<store::ObjectID> shapes;
    for (const overlay::IndexedRecord &record : overlay.selectedRecords())
        if (!record.isGroup && annotations::isShapeKind(record.kind))
            shapes.append(record.objectID);
    return shapes;
}

}  // namespace

int ShapePropertyActions::editSelectedShapes(std::function<void(persistence::Annotation &)> change,
                                             persistence::RecordEditor::Completion completion)
{
    const QList<store::ObjectID> shapes = selectedShapes(m_overlay);
    // With no shape selected the completion is dropped without being called, so callers must go by
    // the 0.
    if (shapes.isEmpty())
        return 0;
    return m_overlay.editor().edit<persistence::Annotation>(
        shapes,
        [change = std::move(change)](persistence::Annotation &shape, store::ManagedObjectContext &) {
            change(shape);
        },
        std::move(completion));
}

void ShapePropertyActions::followSelection(std::optional<int> kind, const QColor &border, const QColor &fill,
                                           double size)
{
    // An index outside 0 to 5 is ignored like an unset one, while the colours and size are still
    // taken.
    if (kind && *kind >= 0 && *kind < kKindCount)
        m_kind = *kind;
    m_border = border;
    m_fill = fill;
    m_size = size;
}

int ShapePropertyActions::setShapeBorderSize(double size, persistence::RecordEditor::Completion completion)
{
    m_size = size;
    return editSelectedShapes(
        [size](persistence::Annotation &shape) {
            auto model = annotations::customShape(shape);
            if (!model)
                return;
            // The model takes whole points and the record the full value: 2.5 gives 2 and 2.5.
            model->strokeSize = int(size);
            annotations::setCustomShape(shape, *model);
            shape.setLinewidth(float(size));
            // A new width can change how far the shape reaches, so its kept points are cleared
            // before the group around it is fitted again.
            shape.tempBoundPoints.clear();
            auto parent = shape.parent();
            if (parent && parent->isGroup().value_or(false))
                annotations::fitBoundsToAnnotations(*parent);
        },
        std::move(completion));
}

int ShapePropertyActions::setShapeBorderColor(const QColor &color, persistence::RecordEditor::Completion completion)
{
    m_border = color;
    // Converted once, so every shape gets the same string. It goes to the record's colour, the
    // field the toolbar's style is read from.
    const QString stored = values::stringFromColor(color);
    return editSelectedShapes([stored](persistence::Annotation &shape) { shape.setColor(stored); },
                              std::move(completion));
}

int ShapePropertyActions::setShapeFillColor(const QColor &color, persistence::RecordEditor::Completion completion)
{
    m_fill = color;
    const QString stored = values::stringFromColor(color);
    return editSelectedShapes([stored](persistence::Annotation &shape) { shape.setOverlaycolor(stored); },
                              std::move(completion));
}

int ShapePropertyActions::setShapeKind(int kind, persistence::RecordEditor::Completion completion)
{
    // Checked before anything is stored, so a refused kind changes neither the current style nor a
    // shape.
    const std::optional<overlay::ShapeChoice> choice = overlay::shapeChoice(kind);
    if (!choice)
        return -1;
    // This looks at the whole selection, not only at shapes: with just a text box selected, no
    // shape is added and the result is 0.
    if (m_overlay.selection().isEmpty())
        return m_overlay.additions().addShape(std::nullopt, kind, m_fill, m_border, m_size, std::move(completion)) ? 1 : 0;
    m_kind = kind;
    return editSelectedShapes(
        [choice](persistence::Annotation &shape) {
            const auto old = annotations::customShape(shape);
            if (!old)
                return;
            // The model is built anew for the old frame and only the fields below are carried
            // over. A field added to the model has to be copied here too, or a change of kind
            // loses it.
            auto made = annotations::MyCustomShape::initWithShapeType(annotations::ShapeType(choice->shapeType),
                                                                       old->frame);
            made.strokeSize = old->strokeSize;
            made.lineType = old->lineType;
            made.endType = old->endType;
            made.startType = old->startType;
            made.hasShadow = old->hasShadow;
            made.strokeColor = old->strokeColor;
            made.overlayColor = old->overlayColor;
            annotations::setCustomShape(shape, made);
            shape.tempBoundPoints.clear();
            // The record's type changes together with the model, so both name the same kind.
            shape.setType(choice->type);
        },
        std::move(completion));
}

}  // namespace editor
