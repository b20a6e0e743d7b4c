/*
 * Puts cover cards over paragraphs, hides them again, and moves covers and inline objects to the
 * rectangles it is given. coverParagraph returns the card's ID, which is what hideParagraphCover
 * and moveCover later use to find the card. Covering, hiding and the two conversions change their
 * records first and then go through save, so one save holds the whole change. The move methods
 * only write a rectangle and hand the object back.
 */
#include "editor/ParagraphCovers.h"

#include "annotations/AnnotationBounds.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

namespace editor {

using persistence::AnnotationGroup;

// Each value is narrowed to float, so a rectangle read back from the group can differ slightly
// from the frame passed in.
void setGroupBounds(AnnotationGroup &group, const QRectF &frame)
{
    group.setBoundx1(float(frame.x()));
    group.setBoundy1(float(frame.y()));
    group.setBoundw(float(frame.width()));
    group.setBoundh(float(frame.height()));
}

// Either reuses the card already linked to this paragraph's record name or makes and links a new
// one; both paths then share the bounds, the paragraph flags and the save. The ID is returned
// without waiting for the outcome of the save, which is only logged.
std::optional<store::ObjectID> ParagraphCovers::coverParagraph(const std::shared_ptr<persistence::Note> &note,
                                                               persistence::TParagraph &paragraph, const QRectF &frame,
                                                               Saved saved)
{
    store::ManagedObjectContext *context = paragraph.managedObjectContext();
    const auto name = paragraph.recordName();
    if (!context || !name || !note)
        return std::nullopt;
    std::shared_ptr<AnnotationGroup> cover;
    // The first match not marked deleted wins; further matches stay as they are.
    for (const auto &found : persistence::fetchObjects<AnnotationGroup>(
             persistence::predicateFor(QStringLiteral("coveringObjectID = %@"), {*name}), *context)) {
        if (!found->isDeleted()) {
            cover = found;
            break;
        }
    }
    if (cover) {
        cover->setIsCoveringHidden(false);
    } else {
        // A paragraph marked covered whose card is gone (deleted elsewhere) gets a new one.
        cover = m_manager.factories().availableAnnotationGroup(note, *context, true, false, true);
        // Leaves before the paragraph's flags are touched, so a paragraph without a card is not
        // marked covered by this call.
        if (!cover)
            return std::nullopt;
        cover->setIsFlashCard(true);
        cover->setIsCovered(false);
        cover->setIsCovering(true);
        cover->setIsCoveringHidden(false);
        cover->setIsFrontShowing(true);
        cover->setIsGroup(true);
        // This is the link the fetch above searches by. Without it the next call would not find
        // the card and would make a second one.
        cover->setCoveringObjectID(*name);
    }
    setGroupBounds(*cover, frame);
    paragraph.setIsCovered(true);
    paragraph.setIsCoveredHidden(false);
    // A permanent ID, so that the text list can keep it across saves.
    if (const auto obtained = context->obtainPermanentIDs({cover}); !obtained.ok())
        qWarning().noquote() << "A cover got no permanent ID:" << obtained.errorMessage();
    // Read after the permanent ID was asked for, since the ID may change there. On failure the
    // card is still saved and its current ID returned.
    const store::ObjectID id = cover->objectID();
    save(*context, std::move(saved));
    return id;
}

// Hiding is recorded on both the card and the paragraph, and isCovered is not changed here, so the
// paragraph still counts as covered while its cover is hidden.
void ParagraphCovers::hideParagraphCover(persistence::TParagraph &paragraph, const store::ObjectID &cover, Saved saved)
{
    store::ManagedObjectContext *context = paragraph.managedObjectContext();
    if (!context)
        return;
    if (auto group = std::dynamic_pointer_cast<AnnotationGroup>(context->objectWithID(cover)))
        group->setIsCoveringHidden(true);
    paragraph.setIsCoveredHidden(true);
    save(*context, std::move(saved));
}

std::shared_ptr<AnnotationGroup> ParagraphCovers::moveCover(store::ManagedObjectContext &context,
                                                            const store::ObjectID &cover, const QRectF &frame)
{
    // The cast gives null both for a missing object and for one of another type, so a single test
    // handles both.
    auto group = std::dynamic_pointer_cast<AnnotationGroup>(context.objectWithID(cover));
    if (!group || group->isDeleted())
        return nullptr;
    setGroupBounds(*group, frame);
    return group;
}

std::shared_ptr<store::ManagedObject> ParagraphCovers::moveInlineObject(store::ManagedObjectContext &context,
                                                                        const store::ObjectID &object, const QRectF &frame)
{
    auto found = context.objectWithID(object);
    if (!found || found->isDeleted())
        return nullptr;
    if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(found)) {
        annotations::setBounds(*annotation, true, frame);
        return annotation;
    }
    if (auto group = std::dynamic_pointer_cast<AnnotationGroup>(found)) {
        setGroupBounds(*group, frame);
        return group;
    }
    return nullptr;
}

