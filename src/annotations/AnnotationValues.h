#pragma once

#include "annotations/MyCustomShape.h"

#include "persistence/entities/AnnotationEntities.h"
#include "values/BrushName.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/AttributedString.h"

#include <QPainterPath>
#include <QRectF>

#include <optional>

namespace annotations {

// Derived values of an annotation record. All run on the queue of the record's context.

// (boundx1, boundy1, boundw, boundh); the zero rectangle when any of the four is missing.
QRectF boundRect(const persistence::Annotation &annotation);
double rotationAngle(const persistence::Annotation &annotation);
// Empties the outline cache of the main context's copy of the record. From any thread: the clearing is
// posted to the main queue, so main-thread readers of the cache need no lock. A record that is not (or
// no longer) in the main context is left alone.
void clearMainContextTempBoundPoints(const store::ObjectID &id,
                                     const std::weak_ptr<store::ManagedObjectContext> &mainContext);
// The same for many records in one posting (whole pages of records moved at once).
void clearMainContextTempBoundPoints(const QList<store::ObjectID> &ids,
                                     const std::weak_ptr<store::ManagedObjectContext> &mainContext);
// Stores the rotation and empties the outline cache.
void setRotationAngle(persistence::Annotation &annotation, float degrees);
// Writes the four bounds and empties the outline cache (connectors keep their free ends).
void writeBounds(persistence::Annotation &annotation, const QRectF &rect);
double scaleX(const persistence::Annotation &annotation);
double scaleY(const persistence::Annotation &annotation);

bool isShape(const persistence::Annotation &annotation);
// The shape of a shape record whose contents decode; nothing otherwise (other types never decode).
std::optional<MyCustomShape> customShape(const persistence::Annotation &annotation);
// Stores the shape's archive and empties the outline cache.
void setCustomShape(persistence::Annotation &annotation, const MyCustomShape &shape);

// The attributed text in contents; empty when missing, undecodable or of another class.
text::AttributedString attributedText(const persistence::Annotation &annotation);
text::AttributedString attributedTextFromData(const std::optional<QByteArray> &data);
QByteArray archivedAttributedText(const text::AttributedString &text);

std::optional<values::BrushName> brushName(const persistence::Annotation &annotation);
void setBrushName(persistence::Annotation &annotation, std::optional<values::BrushName> brush);

// The record's stored text alignment (0 left, 1 centre, 2 right, 3 justified; anything else left).
Qt::Alignment fieldTextAlignment(const persistence::Annotation &annotation);

// A widget with a non-empty caption that is a text field, a radio button or a check box.
bool isCaptionedFormField(const persistence::Annotation &annotation);
// The outline of a PDF ink record, only when contents is set.
QList<QPainterPath> inkPaths(const persistence::Annotation &annotation);

}  // namespace annotations
