#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreError.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace store {

struct IndexPath {
    int section = 0;
    int item = 0;
    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};

enum class FetchedResultsChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };

class FetchedResultsController;

struct FetchedResultsSection {
    QString name;
    int offset = 0;  // index of its first object in fetchedObjects()
    int count = 0;
};

// Callbacks of one batch of changes: will-change, then section changes, then each changed object once,
// then did-change. Deletes and moves name the old index path, inserts and moves the new one, updates
// both. Applying the deletes and move sources at their old index paths, then the inserts and move
// targets at their new ones, turns the old results into the new: an object that others moved around
// is reported as a move even when its index path is the same before and after.
class FetchedResultsControllerDelegate {
public:
    virtual ~FetchedResultsControllerDelegate() = default;
    virtual void controllerWillChangeContent(FetchedResultsController &) {}
    virtual void controllerDidChangeSection(FetchedResultsController &, const FetchedResultsSection &, int,
                                            FetchedResultsChangeType)
    {
    }
    virtual void controllerDidChangeObject(FetchedResultsController &, const std::shared_ptr<ManagedObject> &object,
                                           std::optional<IndexPath> indexPath, FetchedResultsChangeType type,
                                           std::optional<IndexPath> newIndexPath, const QStringList &changedKeys) = 0;
    virtual void controllerDidChangeContent(FetchedResultsController &) {}
};

// Sorted (and optionally sectioned) results of a fetch on a context, kept up to date with every save
// and merge of that context. Lives on the context's queue (the main thread for the main context).
// With a section key path, the first sort descriptor must sort by it.
class FetchedResultsController {
public:
    FetchedResultsController(FetchRequestBase request, std::shared_ptr<ManagedObjectContext> context,
                             QString sectionNameKeyPath = {});
    ~FetchedResultsController();
    FetchedResultsController(const FetchedResultsController &) = delete;
    FetchedResultsController &operator=(const FetchedResultsController &) = delete;

    void setDelegate(FetchedResultsControllerDelegate *delegate) { m_delegate = delegate; }
    // A batch giving more objects than this a new place (inserted, or with a changed sort value) sorts
    // all results again instead of placing each; both give the same order. By default an eighth of the
    // results.
    void setPlacementLimit(std::optional<int> limit) { m_placementLimit = limit; }
    Result<void> performFetch();
    // Takes the results from `among` instead of the stores: objects of this context that a fetch has just
    // given, holding every object this request finds (a fetch whose predicate this request's implies, such
    // as all groups of a note for its flash cards). The predicate is decided on them in memory and they
    // are sorted by the request's descriptors, ties keeping their order in `among`; a fetch made in the
    // stores' order of primary keys gives what performFetch() would. A request that leaves out pending
    // changes, or has an offset, fetches from the stores after all.
    Result<void> performFetch(const QList<std::shared_ptr<ManagedObject>> &among);

    const FetchRequestBase &fetchRequest() const { return m_request; }
    const QList<std::shared_ptr<ManagedObject>> &fetchedObjects() const { return m_objects; }
    const QList<FetchedResultsSection> &sections() const { return m_sections; }
    // While controllerDidChangeObject runs: the transaction author of the save that made the reported
    // change (ChangeAuthors); empty outside it, and for an object reported only because others moved
    // around it.
    const QString &changeAuthor() const { return m_changeAuthor; }
    std::shared_ptr<ManagedObject> objectAtIndexPath(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForObject(const std::shared_ptr<ManagedObject> &object) const;

private:
    // The results found, from now on kept up to date.
    void adopt(QList<std::shared_ptr<ManagedObject>> objects);
    void contextDidChange(const ObjectsDidChangeNotification &notification);
    QList<FetchedResultsSection> sectionsFor(const QList<std::shared_ptr<ManagedObject>> &objects) const;
    static std::optional<IndexPath> indexPathIn(const QList<FetchedResultsSection> &sections, int index);

    FetchRequestBase m_request;
    std::shared_ptr<ManagedObjectContext> m_context;
    QString m_sectionNameKeyPath;
    FetchedResultsControllerDelegate *m_delegate = nullptr;
    QList<std::shared_ptr<ManagedObject>> m_objects;
    QList<FetchedResultsSection> m_sections;
    foundation::Subscription m_observer;
    bool m_fetched = false;
    std::optional<int> m_placementLimit;
    QString m_changeAuthor;
};

}  // namespace store
