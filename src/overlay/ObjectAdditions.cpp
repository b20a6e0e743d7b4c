/*
 * Creates new annotations on the open note: shapes, images, text boxes, custom stamps and ones the
 * caller fills in. Each adder describes what it wants as a NewObjectRequest. Placement against the
 * current view turns that into a point and a rectangle, and a flash card found under the point
 * becomes the parent in place of the note's own group. Most adders go through addNewObject, which
 * inserts through the record editor and selects the result once saved, while addAnnotationAtCenter
 * writes straight into a context the caller supplies. Both paths advance the same walk, and both
 * need an open note and a view provider.
 */
#include "overlay/ObjectAdditions.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/ImageData.h"
#include "annotations/MyCustomShape.h"
#include "persistence/ImageHelpers.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/ManagedObjectContext.h"
#include "values/ColorStrings.h"

#include <QDebug>

#include <cmath>

namespace overlay {

namespace {

// The container a new annotation goes in: the flash card under its point (on the side it shows), else
// the note's annotation group. Null when neither can be found in the context.
std::shared_ptr<persistence::AnnotationGroup> newAnnotationParent(persistence::EntityFactories &factories,
                                                                  store::ManagedObjectContext &context,
                                                                  const store::ObjectID &note,
                                                                  const IndexedRecord *card)
{
    // Parents are looked up by ID in the context being written to, so the annotation and its
    // parent belong to the same one. A card whose object is not an annotation group here does not
    // stop the addition; it falls through to the note's group.
    if (card)
        if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(context.objectWithID(card->objectID)))
            return group;
    auto target = std::dynamic_pointer_cast<persistence::Note>(context.objectWithID(note));
    return target ? factories.availableAnnotationGroup(target, context, false, false, false) : nullptr;
}

}  // namespace

// m_self holds a pointer back to this object, and save callbacks keep only a weak reference to it.
// Once the object is destroyed their lock() fails, so a late save cannot reach a dead object.
ObjectAdditions::ObjectAdditions(Overlay overlay)
    : m_overlay(std::move(overlay)), m_self(std::make_shared<ObjectAdditions *>(this))
{
}

ObjectAdditions::~ObjectAdditions() = default;

// False means nothing was started and `completion` will not be called. True means only that the
// insert was handed to the editor: when no parent or annotation can be made, the writer returns
// early and the result is still true.
bool ObjectAdditions::addNewObject(const NewObjectRequest &request, const NewObjectWriter &write,
                                   persistence::RecordEditor::Completion completion)
{
    const std::optional<store::ObjectID> open = m_overlay.note();
    if (!open || !m_additionView)
        return false;
    // Placement takes the walk by reference and may move it on, so call it once per addition. The
    // card is then looked up at the placed point, not at the point requested.
    const PlacedObject placed = placeNewObject(request, m_additionView(), m_walk);
    const std::optional<IndexedRecord> onCard = m_overlay.flashCardAt(placed.point);
    const store::ObjectID note = *open;
    persistence::EntityFactories &factories = *m_overlay.factories;
    // The IDs are known only when insert returns, after the callback has been built, so the two
    // share this list through a pointer.
    auto ids = std::make_shared<QList<store::ObjectID>>();
    *ids = m_overlay.editor->insert(
        [&](store::ManagedObjectContext &context) {
            // This writer captures locals by reference, so it is valid only while insert is
            // running.
            auto parent = newAnnotationParent(factories, context, note, onCard ? &*onCard : nullptr);
            if (!parent)
                return;
            auto annotation = factories.createAnnotation(parent, context, false);
            if (!annotation)
                return;
            // `write` runs before the bounds and the card side are set, so the placed rectangle
            // wins over any bounds it wrote.
            write(*annotation, placed.rect);
            annotations::writeBounds(*annotation, placed.rect);
            if (onCard)
                annotation->setIsFrontOrBack(onCard->isFrontShowing);
        },
        [self = std::weak_ptr<ObjectAdditions *>(m_self), ids, completion](const persistence::Result<void> &outcome) {
            // Records written alongside the new object (a stamp's new preset) are not selected.
            QList<store::ObjectID> placed;
            for (const store::ObjectID &id : std::as_const(*ids))
                if (id.entityName() != QLatin1String("CustomStamp"))
                    placed.append(id);
            if (auto alive = self.lock())
                (*alive)->m_overlay.selectWhenSaved(placed, completion, outcome);
        });
    return true;
}

