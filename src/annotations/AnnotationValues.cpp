/*
 * Reads and writes the stored fields of an annotation record as usable values: rectangle, angle,
 * scale, shape, text, brush and ink path. The readers turn a missing field into a default or an
 * empty result, so callers need not test each field. The writers of rectangle, angle and shape
 * also empty tempBoundPoints, which would otherwise keep an outline made from the old values. The
 * main context's copy of a record has a cache of its own, emptied separately on the main queue.
 */
#include "annotations/AnnotationValues.h"

#include "annotations/AnnotationArchives.h"
#include "annotations/AnnotationKinds.h"

#include "ink/StoredInk.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/archive/ArchiveCodec.h"

namespace annotations {

// All or nothing: if one of the four values is missing, the result is a null rectangle, not one
// with zeros filled in.
QRectF boundRect(const persistence::Annotation &a)
{
    const auto x = a.boundx1(), y = a.boundy1(), w = a.boundw(), h = a.boundh();
    if (!x || !y || !w || !h)
        return {};
    return QRectF(*x, *y, *w, *h);
}

double rotationAngle(const persistence::Annotation &a)
{
    return a.rotateAngle().value_or(0.0f);
}

void clearMainContextTempBoundPoints(const store::ObjectID &id,
                                     const std::weak_ptr<store::ManagedObjectContext> &mainContext)
{
    // The block runs after the caller has gone on, so it holds copies of the id and the weak
    // pointer. The context may have been destroyed by then, hence the lock and the early return.
    foundation::DispatchQueue::main().async([id, mainContext] {
        const auto context = mainContext.lock();
        if (!context)
            return;
        // Only an object the main context already holds has a cache to empty; loading one would only
        // read its row for nothing (thousands of rows when whole pages move).
        if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(context->objectRegisteredForID(id)))
            annotation->tempBoundPoints.clear();
    });
}

void clearMainContextTempBoundPoints(const QList<store::ObjectID> &ids,
                                     const std::weak_ptr<store::ManagedObjectContext> &mainContext)
{
    if (ids.isEmpty())
        return;
    // One block serves the whole list, so moving many records does not queue one block for each.
    foundation::DispatchQueue::main().async([ids, mainContext] {
        const auto context = mainContext.lock();
        if (!context)
            return;
        for (const store::ObjectID &id : ids) {
            if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(context->objectRegisteredForID(id)))
                annotation->tempBoundPoints.clear();
        }
    });
}

void setRotationAngle(persistence::Annotation &a, float degrees)
{
    a.setRotateAngle(degrees);
    a.tempBoundPoints.clear();
}

// Writes all four values without the storable check, and leaves a shape's frame in the contents as
// it was; setBounds does both.
void writeBounds(persistence::Annotation &a, const QRectF &rect)
{
    a.setBoundx1(float(rect.x()));
    a.setBoundy1(float(rect.y()));
    a.setBoundw(float(rect.width()));
    a.setBoundh(float(rect.height()));
    a.tempBoundPoints.clear();
}

// Only a missing scale becomes 1; a stored 0 is returned as 0.
double scaleX(const persistence::Annotation &a)
{
    return a.scalex().value_or(1.0f);
}

double scaleY(const persistence::Annotation &a)
{
    return a.scaley().value_or(1.0f);
}

bool isShape(const persistence::Annotation &a)
{
    return isShapeKind(annotationKind(a));
}

// The kind is tested first because contents differ by kind: a text record holds attributed text
// there. The result is decoded anew on each call, so changes to it reach the record only through
// setCustomShape.
std::optional<MyCustomShape> customShape(const persistence::Annotation &a)
{
    if (!isShape(a))
        return std::nullopt;
    const auto contents = a.contents();
    if (!contents)
        return std::nullopt;
    return MyCustomShape::fromArchivedData(*contents);
}

void setCustomShape(persistence::Annotation &a, const MyCustomShape &shape)
{
    a.setContents(shape.archivedData());
    a.tempBoundPoints.clear();
}

// Missing data, an archive that does not decode and a value of another class all give empty text.
// A caller can't tell these apart from text that is really empty.
text::AttributedString attributedTextFromData(const std::optional<QByteArray> &data)
{
    if (!data)
        return {};
    const auto &registry = annotationArchiveRegistry();
    const auto value = foundation::decodeArchive(*data, registry);
    if (!value)
        return {};
    const auto text = registry.toInstance<text::AttributedString>(*value);
    return text ? *text : text::AttributedString();
}

QByteArray archivedAttributedText(const text::AttributedString &text)
{
    return foundation::encodeArchive(annotationArchiveRegistry().toValue(text));
}

text::AttributedString attributedText(const persistence::Annotation &a)
{
    return attributedTextFromData(a.contents());
}

// An empty result means either that no brush name is stored or that the stored one is not known.
std::optional<values::BrushName> brushName(const persistence::Annotation &a)
{
    const auto raw = a.drawbrushname();
    return raw ? values::brushNameFromRawValue(*raw) : std::nullopt;
}

void setBrushName(persistence::Annotation &a, std::optional<values::BrushName> brush)
{
    if (brush)
        a.setDrawbrushname(values::rawValue(*brush));
    else
        a.setDrawbrushname(std::nullopt);
}

// True for text fields, radio buttons and check boxes with a non-empty caption; push buttons and
// choice fields give false even when captioned.
bool isCaptionedFormField(const persistence::Annotation &a)
{
    if (annotationKind(a) != AnnotationKind::Widget)
        return false;
    const auto caption = a.caption();
    if (!caption || caption->isEmpty())
        return false;
    const WidgetFieldKind field = widgetFieldKind(a);
    if (field == WidgetFieldKind::Text)
        return true;
    const WidgetControlType control = widgetControlType(a);
    return field == WidgetFieldKind::Button
           && (control == WidgetControlType::RadioButton || control == WidgetControlType::CheckBox);
}

// The path comes from drawpaths, but a record without contents gives no path whatever drawpaths
// holds. The list has at most one element.
QList<QPainterPath> inkPaths(const persistence::Annotation &a)
{
    if (!a.contents())
        return {};
    const auto path = ink::bezierPathFromDrawPaths(a.drawpaths().value_or(QByteArray()));
    return path ? QList<QPainterPath>{*path} : QList<QPainterPath>{};
}

// Gives the horizontal flag only. A missing or unlisted number means left.
Qt::Alignment fieldTextAlignment(const persistence::Annotation &annotation)
{
    switch (annotation.alignment().value_or(0)) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

}  // namespace annotations
