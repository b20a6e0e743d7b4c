#pragma once

#include "annotations/AnnotationKinds.h"
#include "platform/store/ObjectID.h"
#include "values/BrushName.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace persistence {
class Annotation;
class AnnotationGroup;
}  // namespace persistence

namespace overlay {

// What the overlay's pointer work needs of one shown record (an annotation or a group), copied out of
// the record once per change so that taps, lassos and menus never read the store. Absent flags read as
// false, an absent line width as 1.
struct IndexedRecord {
    QString recordName;
    store::ObjectID objectID;
    bool isGroup = false;  // an AnnotationGroup (a user group, flash card or cover card)
    annotations::AnnotationKind kind = annotations::AnnotationKind::None;
    QRectF bounds;
    double rotation = 0;
    double lineWidth = 1;
    double order = 0;
    int drawingClass = 4;
    // The outline points used by hit testing and the lasso (sampling 5). Entries made from a stored
    // annotation fill it on first use (hitOutline), from the record's drawn points or shape model, which
    // a note opened with its drawing data left in the store reads then; read it through hitOutline.
    mutable QList<QPointF> outline;
    // The annotation whose outline is still to be made; empty once made or for entries made by hand.
    mutable std::weak_ptr<persistence::Annotation> outlineSource;
    // Strokes: the brush they were drawn with (none when unknown).
    std::optional<values::BrushName> brush;

    // Annotations: the user group holding it (empty when its parent is a plain container).
    QString groupRecordName;
    bool isFrontOrBack = false;
    bool hasLink = false;
    QString widgetFieldType;
    int widgetControlType = 0;
    QString fieldName;
    bool hasConnectorEnds = false;  // a line with an end attached to another record

    // Coverable objects.
    bool isCovered = false;
    bool isCoveredHidden = false;
    bool isInline = false;
    bool hasCoverAttributes = false;  // a coverable record (every annotation and group)

    // Groups.
    bool isFlashCard = false;
    bool isFrontShowing = false;
    bool isCovering = false;
    bool isCoveringHidden = false;
    int memberCount = 0;

    // Hidden under a cover card that shows.
    bool isHiddenUnderCover() const { return isCovered && !isCoveredHidden; }
    // The outline, made now when it was left for first use (empty when its annotation is gone).
    const QList<QPointF> &hitOutline() const;
};

// The index entry of a record, read on the record's context queue (the main thread for the overlay).
// The outline is made at once.
IndexedRecord indexedRecord(persistence::Annotation &annotation);
IndexedRecord indexedRecord(persistence::AnnotationGroup &group);
// The same entry with the outline left to its first use: what the note's index holds for each annotation,
// so that opening a note reads no drawn points. The entry holds the annotation only weakly.
IndexedRecord indexedRecordWithLazyOutline(const std::shared_ptr<persistence::Annotation> &annotation);

// The part of the note a record's drawing may cover: its rectangle, grown by half its line width, and
// for a turned record by its diagonal on every side (whatever point it turns about).
QRectF drawnExtent(const QRectF &bounds, double rotation, double lineWidth);
inline QRectF drawnExtent(const IndexedRecord &r) { return drawnExtent(r.bounds, r.rotation, r.lineWidth); }

// annotations::isRadioButton for an indexed record (never a group).
bool isRadioButton(const IndexedRecord &r);

}  // namespace overlay
