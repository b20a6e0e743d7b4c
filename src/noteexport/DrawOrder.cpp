#include "noteexport/DrawOrder.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"

#include <algorithm>
#include <numeric>
#include <vector>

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

// What the order reads of an annotation: its kind is read once, and only a form field's values besides.
DrawKey drawKey(const Annotation &annotation)
{
    const annotations::AnnotationKind kind = annotations::annotationKind(annotation);
    DrawKey key;
    key.drawingClass = annotations::drawingOrderClass(kind, annotations::brushName(annotation));
    key.radioButton = annotations::isRadioButton(kind, annotations::widgetFieldKind(annotation),
                                                 annotations::widgetControlType(annotation));
    if (key.radioButton) {
        key.fieldName = annotation.fieldName();
        key.buttonState = annotation.buttonWidgetState();
    }
    return key;
}

DrawKey drawKey(const annotations::Moveable &object)
{
    if (const auto *annotation = dynamic_cast<const Annotation *>(object.get()))
        return drawKey(*annotation);
    DrawKey key;
    key.drawingClass = annotations::drawingOrderClass(annotations::moveableKind(object), std::nullopt);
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
    std::vector<DrawKey> keys;
    keys.reserve(size_t(list.size()));
    bool radioButtons = false;
    for (const std::shared_ptr<Annotation> &record : list) {
        keys.push_back(drawKey(*record));
        radioButtons = radioButtons || keys.back().radioButton;
    }
    if (!radioButtons) {
        // Without radio buttons the order is by drawing class alone, a strict weak order: any stable
        // sort gives the one result, and a list already in class order (a note of ink) stays as it is.
        const auto byClass = [&](size_t a, size_t b) { return keys[a].drawingClass < keys[b].drawingClass; };
        std::vector<size_t> order(keys.size());
        std::iota(order.begin(), order.end(), size_t(0));
        if (std::is_sorted(order.begin(), order.end(), byClass))
            return;
        std::stable_sort(order.begin(), order.end(), byClass);
        QList<std::shared_ptr<Annotation>> sorted;
        sorted.reserve(list.size());
        for (const size_t i : order)
            sorted.append(std::move(list[qsizetype(i)]));
        list.swap(sorted);
        return;
    }
    using Keyed = std::pair<DrawKey, std::shared_ptr<Annotation>>;
    QList<Keyed> keyed;
    keyed.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        keyed.append({std::move(keys[size_t(i)]), std::move(list[i])});
    stableSortBy<Keyed>(keyed, [](const Keyed &a, const Keyed &b) { return drawnBefore(a.first, b.first); });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        list[i] = std::move(keyed[i].second);
}

}  // namespace noteexport
