// Internal to platform/store: ordering value blocks by sort descriptors without building QVariants.
#pragma once

#include "platform/store/SlotMask.h"
#include "platform/store/SlotValues.h"
#include "platform/store/predicate/SortDescriptor.h"

#include <optional>
#include <vector>

namespace store {

class EntityDescription;

// Sort descriptors that name plain attributes of one entity (no key paths, no relationships), compared
// straight from the typed slots with the same result as compareBySortDescriptors: nil first when
// ascending, numbers by value (NaN is nil, as it is stored), text by code point, bytes as memcmp.
class SlotOrder {
public:
    // None when a descriptor names a key path, a relationship, a UUID or an unknown key.
    static std::optional<SlotOrder> forDescriptors(const EntityDescription *entity,
                                                   const QList<SortDescriptor> &descriptors);

    // <0, 0 or >0. Both blocks are of the entity and hold the sort slots.
    int compare(const SlotValues &a, const SlotValues &b) const;
    // The slots compared.
    SlotMask slotBits() const { return m_bits; }

private:
    struct Key {
        int slot;
        SlotKind kind;
        bool ascending;
    };
    std::vector<Key> m_keys;
    SlotMask m_bits;
};

}  // namespace store
