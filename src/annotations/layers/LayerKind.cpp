#include "annotations/layers/LayerKind.h"

#include "annotations/AnnotationKinds.h"
#include "persistence/entities/AnnotationEntities.h"

namespace annotations {

LayerKind layerKind(const LayerKindInput &input)
{
    if (!input.type || markupAnnotationTypes().contains(*input.type))
        return LayerKind::None;
    const QString &type = *input.type;
    if (type == kinds::Ink || type == kinds::BeautyInk ||
        (shapeAnnotationTypes().contains(type) && input.hasShapeModel))
        return LayerKind::Vector;
    if (type == kinds::Stamp)
        return LayerKind::Image;
    if (type == kinds::Group && input.isFlashCard)
        return LayerKind::FlashCard;
    if (type == kinds::Group && input.isCovered)
        return LayerKind::Cover;
    if (type == kinds::YoutubeVideo)
        return LayerKind::Video;
    if (type == kinds::FreeText)
        return LayerKind::FreeText;
    if (type == kinds::Widget)
        return LayerKind::Widget;
    if (type == kinds::CustomStamp)
        return LayerKind::CustomStamp;
    return LayerKind::Plain;
}

FormWidgetViewKind formWidgetViewKind(const persistence::Annotation &a)
{
    const QString field = a.widgetFieldType().value_or(QString());
    if (field == kinds::WidgetButton)
        return FormWidgetViewKind::Button;
    if (field == kinds::WidgetText) {
        if (a.maximumLength().value_or(0) != 0 && a.hasComb().value_or(false))
            return FormWidgetViewKind::CombText;
        return FormWidgetViewKind::Text;
    }
    if (field == kinds::WidgetChoice)
        return a.isListChoice().value_or(false) ? FormWidgetViewKind::List : FormWidgetViewKind::Combobox;
    return FormWidgetViewKind::None;
}

}  // namespace annotations
