/*
 * Keeps the changed objects of a context in three lists by state, with a count per entity. Each
 * object stores its own position in its list, so a change of state needs no search. The first
 * change to an unchanged object saves its committed values, then moves it to Updated. After
 * takeAll the objects still carry their old state and position, so resetTracking must run on them
 * before they are tracked again.
 */
#include "platform/store/ChangeTracker_p.h"

#include "platform/store/ManagedObject_p.h"
#include "platform/store/Model.h"

#include <algorithm>

namespace store {

using State = ManagedObject::State;

ChangeTracker::ChangeTracker(size_t entityCount) : m_pendingPerEntity(entityCount, 0) {}

ChangeTracker::Objects *ChangeTracker::listFor(State state)
{
    switch (state) {
    case State::Inserted: return &m_inserted;
    case State::Updated: return &m_updated;
    case State::Deleted: return &m_deleted;
    default: return nullptr;
    }
}

void ChangeTracker::setState(ManagedObject *object, State state)
{
    auto &d = internals(object);
    if (d.state == state)
        return;
    forgetAuthor(object);
    std::shared_ptr<ManagedObject> keep;
    if (Objects *list = listFor(d.state)) {
        const int index = d.changeIndex;
        // Holds a reference across the pop_back, which could otherwise release the last owner of
        // the object.
        keep = (*list)[index];
        // The last element fills the gap: removing A from [A, B, C] gives [C, B], and C's stored
        // index becomes 0. List order is therefore not the order of changes.
        if (index != static_cast<int>(list->size()) - 1) {
            (*list)[index] = std::move(list->back());
            internals((*list)[index]).changeIndex = index;
        }
        list->pop_back();
        --m_pendingPerEntity[d.entity()->index()];
    } else {
        keep = object->shared_from_this();
    }
    d.state = state;
    d.changeIndex = -1;
    if (Objects *list = listFor(state)) {
        d.changeIndex = static_cast<int>(list->size());
        list->push_back(std::move(keep));
        ++m_pendingPerEntity[d.entity()->index()];
    }
}

void ChangeTracker::willChange(ManagedObject *object)
{
    auto &d = internals(object);
    if (d.state != State::Unchanged)
        return;
    // Runs before the values are copied, so anything it fills in becomes part of the committed
    // values.
    if (d.unloadedSlots && beforeFirstChange)
        beforeFirstChange(object);
    startChange(object, SlotValues(d.values));
}

void ChangeTracker::willChange(ManagedObject *object, SlotValues &&committed)
{
    auto &d = internals(object);
    if (d.state != State::Unchanged)
        return;
    Q_ASSERT(!d.unloadedSlots && committed == d.values);
    startChange(object, std::move(committed));
}

void ChangeTracker::startChange(ManagedObject *object, SlotValues &&committed)
{
    auto &d = internals(object);
    auto record = std::make_unique<ManagedObject::ChangeRecord>();
    record->committed = std::move(committed);
    record->changedSlots.assign(d.values.size(), false);
    record->changedToMany.assign(d.entity()->toManySlotCount(), false);
    d.setChange(std::move(record));
    setState(object, State::Updated);
}

void ChangeTracker::markSlotChanged(ManagedObject *object, int slot)
{
    forgetAuthor(object);
    willChange(object);
    // An object already Inserted or Deleted gets no record from willChange, hence the test.
    if (auto *change = internals(object).change())
        change->changedSlots[slot] = true;
}

void ChangeTracker::markToManyChanged(ManagedObject *object, int toManySlot)
{
    forgetAuthor(object);
    willChange(object);
    if (auto *change = internals(object).change())
        change->changedToMany[toManySlot] = true;
}

void ChangeTracker::setAuthor(const ManagedObject *object, const QString &author, const QString &own)
{
    // Only authors that differ from `own` are stored, and none for an unchanged object.
    if (author == own || internals(object).state == State::Unchanged)
        forgetAuthor(object);
    else
        m_authors.insert(object, author);
}

int ChangeTracker::pendingCount(const EntityDescription *entity) const
{
    return m_pendingPerEntity[entity->index()];
}

ChangeTracker::Taken ChangeTracker::takeAll()
{
    Taken taken;
    taken.inserted.swap(m_inserted);
    taken.updated.swap(m_updated);
    taken.deleted.swap(m_deleted);
    taken.authors.swap(m_authors);
    std::fill(m_pendingPerEntity.begin(), m_pendingPerEntity.end(), 0);
    return taken;
}

void resetTracking(ManagedObject *object)
{
    auto &d = internals(object);
    d.state = State::Unchanged;
    d.changeIndex = -1;
}

}  // namespace store
