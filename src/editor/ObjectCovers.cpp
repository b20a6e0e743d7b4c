/*
 * Covers and uncovers objects by writing flags on two stored records, the object and the card over
 * it, inside one RecordEditor edit. The two are tied by name: the card's coveringObjectID holds
 * the object's record name, which covering searches by and uncovering follows back. Uncovering
 * sets only the hidden flags and leaves the object marked covered, and that mark is what lets a
 * later cover find the same card again.
 */
#include "editor/ObjectCovers.h"

#include "editor/ParagraphCovers.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

#include <memory>

namespace editor {

using persistence::Annotation;
using persistence::AnnotationGroup;

namespace {

// The stored rectangle of an annotation or a group (0 for a missing value).
template <typename Record>
QRectF storedBounds(const Record &record)
{
    return QRectF(record.boundx1().value_or(0), record.boundy1().value_or(0), record.boundw().value_or(0),
                  record.boundh().value_or(0));
}

// One view of annotations and groups, so that covering needs no branch per type. `mark` captures a
// bare pointer to the record, so it may be called only while that record is alive, as within the
// edit callback.
struct Coverable {
    QString recordName;
    QRectF bounds;
    bool covered = false;
    std::function<void(bool covered, bool hidden)> mark;
};

std::optional<Coverable> coverableOf(store::ManagedObject &record)
{
    if (auto *annotation = dynamic_cast<Annotation *>(&record)) {
        return Coverable{annotation->recordName().value_or(QString()), storedBounds(*annotation),
                         annotation->isCovered().value_or(false), [annotation](bool covered, bool hidden) {
                             annotation->setIsCovered(covered);
                             annotation->setIsCoveredHidden(hidden);
                         }};
    }
    if (auto *group = dynamic_cast<AnnotationGroup *>(&record)) {
        return Coverable{group->recordName().value_or(QString()), storedBounds(*group), group->isCovered().value_or(false),
                         [group](bool covered, bool hidden) {
                             group->setIsCovered(covered);
                             group->setIsCoveredHidden(hidden);
                         }};
    }
    // Another kind of record has no cover flags here; coverObjects passes over it without counting
    // it.
    return std::nullopt;
}

// Finds the card through the link coverObjects stores on it. Deleted cards are passed over, as one
// deleted but still returned by the fetch would otherwise be shown again in place of a new card.
std::shared_ptr<AnnotationGroup> storedCardOver(const QString &recordName, store::ManagedObjectContext &context)
{
    for (const auto &found : persistence::fetchObjects<AnnotationGroup>(
             persistence::predicateFor(QStringLiteral("coveringObjectID = %@"), {recordName}), context))
        if (!found->isDeleted())
            return found;
    return nullptr;
}

void showCard(AnnotationGroup &card, const QRectF &over)
{
    card.setIsCovering(true);
    card.setIsCoveringHidden(false);
    card.setIsFrontShowing(true);
    // The object may have moved or changed size since the card was last shown, so a reused card is
    // fitted again too.
    setGroupBounds(card, over);
}

}  // namespace

int coverObjects(persistence::PersistenceManager &manager, persistence::RecordEditor &editor, const store::ObjectID &note, const QList<store::ObjectID> &selection,
                 persistence::RecordEditor::Completion completion)
{
    int covered = 0;
    editor.edit(
        selection,
        [&](store::ManagedObject &record, store::ManagedObjectContext &context) {
            const std::optional<Coverable> object = coverableOf(record);
            // Without a record name there is nothing for a card to point to, so its cover could
            // not be found or lifted later.
            if (!object || object->recordName.isEmpty())
                return;
            if (object->covered) {
                if (const auto card = storedCardOver(object->recordName, context)) {
                    // Clears the hidden flag that uncoverCards set on the object.
                    object->mark(true, false);
                    showCard(*card, object->bounds);
                    ++covered;
                    return;
                }
                // Its card is gone (deleted elsewhere): it gets a new one below.
            }
            const auto owner = std::dynamic_pointer_cast<persistence::Note>(context.objectWithID(note));
            if (!owner)
                return;
            const auto card = manager.factories().availableAnnotationGroup(owner, context, true, false, true);
            // Checked before the object is marked, so that a failure here does not leave it
            // covered with no card.
            if (!card)
                return;
            object->mark(true, false);
            card->setIsGroup(true);
            card->setIsFlashCard(true);
            card->setIsCovered(false);
            // The link storedCardOver and uncoverCards depend on; a card without it would lift,
            // but its object would keep its flags.
            card->setCoveringObjectID(object->recordName);
            showCard(*card, object->bounds);
            ++covered;
        },
        std::move(completion));
    // Read as soon as edit returns: the callback captures this local by reference and so has to
    // run during that call. With three objects selected, one of them without a record name, and
    // cards found for the others, the result is 2.
    return covered;
}

int uncoverCards(persistence::RecordEditor &editor, const QList<store::ObjectID> &selection,
                 persistence::RecordEditor::Completion completion)
{
    int lifted = 0;
    editor.edit(
        selection,
        [&](store::ManagedObject &record, store::ManagedObjectContext &context) {
            auto *card = dynamic_cast<AnnotationGroup *>(&record);
            if (!card || !card->isFlashCard())
                return;
            card->setIsCoveringHidden(true);
            // Counted before the link is followed, so a card that covers nothing, or whose object
            // is no longer found, still counts as lifted.
            ++lifted;
            if (!card->isCovering().value_or(false))
                return;
            const QString name = card->coveringObjectID().value_or(QString());
            if (name.isEmpty())
                return;
            // The card names its object by record name; a group's names begin with its entity's.
            if (name.startsWith(AnnotationGroup::entityName() + QLatin1Char('.'))) {
                if (auto group = persistence::fetchObjectByRecordName<AnnotationGroup>(name, context))
                    group->setIsCoveredHidden(true);
            } else if (auto annotation = persistence::fetchObjectByRecordName<Annotation>(name, context)) {
                annotation->setIsCoveredHidden(true);
            }
        },
        std::move(completion));
    return lifted;
}

}  // namespace editor
