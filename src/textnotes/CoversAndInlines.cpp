/*
 * Tracks which cover and which inline object belong to which paragraph, and reports new positions
 * after a layout. load() fills two maps from the store, the update and set methods keep them
 * current, and followFrames() compares two layouts and calls the delegate for cells that are new
 * or changed. Covers are keyed by paragraph record name, the key the frames use; inline entries
 * are keyed by object ID and carry the record name for that lookup. The maps hold IDs, so objects
 * are resolved through a context when needed.
 */
#include "textnotes/CoversAndInlines.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ManagedObjectContext.h"
#include "textnotes/CellFrames.h"
#include "textnotes/ITextListViewControllerDelegate.h"

namespace textnotes {

using persistence::TParagraph;

std::shared_ptr<store::ManagedObject> storedCoverOf(const TParagraph &paragraph)
{
    store::ManagedObjectContext *context = paragraph.managedObjectContext();
    const auto name = paragraph.recordName();
    if (!context || !name)
        return nullptr;
    const auto found = persistence::fetchObjects<persistence::AnnotationGroup>(
        persistence::predicateFor(QStringLiteral("coveringObjectID = %@"), {*name}), *context);
    // A fetched group can already be marked deleted, so the first one that is not is taken.
    for (const auto &group : found) {
        if (!group->isDeleted())
            return group;
    }
    return nullptr;
}

std::shared_ptr<store::ManagedObject> inlineObjectOf(const TParagraph &paragraph)
{
    store::ManagedObjectContext *context = paragraph.managedObjectContext();
    const QString name = paragraph.inlineObjectID().value_or(QString());
    if (!context || name.isEmpty())
        return nullptr;
    // Record names begin with their entity's name; only annotations and groups stand in the text.
    const QString entity = name.section(QLatin1Char('.'), 0, 0);
    // The part before the first dot picks the entity to fetch from, so a name with any other
    // prefix ends here without a fetch.
    if (entity != persistence::Annotation::entityName() && entity != persistence::AnnotationGroup::entityName())
        return nullptr;
    auto object = persistence::fetchObjectByRecordName(entity, name, *context);
    return object && !object->isDeleted() ? object : nullptr;
}

void CoversAndInlines::clear()
{
    m_covers.clear();
    m_inlines.clear();
}

void CoversAndInlines::load(const QList<std::shared_ptr<TParagraph>> &paragraphs)
{
    // Entries of the paragraphs loaded before must go first, as the loop just adds.
    clear();
    for (const auto &paragraph : paragraphs) {
        const QString name = paragraph->recordName().value_or(QString());
        // A missing flag reads as false: without isCovered there is no cover, without
        // isCoveredHidden the cover shows.
        if (paragraph->isCovered().value_or(false) && !paragraph->isCoveredHidden().value_or(false)) {
            if (const auto cover = storedCoverOf(*paragraph))
                m_covers.insert(name, cover->objectID());
        }
        if (paragraph->paragraphType().value_or(0) == qint16(persistence::TParagraphType::Inline)) {
            if (const auto object = inlineObjectOf(*paragraph))
                m_inlines.insert(paragraph->objectID(), {name, object->objectID()});
        }
    }
}

void CoversAndInlines::updateCover(TParagraph &paragraph)
{
    const QString name = paragraph.recordName().value_or(QString());
    if (!paragraph.isCovered().value_or(false) || paragraph.isCoveredHidden().value_or(false)) {
        m_covers.remove(name);
        return;
    }
    if (const auto cover = storedCoverOf(paragraph))
        m_covers.insert(name, cover->objectID());
}

void CoversAndInlines::setCover(const QString &paragraphRecordName, const store::ObjectID &cover)
{
    m_covers.insert(paragraphRecordName, cover);
}

void CoversAndInlines::removeCover(const TParagraph &paragraph, store::ManagedObjectContext &context)
{
    const QString name = paragraph.recordName().value_or(QString());
    const auto entry = m_covers.constFind(name);
    if (entry == m_covers.constEnd())
        return;
    // When the ID no longer leads to a live cover group, nothing is deleted and just the stale
    // entry goes.
    if (auto cover = std::dynamic_pointer_cast<persistence::AnnotationGroup>(context.objectWithID(*entry));
        cover && !cover->isDeleted()) {
        // The tombstone is made from the cover itself, so this comes before the deletion.
        cover->createDeletionTombstone();
        context.deleteObject(cover);
    }
    m_covers.remove(name);
}

std::optional<store::ObjectID> CoversAndInlines::inlineParagraphOf(const store::ObjectID &object) const
{
    // The map is keyed by paragraph, so finding one by its object walks the entries; with several
    // matches, whichever the hash yields first wins.
    for (auto entry = m_inlines.constBegin(); entry != m_inlines.constEnd(); ++entry) {
        if (entry->object == object)
            return entry.key();
    }
    return std::nullopt;
}

void CoversAndInlines::followFrames(const CellFrames &now, const CellFrames &previous,
                                    store::ManagedObjectContext *context, ITextListViewControllerDelegate &delegate) const
{
    // Both loops walk the maps in place, so the delegate must not add or remove entries while it
    // is being called.
    for (auto entry = m_covers.constBegin(); entry != m_covers.constEnd(); ++entry) {
        const auto frame = now.cellFrames.constFind(entry.key());
        // A paragraph without a cell now is skipped, and its cover stays where it was; once the
        // cell returns it is missing from the previous layout, so the cover is moved then.
        if (frame == now.cellFrames.constEnd())
            continue;
        const auto before = previous.cellFrames.constFind(entry.key());
        if (before == previous.cellFrames.constEnd() || *before != *frame)
            delegate.moveCover(*entry, *frame);
    }
    // Covers need just their IDs, but inline bounds are read from the paragraph, so without a
    // context the inline objects stay put.
    if (!context)
        return;
    for (auto entry = m_inlines.constBegin(); entry != m_inlines.constEnd(); ++entry) {
        const auto frame = now.cellFrames.constFind(entry->paragraphRecordName);
        if (frame == now.cellFrames.constEnd())
            continue;
        const auto before = previous.cellFrames.constFind(entry->paragraphRecordName);
        if (before != previous.cellFrames.constEnd() && *before == *frame)
            continue;
        const auto paragraph = std::dynamic_pointer_cast<TParagraph>(context->objectWithID(entry.key()));
        if (!paragraph)
            continue;
        // A cell at (40, 200) with an inlineboundx of 15 puts the object at (55, 200). Width and
        // height come from the paragraph, not the cell, and a missing bound counts as 0.
        delegate.moveInlineObject(entry->object, QRectF(frame->x() + paragraph->inlineboundx().value_or(0), frame->y(),
                                                        paragraph->inlineboundwidth().value_or(0),
                                                        paragraph->inlineboundheight().value_or(0)));
    }
}

}  // namespace textnotes