namespace {

// Sets the inline flag of an annotation or a group; false when the object is neither.
bool setInline(const std::shared_ptr<store::ManagedObject> &object, bool isInline)
{
    if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(object)) {
        annotation->setIsInline(isInline);
        return true;
    }
    if (auto group = std::dynamic_pointer_cast<AnnotationGroup>(object)) {
        group->setIsInline(isInline);
        return true;
    }
    return false;
}

}  // namespace

bool ParagraphCovers::convertToInline(store::ManagedObjectContext &context, const QList<InlineCandidate> &selection,
                                      const std::function<std::optional<QRectF>(const InlineCandidate &)> &makeInline,
                                      Saved saved)
{
    // Goes on past candidates that are already inline, gone or refused. With an inline A, a
    // refused B and an accepted C, only C is converted, though makeInline was also asked about B.
    for (const InlineCandidate &candidate : selection) {
        if (candidate.isInline)
            continue;
        const auto object = context.objectWithID(candidate.objectID);
        if (!object || object->isDeleted())
            continue;
        // Asked only once the object is known to exist, because the callback changes the text and
        // a place made there for a missing object would stay empty.
        const std::optional<QRectF> place = makeInline(candidate);
        if (!place)
            continue;
        setInline(object, true);
        moveInlineObject(context, candidate.objectID, *place);
        // Moving the callback inside the loop is sound only because the return follows at once.
        save(context, std::move(saved));
        return true;
    }
    return false;
}

bool ParagraphCovers::convertToFloating(store::ManagedObjectContext &context, const QList<InlineCandidate> &selection,
                                        const std::function<bool(const InlineCandidate &)> &makeFloating, Saved saved)
{
    for (const InlineCandidate &candidate : selection) {
        if (!candidate.isInline)
            continue;
        const auto object = context.objectWithID(candidate.objectID);
        // makeFloating stands last so that short-circuiting keeps it from taking a paragraph out
        // of the text for an object that is missing or deleted.
        if (!object || object->isDeleted() || !makeFloating(candidate))
            continue;
        setInline(object, false);
        save(context, std::move(saved));
        return true;
    }
    return false;
}

void ParagraphCovers::save(store::ManagedObjectContext &context, Saved saved)
{
    // The reading position is taken now, at the time of the change, not when the save finishes.
    const std::optional<persistence::ViewState> scroll = m_scrollState ? m_scrollState() : std::nullopt;
    m_manager.saveBackgroundManagedObjectContext(context.shared_from_this(), true, {}, scroll,
                                                 [saved = std::move(saved)](const persistence::Result<void> &outcome) {
                                                     if (!outcome.ok())
                                                         qWarning().noquote() << "A cover was not saved:" << outcome.errorMessage();
                                                     // Runs after a failed save too, so a caller must not
                                                     // take it as proof that the change was stored.
                                                     if (saved)
                                                         saved();
                                                 });
}

}  // namespace editor