bool ObjectAdditions::addShape(std::optional<QPointF> point, int shapeIndex, const QColor &fill, const QColor &border,
                            double lineWidth, persistence::RecordEditor::Completion completion)
{
    // An index without a shape is refused before placement, so it does not use up a step of the
    // walk.
    const std::optional<ShapeChoice> choice = shapeChoice(shapeIndex);
    if (!choice)
        return false;
    NewObjectRequest request;
    request.kind = NewObjectKind::Shape;
    request.point = point;
    return addNewObject(
        request,
        [&](persistence::Annotation &annotation, const QRectF &rect) {
            annotation.setType(choice->type);
            auto shape = annotations::MyCustomShape::initWithShapeType(annotations::ShapeType(choice->shapeType), rect);
            // The shape's own stroke size is a whole number and drops the fraction, while the
            // annotation keeps the full width: 2.7 gives a stroke size of 2 and a line width of
            // 2.7.
            shape.strokeSize = int(std::trunc(lineWidth));
            annotations::setCustomShape(annotation, shape);
            annotation.tempBoundPoints.clear();
            annotation.setOverlaycolor(values::stringFromColor(fill));
            annotation.setColor(values::stringFromColor(border));
            annotation.setLinewidth(float(lineWidth));
        },
        std::move(completion));
}

bool ObjectAdditions::addImage(const QImage &image, std::optional<QPointF> point, double scale,
                            persistence::RecordEditor::Completion completion)
{
    // The view provider is checked here as well as in addNewObject, because the overlay's width is
    // needed before that call.
    if (image.isNull() || !m_additionView)
        return false;
    const QImage capped = persistence::scaledToFit(image, kMaximumImageSide);
    NewObjectRequest request;
    request.kind = NewObjectKind::Image;
    request.point = point;
    // The size comes from the capped picture, which is also the one stored, so the rectangle
    // follows the proportions of what is drawn.
    request.size = placedImageSize(QSizeF(capped.size()), m_additionView().overlay.width(), scale);
    return addNewObject(
        request,
        [&](persistence::Annotation &annotation, const QRectF &) {
            annotation.setType(annotations::kinds::Stamp);
            annotations::setImage(annotation, capped);
        },
        std::move(completion));
}

bool ObjectAdditions::addTextBox(const text::Font &font, const std::optional<text::AttributedString> &text,
                              std::optional<QPointF> point, std::function<void(std::optional<QString>)> completion)
{
    NewObjectRequest request;
    request.kind = NewObjectKind::TextBox;
    request.point = point;
    const bool added = addNewObject(
        request,
        [&](persistence::Annotation &annotation, const QRectF &) {
            annotation.setType(annotations::kinds::FreeText);
            text::TextAttributes attributes;
            attributes.font = font;
            attributes.foregroundColor = QColor(Qt::black);
            // The defaults are an empty string in the given font and black; they stand when no
            // text was passed.
            annotation.setContents(annotations::archivedAttributedText(text::AttributedString(QString(), attributes)));
            annotation.setFontName(font.family);
            annotation.setFontSize(float(font.pointSize));
            annotation.setColor(QStringLiteral("0@@0@@0@@1"));
            if (text) {
                annotation.setContents(annotations::archivedAttributedText(*text));
                // The record has one font and one colour, so they come from the first character:
                // text starting at 18 points and going on at 12 records 18. Empty text has no
                // first character and uses the defaults, as does a style lacking a font or colour.
                const text::TextAttributes style = text->isEmpty() ? attributes : text->attributesAt(0);
                const text::Font used = style.font.value_or(font);
                annotation.setFontName(used.family);
                annotation.setFontSize(float(used.pointSize));
                annotation.setColor(values::stringFromColor(style.foregroundColor.value_or(QColor(Qt::black))));
            }
        },
        [self = std::weak_ptr<ObjectAdditions *>(m_self), completion](const persistence::Result<void> &) {
            auto alive = self.lock();
            if (!completion || !alive)
                return;
            // This runs after the save's selection step, so the new box is found by reading the
            // selection. Anything but exactly one selected record reports no name.
            const QStringList selection = (*alive)->m_overlay.selection();
            completion(selection.size() == 1 ? std::optional<QString>(selection.front()) : std::nullopt);
        });
    // Unlike the other adders, this one also calls its completion when the addition is refused,
    // before returning false.
    if (!added && completion)
        completion(std::nullopt);
    return added;
}

