/*
 * Applies the group's flags in a fixed order: a group whose isGroup is false is shown before cover
 * or card side is looked at, and a closed cover hides both sides of a card.
 */
#include "thumbnails/ThumbnailVisibility.h"

#include "persistence/entities/AnnotationEntities.h"

namespace thumbnails {

bool annotationIsShownInThumbnail(const persistence::Annotation &annotation)
{
    const std::shared_ptr<persistence::AnnotationGroup> group = annotation.parent();
    if (!group || !group->isGroup())
        return false;
    if (!*group->isGroup())
        return true;
    if (group->isCovered().value_or(false) && !group->isCoveredHidden().value_or(false))
        return false;
    if (!group->isFlashCard())
        return true;
    return annotation.isFrontOrBack().value_or(false) == group->isFrontShowing().value_or(false);
}

}  // namespace thumbnails
