#pragma once

#include <QStringList>

namespace annotations {

// The Annotation attributes that placing, ordering and drawing a record reads for the common kinds (ink,
// shapes, text boxes, stamps): a fetch of many records to draw loads only these
// (store::FetchRequestBase::loadedAttributes). A record whose drawing reads another attribute gets the
// rest of its values from the store at that moment, so the list decides speed, never what is drawn.
const QStringList &drawingAttributes();

}  // namespace annotations
