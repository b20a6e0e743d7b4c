#include "noteexport/DrawOrder.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"

namespace noteexport {

namespace {

using persistence::Annotation;

// What the order reads of an object, read once.
struct DrawKey {
    int drawingClass = 0;
    bool radioButton = false;
    std::optional<QString> fieldName;
    std::optional<int> buttonState;
};

DrawKey drawKey(const annotations::Moveable &object)
{
    const auto annotation = std::dynamic_pointer_cast<Annotation>(object);
    DrawKey key;
    key.drawingClass = annotations::drawingOrderClass(annotations::moveableKind(object),
                                                      annotation ? annotations::brushName(*annotation) : std::nullopt);
    key.radioButton = annotation && annotations::annotationKind(*annotation) == annotations::AnnotationKind::Widget &&
                      annotations::widgetFieldKind(*annotation) == annotations::WidgetFieldKind::Button &&
                      annotation->widgetControlType() == 1;
    if (key.radioButton) {
        key.fieldName = annotation->fieldName();
        key.buttonState = annotation->buttonWidgetState();
    }
    return key;
}

bool drawnBefore(const DrawKey &a, const DrawKey &b)
{
    if (!(a.radioButton && b.radioButton && a.fieldName == b.fieldName))
        return a.drawingClass < b.drawingClass;
    if (a.buttonState == 1)
        return true;
    if (b.buttonState)
        return *b.buttonState != 1 && a.drawingClass < b.drawingClass;
    return a.drawingClass < b.drawingClass;
}

}  // namespace

bool annotationDrawOrder(const annotations::Moveable &a, const annotations::Moveable &b)
{
    return drawnBefore(drawKey(a), drawKey(b));
}

void sortForDrawing(QList<std::shared_ptr<persistence::Annotation>> &list)
{
    using Keyed = std::pair<DrawKey, std::shared_ptr<Annotation>>;
    QList<Keyed> keyed;
    keyed.reserve(list.size());
    for (std::shared_ptr<Annotation> &record : list)
        keyed.append({drawKey(record), std::move(record)});
    stableSortBy<Keyed>(keyed, [](const Keyed &a, const Keyed &b) { return drawnBefore(a.first, b.first); });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        list[i] = std::move(keyed[i].second);
}

}  // namespace noteexport
