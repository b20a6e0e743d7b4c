#pragma once

#include <QStringList>

namespace annotations {

// The Annotation attributes that placing, ordering and drawing a record reads for the common kinds (ink,
// shapes, text boxes, stamps): a fetch of many records to draw loads only these
// (store::FetchRequestBase::loadedAttributes). A record whose drawing reads another attribute gets the
// rest of its values from the store at that moment, so the list decides speed, never what is drawn.
const QStringList &drawingAttributes();
// Those of them that placing, ordering and drawing an ink stroke (AnnotationKind::BeautyInk) reads, for a
// fetch of many records that are mostly strokes: the others' kind-specific values are read after it,
// together (store::ManagedObjectContext::loadLeftOutValues).
const QStringList &inkDrawingAttributes();

}  // namespace annotations
