// Internal to platform/store: the change lists of one context.
#pragma once

#include "platform/store/ManagedObject.h"

#include <QHash>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace store {

class EntityDescription;

// Which objects of a context are inserted, updated or deleted, in lists with O(1) add and remove (each
// object knows its position), plus a count per entity so that fetches skip entities without changes.
// Holds the changed objects strongly. Not thread-safe: the owning context guards it with its lock.
class ChangeTracker {
public:
    // Chunked, so that long lists grow without being copied (a large save touches each page once).
    using Objects = std::deque<std::shared_ptr<ManagedObject>>;

    explicit ChangeTracker(size_t entityCount);

    // Called before an unchanged object takes its first change, while its values can still be completed.
    std::function<void(ManagedObject *)> beforeFirstChange;

    // Moves the object to the list of `state` (Unchanged: to no list).
    void setState(ManagedObject *object, ManagedObject::State state);
    // Before the first change of an unchanged object: keeps its values as the committed ones and marks
    // it updated. Objects already changed are left as they are.
    void willChange(ManagedObject *object);
    // The same for a caller that holds the object's values already, complete, as a block of its own:
    // `committed` is kept as they are, saving the copy. Ignored for objects already changed.
    void willChange(ManagedObject *object, SlotValues &&committed);
    void markSlotChanged(ManagedObject *object, int slot);
    void markToManyChanged(ManagedObject *object, int toManySlot);

    // Who made each change: the context's own author, except for the changes a child's save brought in
    // by another author. A change made here afterwards (or the object's leaving the lists) makes the
    // change the context's own again.
    using Authors = QHash<const ManagedObject *, QString>;
    void setAuthor(const ManagedObject *object, const QString &author, const QString &own);
    const QString &authorOf(const ManagedObject *object, const QString &own) const
    {
        if (m_authors.isEmpty())
            return own;
        const auto it = m_authors.constFind(object);
        return it == m_authors.constEnd() ? own : it.value();
    }
    const Authors &authors() const { return m_authors; }

    bool isEmpty() const { return m_inserted.empty() && m_updated.empty() && m_deleted.empty(); }
    int pendingCount(const EntityDescription *entity) const;
    const Objects &inserted() const { return m_inserted; }
    const Objects &updated() const { return m_updated; }
    const Objects &deleted() const { return m_deleted; }
    // The three lists in this order, for walks over every changed object.
    std::array<const Objects *, 3> all() const { return {&m_inserted, &m_updated, &m_deleted}; }

    // Empties the lists and hands them over; the objects keep their state and position until the
    // caller resets them (each must end Unchanged with position -1).
    struct Taken {
        Objects inserted;
        Objects updated;
        Objects deleted;
        Authors authors;
    };
    Taken takeAll();

private:
    Objects *listFor(ManagedObject::State state);
    void startChange(ManagedObject *object, SlotValues &&committed);
    void forgetAuthor(const ManagedObject *object)
    {
        if (!m_authors.isEmpty())
            m_authors.remove(object);
    }

    Objects m_inserted;
    Objects m_updated;
    Objects m_deleted;
    std::vector<int> m_pendingPerEntity;
    Authors m_authors;
};

// Marks an object no longer tracked: Unchanged, in no list. For objects handed over by takeAll().
void resetTracking(ManagedObject *object);

}  // namespace store
