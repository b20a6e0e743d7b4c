#pragma once

#include "persistence/manager/SaveInterfaces.h"
#include "platform/store/ObjectID.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace store {
class ManagedObject;
class ManagedObjectContext;
}  // namespace store

namespace persistence {

class PersistenceManager;

// The one way a user's change to stored records is written: each call is one undo step. It writes in
// its write context, synchronously on that context's queue (perform-and-wait), and then hands the
// context to the common save (`saveBackgroundManagedObjectContext`) with an undo-history entry, no
// history date and the reading position its scroll-state source gives at the time of the call. The
// save itself runs later on the context's queue; the completion runs on the main queue once it is done
// (also when there was nothing to save).
//
// The write context is, unless the editor was made with `writingIn`, a new private-queue child of the
// manager's private context for every call, merging its parent's changes; a bound context (an
// overlay's background context) is used as it is, together with whatever it already holds unsaved.
//
// Records are looked up again in the write context by object ID (fetched from the store when the
// context does not hold them yet); an ID that finds nothing is skipped, the others are still written.
// The save is requested in every case, so the completion always runs.
//
// The editor holds the manager by reference and is cheap to copy; it must not outlive the manager.
// Call it from the main thread or any thread that does not hold the write context's queue.
class RecordEditor {
public:
    using ScrollStateSource = std::function<std::optional<ViewState>()>;
    // Runs on the main queue once the save is done, with its outcome (the manager's SaveCompletion).
    using Completion = std::function<void(const Result<void> &)>;
    // A change to one record, called on the write context's queue. The context may be used to fetch or
    // insert other records; everything changed there is part of the same step.
    using Change = std::function<void(store::ManagedObject &record, store::ManagedObjectContext &context)>;
    // Builds new records in the write context (on its queue).
    using Insertion = std::function<void(store::ManagedObjectContext &context)>;

    // Without a scroll-state source the history entry carries no reading position.
    explicit RecordEditor(PersistenceManager &manager, ScrollStateSource scrollState = {});

    // An editor with the same manager and scroll-state source that writes in `context` instead of a
    // new one per call (null: back to a new one per call).
    RecordEditor writingIn(std::shared_ptr<store::ManagedObjectContext> context) const;
    // An editor like this one whose new write contexts carry `author` as their transaction author
    // (SaveAuthors.h), so that the saves can be told for its owner's own. A bound context keeps the
    // author its owner gave it.
    RecordEditor authoredBy(QString author) const;

    // Calls `change` on each record found, in the order of `ids`, and saves. Returns how many were found.
    int edit(const QList<store::ObjectID> &ids, const Change &change, Completion completion = {});
    // The same for records of one class; a record of another class is skipped and not counted.
    template <typename Record>
    int edit(const QList<store::ObjectID> &ids,
             const std::function<void(Record &, store::ManagedObjectContext &)> &change,
             Completion completion = {})
    {
        return editMatching(
            ids, [](store::ManagedObject &record) { return dynamic_cast<Record *>(&record) != nullptr; },
            [&](store::ManagedObject &record, store::ManagedObjectContext &context) {
                change(static_cast<Record &>(record), context);
            },
            std::move(completion));
    }

    // Runs `build` and saves. Returns the IDs of the objects it inserted, made permanent so that other
    // contexts can find them after the save (temporary IDs, should that fail). Objects it only changed
    // are saved with the step but not returned.
    QList<store::ObjectID> insert(const Insertion &build, Completion completion = {});

    // Deletes each record found and saves; `beforeRemoving`, when given, runs on each first (to detach
    // what points at it). Returns how many were deleted. Delete rules of the model apply (a group takes
    // its children with it).
    int remove(const QList<store::ObjectID> &ids, const Change &beforeRemoving = {},
               Completion completion = {});

private:
    int editMatching(const QList<store::ObjectID> &ids,
                     const std::function<bool(store::ManagedObject &)> &accepts, const Change &change,
                     Completion completion);
    std::shared_ptr<store::ManagedObjectContext> writeContext() const;
    void save(const std::shared_ptr<store::ManagedObjectContext> &context, Completion completion) const;

    PersistenceManager *m_manager;
    ScrollStateSource m_scrollState;
    std::shared_ptr<store::ManagedObjectContext> m_boundContext;
    QString m_author;  // empty: the manager's local author
};

}  // namespace persistence
