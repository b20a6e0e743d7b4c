#include "platform/store/ObjectRegistry.h"

#include <algorithm>

namespace store {

namespace {

bool byNumber(const auto &entry, quint64 number)
{
    return entry.id.temporaryId() < number;
}

}  // namespace

std::vector<ObjectRegistry::Sequential>::iterator ObjectRegistry::findSequential(const ObjectID &id)
{
    if (!id.isTemporaryID() || m_sequential.empty())
        return m_sequential.end();
    const auto it = std::lower_bound(m_sequential.begin(), m_sequential.end(), id.temporaryId(),
                                     [](const Sequential &entry, quint64 number) { return byNumber(entry, number); });
    return it != m_sequential.end() && it->id == id && it->registration.object ? it : m_sequential.end();
}

std::vector<ObjectRegistry::Sequential>::const_iterator ObjectRegistry::findSequential(const ObjectID &id) const
{
    return const_cast<ObjectRegistry *>(this)->findSequential(id);
}

const ObjectRegistry::Registration *ObjectRegistry::find(const ObjectID &id) const
{
    if (const auto entry = findSequential(id); entry != m_sequential.end())
        return &entry->registration;
    const auto hashed = m_hashed.constFind(id);
    return hashed == m_hashed.constEnd() ? nullptr : &*hashed;
}

void ObjectRegistry::insert(const ObjectID &id, Registration registration)
{
    if (const auto entry = findSequential(id); entry != m_sequential.end())
        removeSequential(entry);
    const bool appends = id.isTemporaryID() && m_hashed.constFind(id) == m_hashed.constEnd()
                         && (m_sequential.empty() || m_sequential.back().id.temporaryId() < id.temporaryId());
    if (appends)
        m_sequential.push_back(Sequential{id, std::move(registration)});
    else
        m_hashed.insert(id, std::move(registration));
}

void ObjectRegistry::remove(const ObjectID &id, const ManagedObject *object)
{
    if (const auto entry = findSequential(id); entry != m_sequential.end()) {
        if (entry->registration.object == object)
            removeSequential(entry);
        return;
    }
    const auto hashed = m_hashed.find(id);
    if (hashed != m_hashed.end() && hashed->object == object)
        m_hashed.erase(hashed);
}

void ObjectRegistry::rekey(const ObjectID &from, const ObjectID &to)
{
    Registration registration;
    if (const auto entry = findSequential(from); entry != m_sequential.end()) {
        registration = std::move(entry->registration);
        removeSequential(entry);
    } else if (const auto hashed = m_hashed.find(from); hashed != m_hashed.end()) {
        registration = std::move(*hashed);
        m_hashed.erase(hashed);
    } else {
        return;
    }
    insert(to, std::move(registration));
}

void ObjectRegistry::removeSequential(std::vector<Sequential>::iterator entry)
{
    entry->registration = Registration();
    ++m_removedSequential;
    // Saved objects leave in bulk: drop the holes once they are most of the array.
    if (m_removedSequential == static_cast<qsizetype>(m_sequential.size())) {
        m_sequential.clear();
        m_removedSequential = 0;
    } else if (m_removedSequential > 64 && m_removedSequential * 2 > static_cast<qsizetype>(m_sequential.size())) {
        std::erase_if(m_sequential, [](const Sequential &each) { return !each.registration.object; });
        m_removedSequential = 0;
    }
}

void ObjectRegistry::clear()
{
    m_sequential.clear();
    m_removedSequential = 0;
    m_hashed.clear();
}

}  // namespace store
