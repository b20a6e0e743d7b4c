#pragma once

#include "annotations/AnnotationKinds.h"

namespace persistence {
class Annotation;
}

namespace annotations {

// What shows a record on the overlay.
enum class LayerKind {
    None,         // nothing: no type, or markup that the page view shows
    Vector,       // ink and readable shapes: a shape layer
    Image,        // a tiled image layer with a back layer
    FlashCard,    // a flash-card view and a plain layer
    Cover,        // a plain layer showing the cover picture
    Video,        // a video view
    FreeText,     // a live text box
    Widget,       // a form-field view
    CustomStamp,  // a stamp layer
    Plain,        // a plain layer that draws nothing of its own
};

// What the choice depends on, read from an annotation or a group.
struct LayerKindInput {
    AnnotationKind kind = AnnotationKind::None;
    bool hasShapeModel = false;  // a shape record whose shape model decodes
    bool isFlashCard = false;    // groups
    bool isCovered = false;      // groups
};

// The first matching row: markup and untyped records get None; Ink, "/BeautyInk" and shapes with a
// readable model Vector; Stamp Image; a flash-card group FlashCard; another group that is covered
// Cover; "/YoutubeVideo" Video; FreeText, Widget and "/CustomStamp" their own; everything else Plain.
LayerKind layerKind(const LayerKindInput &input);

// The view of a form field, by field type: buttons; text fields with a comb (a maximum length other than
// 0 and the comb flag) or without; list or drop-down choices; None for a missing or unknown field type.
enum class FormWidgetViewKind { None, Button, CombText, Text, List, Combobox };
FormWidgetViewKind formWidgetViewKind(const persistence::Annotation &annotation);

}  // namespace annotations
