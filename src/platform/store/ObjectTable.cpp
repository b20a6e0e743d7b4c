#include "platform/store/ObjectTable_p.h"

#include "platform/store/ManagedObject_p.h"

#include <vector>

namespace store {

void ObjectTable::add(const std::shared_ptr<ManagedObject> &object, const std::weak_ptr<ManagedObjectContext> &context)
{
    auto &d = internals(object);
    d.registeredIn = context;
    m_registry.insert(d.id, Registration{object.get(), object});
}

void ObjectTable::remove(ManagedObject *object)
{
    m_registry.remove(internals(object).id, object);
}

void ObjectTable::detach(ManagedObject *object)
{
    remove(object);
    internals(object).context = nullptr;
}

void ObjectTable::detachAll()
{
    // An object whose last reference is gone may be in its destructor on another thread; only objects
    // still alive are detached here (the reference taken keeps them so while they are changed).
    std::vector<std::shared_ptr<ManagedObject>> alive;
    alive.reserve(m_registry.size());
    m_registry.forEach([&alive](const Registration &registration) {
        if (auto object = registration.weak.lock()) {
            internals(object).context = nullptr;
            alive.push_back(std::move(object));
        }
    });
    m_registry.clear();
    m_permanentAliases.clear();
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
    if (!id.isTemporaryID() || m_permanentAliases.isEmpty())
        return id;
    const auto it = m_permanentAliases.constFind(id.temporaryId());
    return it == m_permanentAliases.constEnd() ? id : *it;
}

void ObjectTable::addAlias(const ObjectID &temporary, const ObjectID &permanent)
{
    m_permanentAliases.insert(temporary.temporaryId(), permanent);
}

}  // namespace store
