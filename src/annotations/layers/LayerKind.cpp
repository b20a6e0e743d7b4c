/*
 * Maps record properties to the kind of layer or form-field view that shows them. Both functions
 * are pure switches that build no items. Each has a return after its switch for a value outside
 * the enumerators.
 */
#include "annotations/layers/LayerKind.h"

#include "persistence/entities/AnnotationEntities.h"

namespace annotations {

LayerKind layerKind(const LayerKindInput &input)
{
    switch (input.kind) {
    case AnnotationKind::None:
    case AnnotationKind::Highlight:
    case AnnotationKind::Underline:
    case AnnotationKind::StrikeOut:
    case AnnotationKind::Link:
        return LayerKind::None;
    case AnnotationKind::Ink:
    case AnnotationKind::BeautyInk:
        return LayerKind::Vector;
    case AnnotationKind::Square:
    case AnnotationKind::RoundRect:
    case AnnotationKind::Circle:
    case AnnotationKind::Line:
    case AnnotationKind::Triangle:
    case AnnotationKind::Bubble:
        // The kind alone does not settle shapes: a Circle whose model does not decode becomes
        // Plain, not None, so it still has a layer.
        return input.hasShapeModel ? LayerKind::Vector : LayerKind::Plain;
    case AnnotationKind::Stamp:
        return LayerKind::Image;
    case AnnotationKind::Group:
        // Tested before the covered flag, so a group that is both a flash card and covered gets
        // FlashCard.
        if (input.isFlashCard)
            return LayerKind::FlashCard;
        return input.isCovered ? LayerKind::Cover : LayerKind::Plain;
    case AnnotationKind::YoutubeVideo:
        return LayerKind::Video;
    case AnnotationKind::FreeText:
        return LayerKind::FreeText;
    case AnnotationKind::Widget:
        return LayerKind::Widget;
    case AnnotationKind::CustomStamp:
        return LayerKind::CustomStamp;
    case AnnotationKind::Unknown:
        return LayerKind::Plain;
    }
    return LayerKind::Plain;
}

FormWidgetViewKind formWidgetViewKind(const persistence::Annotation &a)
{
    switch (widgetFieldKind(a)) {
    case WidgetFieldKind::Button:
        return FormWidgetViewKind::Button;
    case WidgetFieldKind::Text:
        // Both values are optional. A missing maximum length counts as 0, so a field with the comb
        // flag but no length is plain Text; length 8 with the flag gives CombText.
        if (a.maximumLength().value_or(0) != 0 && a.hasComb().value_or(false))
            return FormWidgetViewKind::CombText;
        return FormWidgetViewKind::Text;
    case WidgetFieldKind::Choice:
        // A choice field without the flag is taken as a drop-down.
        return a.isListChoice().value_or(false) ? FormWidgetViewKind::List : FormWidgetViewKind::Combobox;
    case WidgetFieldKind::None:
    case WidgetFieldKind::Unknown:
        return FormWidgetViewKind::None;
    }
    return FormWidgetViewKind::None;
}

}  // namespace annotations
