/*
 * Reduces the selected objects to the one style the toolbar can show. Stored records are first
 * copied into plain values, and the choice of style then works on those values alone, without the
 * overlay or the context. The rules are tried in a fixed order and the first that holds for the
 * whole selection returns, so a mixed selection, such as a shape with a text box, ends as Cleared.
 */
#include "editor/SelectionStyle.h"

#include "annotations/AnnotationValues.h"
#include "editor/SelectionTextStyle.h"
#include "textboxes/FontBase.h"

#include "overlay/FloatingView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"
#include "values/ColorStrings.h"

#include <algorithm>
#include <cmath>

namespace editor {

using annotations::AnnotationKind;
using Kind = ToolbarSelectionStyle::Kind;

// The numbers follow the order of the kinds in ShapePropertyActions, whose followSelection takes
// such an index; both must be renumbered together.
std::optional<int> toolbarShapeIndex(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::Square:
        return 0;
    case AnnotationKind::RoundRect:
        return 1;
    case AnnotationKind::Circle:
        return 2;
    case AnnotationKind::Line:
        return 3;
    case AnnotationKind::Triangle:
        return 4;
    case AnnotationKind::Bubble:
        return 5;
    default:
        return std::nullopt;
    }
}

namespace {

// A missing string gives no colour, which leaves the fallback to the caller: transparent for a
// fill, black for a border, none for strokes and flash cards.
std::optional<QColor> readColor(const std::optional<QString> &stored)
{
    return stored ? values::colorFromString(*stored) : std::nullopt;
}

// True for an empty list, so the caller has to turn an empty selection away first or it would pass
// as shapes.
template <typename Pred>
bool every(const QList<SelectedObjectStyle> &selection, Pred pred)
{
    return std::all_of(selection.begin(), selection.end(), pred);
}

}  // namespace

ToolbarSelectionStyle toolbarStyleForSelection(const QList<SelectedObjectStyle> &selection)
{
    ToolbarSelectionStyle style;
    if (selection.isEmpty())
        return style;
    const auto isAnnotation = [](const SelectedObjectStyle &o) { return !o.isGroup; };
    // The index is tested for being there, not for being non-zero, so a Square (0) passes.
    if (every(selection, [&](const SelectedObjectStyle &o) { return isAnnotation(o) && toolbarShapeIndex(o.kind); })) {
        style.kind = Kind::Shape;
        style.tool = toolbars::AnnotationTool::Shapes;
        // Each shape with contents overwrites all four values, so they come from one shape and are
        // never mixed. The border width is checked for being finite before the cast, as converting
        // NaN or infinity to int is undefined; 2.75 shows as 2.
        for (const SelectedObjectStyle &o : selection) {
            if (!o.hasContents)
                continue;
            style.shapeIndex = toolbarShapeIndex(o.kind);
            style.shapeFill = readColor(o.overlayColor).value_or(QColor(Qt::transparent));
            style.shapeBorder = readColor(o.color).value_or(QColor(Qt::black));
            // A fraction of a point is dropped, as the width picker offers whole points only.
            style.shapeBorderSize = o.lineWidth && std::isfinite(*o.lineWidth) ? int(*o.lineWidth) : 1;
        }
        return style;
    }
    if (every(selection, [&](const SelectedObjectStyle &o) { return isAnnotation(o) && o.kind == AnnotationKind::BeautyInk; })) {
        style.kind = Kind::Ink;
        style.tool = toolbars::AnnotationTool::Brush;
        const SelectedObjectStyle &last = selection.last();
        style.brush = last.brushName ? values::brushNameFromRawValue(*last.brushName) : std::nullopt;
        style.inkColor = readColor(last.color);
        // Unlike a shape's border, a stroke keeps its fraction: 2.5 stays 2.5.
        style.inkWidth = last.lineWidth.value_or(1);
        return style;
    }
    if (every(selection, [](const SelectedObjectStyle &o) { return o.isGroup && o.isFlashCard; })) {
        style.kind = Kind::FlashCard;
        style.tool = toolbars::AnnotationTool::Stamp;
        const SelectedObjectStyle &first = selection.first();
        style.stickyColor = readColor(first.isFrontShowing ? first.frontStickyColor : first.backStickyColor);
        return style;
    }
    if (every(selection, [&](const SelectedObjectStyle &o) { return isAnnotation(o) && o.kind == AnnotationKind::FreeText; })) {
        style.kind = Kind::TextBox;
        style.tool = toolbars::AnnotationTool::Text;
        const SelectedObjectStyle &first = selection.first();
        const text::AttributedString text = first.text.value_or(text::AttributedString());
        // An empty box types in the font its record names.
        text::TextAttributes typing;
        // A size stored without a font name is not used.
        if (first.fontName)
            typing.font = text::Font{*first.fontName, first.fontSize.value_or(text::kDefaultPointSize)};
        // The range is the whole text, so `typing` counts only when the length is 0; a text with
        // characters takes its style from its runs.
        style.font = selectionTextStyle(text, 0, text.length(), typing);
        return style;
    }
    return style;
}

QList<SelectedObjectStyle> readSelectedObjectStyles(const overlay::FloatingView &overlay,
                                                    store::ManagedObjectContext &context)
{
    QList<SelectedObjectStyle> styles;
    // The overlay's order is kept, since the style rules pick the first or the last object.
    for (const overlay::IndexedRecord &record : overlay.selectedRecords()) {
        const std::shared_ptr<store::ManagedObject> object = context.objectWithID(record.objectID);
        SelectedObjectStyle style;
        // A null object fails both casts, as does one of another class, and is skipped below. An
        // entry with default values would instead fail every rule and clear the toolbar's style.
        if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object)) {
            style.isGroup = true;
            style.isFlashCard = group->isFlashCard();
            // A card with no stored side counts as showing its back, so its back colour is the one
            // shown.
            style.isFrontShowing = group->isFrontShowing().value_or(false);
            style.frontStickyColor = group->frontStickyColor();
            style.backStickyColor = group->backStickyColor();
        } else if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(object)) {
            style.kind = annotations::annotationKind(*annotation);
            style.hasContents = annotation->contents().has_value();
            style.color = annotation->color();
            style.overlayColor = annotation->overlaycolor();
            if (const auto width = annotation->linewidth())
                style.lineWidth = double(*width);
            style.brushName = annotation->drawbrushname();
            if (style.kind == AnnotationKind::FreeText) {
                style.text = annotations::attributedText(*annotation);
                style.fontName = annotation->fontName();
                if (const auto size = annotation->fontSize())
                    style.fontSize = double(*size);
            }
        } else {
            continue;
        }
        styles.append(style);
    }
    return styles;
}

}  // namespace editor