bool ObjectAdditions::addCustomStamp(const QString &caption, const std::optional<QColor> &color,
                                     std::optional<int> boxStyle, std::optional<bool> capitalized, float fontSize,
                                     const QSizeF &size, persistence::RecordEditor::Completion completion,
                                     std::function<void(store::ManagedObjectContext &)> alongside)
{
    if (size.isEmpty())
        return false;
    NewObjectRequest request;
    request.kind = NewObjectKind::CallerFilled;
    request.size = size;
    // Half the width centres the stamp on the placed point: 120 wide at x = 300 puts the left edge
    // at 240.
    request.leftOffset = size.width() * 0.5;
    return addNewObject(
        request,
        [&](persistence::Annotation &annotation, const QRectF &) {
            annotation.setType(annotations::kinds::CustomStamp);
            annotation.setFontSize(fontSize);
            annotation.setCaption(caption);
            // Options not given are left unwritten, so the new annotation keeps the values it was
            // created with.
            if (color)
                annotation.setColor(values::stringFromColor(*color));
            if (boxStyle)
                annotation.setBoxStyle(*boxStyle);
            if (capitalized)
                annotation.setCapitalized(*capitalized);
            // Extra records go into the annotation's own context during the same insert.
            if (alongside && annotation.managedObjectContext())
                alongside(*annotation.managedObjectContext());
        },
        std::move(completion));
}

// Works synchronously in the caller's context and neither saves nor selects. Returns no ID when
// there is no open note, view provider or parent, or the annotation cannot be created.
std::optional<store::ObjectID> ObjectAdditions::addAnnotationAtCenter(
    store::ManagedObjectContext &context, bool noStep, const std::function<void(persistence::Annotation &)> &configure,
    double width, double height, double leftOffset)
{
    const std::optional<store::ObjectID> open = m_overlay.note();
    if (!open || !m_additionView)
        return std::nullopt;
    NewObjectRequest request;
    request.kind = NewObjectKind::CallerFilled;
    request.size = QSizeF(width, height);
    request.leftOffset = leftOffset;
    request.noStep = noStep;
    const PlacedObject placed = placeNewObject(request, m_additionView(), m_walk);
    const std::optional<IndexedRecord> onCard = m_overlay.flashCardAt(placed.point);
    const store::ObjectID note = *open;
    std::optional<store::ObjectID> made;
    persistence::EntityFactories &factories = *m_overlay.factories;
    context.performAndWait([&] {
        auto parent = newAnnotationParent(factories, context, note, onCard ? &*onCard : nullptr);
        auto annotation = parent ? factories.createAnnotation(parent, context, false) : nullptr;
        if (!annotation)
            return;
        annotations::writeBounds(*annotation, placed.rect);
        if (onCard)
            annotation->setIsFrontOrBack(onCard->isFrontShowing);
        // Here the caller's function runs last, so it can override the bounds and card side, the
        // reverse of addNewObject.
        if (configure)
            configure(*annotation);
        // The permanent ID is requested before the ID is read, so the one returned still
        // identifies the record after a save. A failure is only logged, and the ID the object has
        // then is returned.
        if (const auto permanent = context.obtainPermanentIDs({annotation}); !permanent)
            qWarning().noquote() << "New annotation: no permanent ID:" << permanent.errorMessage();
        made = annotation->objectID();
    });
    return made;
}

}  // namespace overlay
