/*
 * Writes changes to stored records in a write context and then requests the common save. `edit`,
 * `insert` and `remove` share one path: `writeContext` picks the context, a block run with
 * `performAndWait` does the work on its queue, and `save` passes the context to the manager. The
 * blocks fill local counts and ID lists by reference, which holds because the call waits for the
 * block to end before those locals are read.
 */
#include "persistence/manager/RecordEditor.h"

#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

namespace persistence {

namespace {

// Folds a failed lookup into null, so the loops below test one pointer and go on to the next ID;
// the error itself is dropped.
std::shared_ptr<store::ManagedObject> lookUp(store::ManagedObjectContext &context, const store::ObjectID &id)
{
    auto found = context.existingObjectWithID(id);
    return found.ok() ? found.value() : nullptr;
}

}  // namespace

RecordEditor::RecordEditor(PersistenceManager &manager, ScrollStateSource scrollState)
    : m_manager(&manager), m_scrollState(std::move(scrollState))
{
}

RecordEditor RecordEditor::writingIn(std::shared_ptr<store::ManagedObjectContext> context) const
{
    // The copy keeps `m_author`, so `authoredBy` and `writingIn` can be chained in either order.
    RecordEditor bound = *this;
    bound.m_boundContext = std::move(context);
    return bound;
}

RecordEditor RecordEditor::authoredBy(QString author) const
{
    RecordEditor authored = *this;
    authored.m_author = std::move(author);
    return authored;
}

std::shared_ptr<store::ManagedObjectContext> RecordEditor::writeContext() const
{
    // Returned before the author and merge settings below, so a bound context keeps its own.
    if (m_boundContext)
        return m_boundContext;
    auto context = m_manager->newWritingContext();
    if (!m_author.isEmpty())
        context->setTransactionAuthor(m_author);
    context->setAutomaticallyMergesChangesFromParent(true);
    return context;
}

void RecordEditor::save(const std::shared_ptr<store::ManagedObjectContext> &context,
                        Completion completion) const
{
    // Read on the calling thread, after the records were changed. The test is needed because
    // calling an empty `std::function` throws.
    const std::optional<ViewState> viewState = m_scrollState ? m_scrollState() : std::nullopt;
    m_manager->saveBackgroundManagedObjectContext(context, true, std::nullopt, viewState,
                                                  std::move(completion));
}

int RecordEditor::edit(const QList<store::ObjectID> &ids, const Change &change, Completion completion)
{
    return editMatching(
        ids, [](store::ManagedObject &) { return true; }, change, std::move(completion));
}

int RecordEditor::editMatching(const QList<store::ObjectID> &ids,
                               const std::function<bool(store::ManagedObject &)> &accepts,
                               const Change &change, Completion completion)
{
    const auto context = writeContext();
    int found = 0;
    context->performAndWait([&] {
        for (const store::ObjectID &id : ids) {
            const auto record = lookUp(*context, id);
            if (!record || !accepts(*record))
                continue;
            change(*record, *context);
            // Counts turns, not distinct records: an ID listed twice and found both times is
            // changed twice and adds 2.
            ++found;
        }
    });
    save(context, std::move(completion));
    return found;
}

QList<store::ObjectID> RecordEditor::insert(const Insertion &build, Completion completion)
{
    const auto context = writeContext();
    QList<store::ObjectID> inserted;
    context->performAndWait([&] {
        // A bound context may already hold unsaved insertions; this snapshot keeps them out of the
        // result.
        const auto before = context->insertedObjects();
        build(*context);
        QList<std::shared_ptr<store::ManagedObject>> added;
        for (const auto &object : context->insertedObjects())
            if (!before.contains(object))
                added.append(object);
        // A failure leaves the temporary IDs, which the save makes permanent all the same.
        (void)context->obtainPermanentIDs(added);
        // Read after the request above, since an object's ID changes when it becomes permanent.
        for (const auto &object : added)
            inserted.append(object->objectID());
    });
    save(context, std::move(completion));
    return inserted;
}

int RecordEditor::remove(const QList<store::ObjectID> &ids, const Change &beforeRemoving,
                         Completion completion)
{
    const auto context = writeContext();
    int removed = 0;
    context->performAndWait([&] {
        for (const store::ObjectID &id : ids) {
            const auto record = lookUp(*context, id);
            // With the IDs {A, A} the second turn finds A already deleted, so the result is 1.
            if (!record || record->isDeleted())
                continue;
            if (beforeRemoving)
                beforeRemoving(*record, *context);
            context->deleteObject(record);
            ++removed;
        }
    });
    save(context, std::move(completion));
    return removed;
}

}  // namespace persistence
