#pragma once

#include "platform/store/ObjectID.h"

#include <QHash>

#include <memory>
#include <vector>

namespace store {

class ManagedObject;

// The objects a context holds, by ID. Objects inserted into the context arrive with increasing temporary
// numbers, so they are kept in an array in that order (appended, found by binary search) until they are
// saved and move under their permanent IDs; all other IDs are hashed. A large save thus hashes each new
// object once instead of three times (in, out under the temporary ID, in under the permanent one).
// Not thread-safe: the owning context guards it with its lock.
class ObjectRegistry {
public:
    struct Registration {
        ManagedObject *object = nullptr;
        std::weak_ptr<ManagedObject> weak;
    };

    // Null when the ID is not registered.
    const Registration *find(const ObjectID &id) const;
    // Registers (or replaces) the registration of an ID.
    void insert(const ObjectID &id, Registration registration);
    // Removes the ID's registration if it belongs to this object.
    void remove(const ObjectID &id, const ManagedObject *object);
    // Moves a registration to another ID; nothing happens when `from` is not registered.
    void rekey(const ObjectID &from, const ObjectID &to);
    void clear();
    // Registrations, including those whose objects are gone.
    qsizetype size() const { return m_hashed.size() + static_cast<qsizetype>(m_sequential.size()) - m_removedSequential; }

    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (const Sequential &entry : m_sequential) {
            if (entry.registration.object)
                visit(entry.registration);
        }
        for (const Registration &registration : m_hashed)
            visit(registration);
    }

private:
    struct Sequential {
        ObjectID id;
        Registration registration;  // object null once removed
    };
    std::vector<Sequential>::iterator findSequential(const ObjectID &id);
    std::vector<Sequential>::const_iterator findSequential(const ObjectID &id) const;
    void removeSequential(std::vector<Sequential>::iterator entry);

    std::vector<Sequential> m_sequential;  // by increasing temporary number
    qsizetype m_removedSequential = 0;
    QHash<ObjectID, Registration> m_hashed;
};

}  // namespace store
