#include "noteexport/DrawOrder.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"

namespace noteexport {

namespace {

using persistence::Annotation;

int drawingClass(const annotations::Moveable &object)
{
    const auto annotation = std::dynamic_pointer_cast<Annotation>(object);
    return annotations::drawingOrderClass(annotations::moveableKind(object),
                                          annotation ? annotations::brushName(*annotation) : std::nullopt);
}

bool isRadioButton(const std::shared_ptr<Annotation> &a)
{
    return a && annotations::annotationKind(*a) == annotations::AnnotationKind::Widget &&
           annotations::widgetFieldKind(*a) == annotations::WidgetFieldKind::Button && a->widgetControlType() == 1;
}

}  // namespace

bool annotationDrawOrder(const annotations::Moveable &a, const annotations::Moveable &b)
{
    const int ka = drawingClass(a);
    const int kb = drawingClass(b);
    const auto first = std::dynamic_pointer_cast<Annotation>(a);
    const auto second = std::dynamic_pointer_cast<Annotation>(b);
    if (!(isRadioButton(first) && isRadioButton(second) && first->fieldName() == second->fieldName()))
        return ka < kb;
    if (first->buttonWidgetState() == 1)
        return true;
    if (const std::optional<int> state = second->buttonWidgetState())
        return *state != 1 && ka < kb;
    return ka < kb;
}

}  // namespace noteexport
