#pragma once

namespace persistence {
class Annotation;
}

namespace thumbnails {

// Whether the annotation's group lets a thumbnail show it. Not shown: without a group, or in a group
// whose `isGroup` has no value; in a covered group whose cover is not lifted (`isCovered` true and
// `isCoveredHidden` false); on the side of a flash card that is turned away (`isFrontOrBack` differs
// from the card's `isFrontShowing`). Shown otherwise. Absent flags read as false. Runs on the queue of
// the annotation's context.
bool annotationIsShownInThumbnail(const persistence::Annotation &annotation);

}  // namespace thumbnails
