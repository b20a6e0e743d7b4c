/*
 * Keeps a context's registrations in step with the objects' own link to that context, and
 * translates temporary IDs into the permanent ones they became. Registrations live in m_registry
 * and do not keep their objects alive. Aliases are appended cheaply and put in order only when
 * resolveAlias needs them, so even that const look-up can change m_aliases and must run under the
 * context's lock.
 */
#include "platform/store/ObjectTable_p.h"

#include "platform/store/ManagedObject_p.h"

#include <algorithm>
#include <vector>

namespace store {

void ObjectTable::add(const std::shared_ptr<ManagedObject> &object, ContextAnchor &anchor)
{
    auto &d = internals(object);
    d.enterContext(anchor);
    m_registry.insert(d.id, Registration{object.get(), object});
}

void ObjectTable::remove(ManagedObject *object)
{
    m_registry.remove(internals(object).id, object);
}

void ObjectTable::detach(ManagedObject *object)
{
    remove(object);
    internals(object).leaveContext();
}

void ObjectTable::detachAll()
{
    // An object whose last reference is gone may be in its destructor on another thread; only objects
    // still alive are detached here (the reference taken keeps them so while they are changed).
    std::vector<std::shared_ptr<ManagedObject>> alive;
    // The size counts registrations whose objects are gone as well, so it is an upper bound and
    // the vector does not grow during the walk.
    alive.reserve(m_registry.size());
    m_registry.forEach([&alive](const Registration &registration) {
        if (auto object = registration.weak.lock()) {
            internals(object).leaveContext();
            // The references are dropped only on return, after the registry is cleared, so none of
            // them can destroy an object in the middle of the walk.
            alive.push_back(std::move(object));
        }
    });
    m_registry.clear();
    // Swapping with an empty vector gives the memory back, which clear() would keep.
    std::vector<Alias>().swap(m_aliases);
    m_sortedAliases = 0;
}

std::shared_ptr<ManagedObject> ObjectTable::object(const ObjectID &id) const
{
    const Registration *registration = m_registry.find(id);
    return registration ? registration->weak.lock() : nullptr;
}

void ObjectTable::rekey(const ObjectID &from, const ObjectID &to)
{
    const Registration *moving = m_registry.find(from);
    if (!moving)
        return;
    // The holder is detached before the move, while its registration is still the one under the
    // new ID. An object already registered there itself is left alone. Detaching changes the
    // registry, so `moving` is not used afterwards.
    if (std::shared_ptr<ManagedObject> holder = object(to); holder && holder.get() != moving->object) {
        Q_ASSERT_X(false, "store", "a second object was made for an ID a temporary one becomes");
        detach(holder.get());
    }
    m_registry.rekey(from, to);
}

int ObjectTable::liveCount() const
{
    int count = 0;
    m_registry.forEach([&count](const Registration &registration) { count += registration.weak.expired() ? 0 : 1; });
    return count;
}

ObjectID ObjectTable::resolveAlias(const ObjectID &id) const
{
    if (!id.isTemporaryID() || m_aliases.empty())
        return id;
    sortAliases();
    const quint64 number = id.temporaryId();
    const auto it = std::lower_bound(m_aliases.begin(), m_aliases.end(), number,
                                     [](const Alias &alias, quint64 wanted) { return alias.temporary < wanted; });
    // lower_bound stops at the first number not below the wanted one, so equality must be checked.
    // With aliases for 3 and 7, looking up 5 stops at 7 and returns the ID unchanged.
    return it != m_aliases.end() && it->temporary == number ? it->permanent : id;
}

void ObjectTable::addAlias(const ObjectID &temporary, const ObjectID &permanent)
{
    const quint64 number = temporary.temporaryId();
    // The prefix grows only while the whole list is sorted. After 4 and 9 it is 2 long; adding 6
    // leaves it at 2, and so does a following 12, although 12 is larger than 6. An equal number
    // also counts as out of order, which leaves the duplicate for sortAliases to remove.
    const bool inOrder = m_sortedAliases == m_aliases.size() && (m_aliases.empty() || m_aliases.back().temporary < number);
    m_aliases.push_back(Alias{number, permanent});
    if (inOrder)
        m_sortedAliases = m_aliases.size();
}

void ObjectTable::sortAliases() const
{
    if (m_sortedAliases == m_aliases.size())
        return;
    auto byNumber = [](const Alias &a, const Alias &b) { return a.temporary < b.temporary; };
    const auto middle = m_aliases.begin() + static_cast<std::ptrdiff_t>(m_sortedAliases);
    // Only the tail is sorted, then merged into the sorted prefix: 4, 9 and 12, 6 become 4, 6, 9,
    // 12. This also brings equal numbers together, which std::unique relies on.
    std::sort(middle, m_aliases.end(), byNumber);
    std::inplace_merge(m_aliases.begin(), middle, m_aliases.end(), byNumber);
    // A pair reaches a context once from each way it travels (applied directly and through the inbox):
    // the pair never changes, so one copy stays.
    m_aliases.erase(std::unique(m_aliases.begin(), m_aliases.end(),
                                [](const Alias &a, const Alias &b) { return a.temporary == b.temporary; }),
                    m_aliases.end());
    m_sortedAliases = m_aliases.size();
}

}  // namespace store
