/*
 * Turns sort descriptors into a list of slot keys and orders two value blocks by them, reading the
 * typed slots directly. forDescriptors resolves the descriptors once and either covers them all or
 * gives nothing, so that compare needs no look-up and has no failure to report. compareSlot
 * settles nil and NaN first, then orders by kind.
 */
#include "platform/store/SlotOrder_p.h"

#include "platform/store/Model.h"
#include "platform/store/predicate/StorageValue.h"

#include <cmath>
#include <cstring>

namespace store {

namespace {

template <typename T>
int sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A NaN is stored as NULL, so it sorts as nil.
bool isNilNumber(const SlotValues &values, int slot, SlotKind kind)
{
    if (values.isNil(slot))
        return true;
    if (kind == SlotKind::Float)
        return std::isnan(values.floatValue(slot));
    if (kind == SlotKind::Double)
        return std::isnan(values.doubleValue(slot));
    return false;
}

// Nil is settled before the switch because sign gives 0 for NaN against every number, which is no
// consistent order to sort by. Nil against 5 gives -1, nil against nil gives 0.
int compareSlot(const SlotValues &a, const SlotValues &b, int slot, SlotKind kind)
{
    const bool aNil = isNilNumber(a, slot, kind);
    const bool bNil = isNilNumber(b, slot, kind);
    if (aNil || bNil)
        return aNil == bNil ? 0 : (aNil ? -1 : 1);
    switch (kind) {
    case SlotKind::Integer:
        return sign(a.integer(slot), b.integer(slot));
    case SlotKind::Date:
        return sign(a.dateMSecs(slot), b.dateMSecs(slot));
    case SlotKind::Boolean:
        return sign(int(a.boolean(slot)), int(b.boolean(slot)));
    case SlotKind::Float:
        return sign(double(a.floatValue(slot)), double(b.floatValue(slot)));
    case SlotKind::Double:
        return sign(a.doubleValue(slot), b.doubleValue(slot));
    case SlotKind::String:
        return compareCodePoints(a.string(slot), b.string(slot));
    case SlotKind::Binary: {
        const QByteArray &x = a.binary(slot);
        const QByteArray &y = b.binary(slot);
        // The common prefix decides, then the length: "ab" against "abc" leaves c at 0, and
        // sign(2, 3) puts the shorter first.
        const int c = std::memcmp(x.constData(), y.constData(), static_cast<size_t>(std::min(x.size(), y.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : sign(x.size(), y.size());
    }
    case SlotKind::Uuid:
    case SlotKind::ObjectId:
        break;
    }
    return 0;
}

}  // namespace

std::optional<SlotOrder> SlotOrder::forDescriptors(const EntityDescription *entity,
                                                   const QList<SortDescriptor> &descriptors)
{
    if (!entity)
        return std::nullopt;
    SlotOrder order;
    for (const SortDescriptor &descriptor : descriptors) {
        const AttributeDescription *attribute = entity->attribute(descriptor.keyPath);
        if (!attribute || attribute->isTransient)
            return std::nullopt;
        const SlotKind kind = slotKindFor(attribute->type);
        if (kind == SlotKind::Uuid || kind == SlotKind::ObjectId)
            return std::nullopt;
        order.m_keys.push_back(Key{attribute->slot, kind, descriptor.ascending});
        order.m_bits.insert(attribute->slot);
    }
    return order;
}

int SlotOrder::compare(const SlotValues &a, const SlotValues &b) const
{
    // The first key that differs decides. Negating c for a descending key also puts nil last; the
    // numbers 3 and 5 compare as -1, returned as 1.
    for (const Key &key : m_keys) {
        if (const int c = compareSlot(a, b, key.slot, key.kind))
            return key.ascending ? c : -c;
    }
    return 0;
}

}  // namespace store
