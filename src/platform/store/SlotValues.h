#pragma once

#include "platform/store/ObjectID.h"
#include "platform/store/predicate/AttributeType.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <bit>
#include <cstddef>
#include <vector>

namespace store {

class EntityDescription;

namespace detail {
// What a to-one slot holds of its ID: the entity is the layout's destination of the slot.
struct StoredObjectID {
    PersistentStore *store;
    qint64 key;
};
}  // namespace detail

// How one value slot is held: attributes by their type (all integer widths as qint64, dates as UTC
// milliseconds), to-one relationships as the destination's store and key (its entity is the
// relationship's destination, kept once in the layout).
enum class SlotKind : quint8 { Integer, Float, Double, Boolean, String, Date, Binary, Uuid, ObjectId };

SlotKind slotKindFor(AttributeType type);

// Where each slot of an entity lies in a SlotValues block. Built once per entity.
class SlotLayout {
public:
    SlotLayout() = default;
    explicit SlotLayout(std::vector<SlotKind> kinds);

    int count() const { return static_cast<int>(m_kinds.size()); }
    SlotKind kind(int slot) const { return m_kinds[slot]; }
    // The entity the IDs of an ObjectId slot belong to.
    const EntityDescription *destination(int slot) const { return m_destinations[slot]; }
    void setDestination(int slot, const EntityDescription *entity) { m_destinations[slot] = entity; }
    quint32 offset(int slot) const { return m_offsets[slot]; }
    size_t blockSize() const { return m_blockSize; }
    int presenceWords() const { return m_presenceWords; }
    // Slots holding a QString or QByteArray, which are constructed and destroyed with the block.
    const std::vector<int> &managedSlots() const { return m_managedSlots; }
    // The same slots as presence bits, a word per presence word: a copy or a release visits only the
    // managed slots that hold a value (most are nil) instead of testing each.
    const std::vector<quint64> &managedBits() const { return m_managedBits; }

private:
    std::vector<SlotKind> m_kinds;
    std::vector<const EntityDescription *> m_destinations;
    std::vector<quint32> m_offsets;
    std::vector<int> m_managedSlots;
    std::vector<quint64> m_managedBits;
    size_t m_blockSize = 0;
    int m_presenceWords = 0;
};

// The values of one object or row: one slot per attribute and to-one relationship of its entity, in a
// single compact block (a presence bit per slot, then each value in its own type) rather than a
// QVariant per slot; the layout is held beside the block, not in it, as a fetch holds a block per row.
// Reads give the canonical QVariant of AttributeValue.h (an invalid QVariant for nil); writes take one. Not shared between threads: each context and snapshot holds its own copy.
class SlotValues {
public:
    SlotValues() = default;
    // Every slot nil.
    explicit SlotValues(const SlotLayout *layout);
    SlotValues(const SlotValues &other);
    SlotValues(SlotValues &&other) noexcept : m_layout(other.m_layout), m_block(other.m_block)
    {
        other.m_layout = nullptr;
        other.m_block = nullptr;
    }
    SlotValues &operator=(const SlotValues &other);
    SlotValues &operator=(SlotValues &&other) noexcept;
    ~SlotValues();

    size_t size() const { return m_layout ? static_cast<size_t>(m_layout->count()) : 0; }
    bool empty() const { return size() == 0; }
    SlotKind kind(int slot) const { return layout()->kind(slot); }

    bool isNil(int slot) const { return !(presence()[slot / 64] & (quint64(1) << (slot % 64))); }
    // const, so that an assignment to it cannot be mistaken for a write: use set().
    const QVariant operator[](size_t slot) const { return value(static_cast<int>(slot)); }
    QVariant value(int slot) const;
    // Sets a slot from a canonical value of its kind (an invalid QVariant, an invalid date, a null UUID or
    // an invalid ID makes it nil).
    void set(int slot, const QVariant &value);
    void setNil(int slot);
    void copySlot(int slot, const SlotValues &from);
    bool slotEquals(int slot, const SlotValues &other) const;
    bool slotEquals(int slot, const QVariant &value) const;

    // Typed reads of a slot that is not nil.
    qint64 integer(int slot) const { return *at<qint64>(slot); }
    float floatValue(int slot) const { return *at<float>(slot); }
    double doubleValue(int slot) const { return *at<double>(slot); }
    bool boolean(int slot) const { return *at<bool>(slot); }
    qint64 dateMSecs(int slot) const { return *at<qint64>(slot); }
    const QString &string(int slot) const { return *at<QString>(slot); }
    const QByteArray &binary(int slot) const { return *at<QByteArray>(slot); }
    const QUuid &uuid(int slot) const { return *at<QUuid>(slot); }
    // The ID in a to-one slot; an invalid ID when nil.
    ObjectID objectID(int slot) const
    {
        if (isNil(slot))
            return ObjectID();
        const auto *stored = at<detail::StoredObjectID>(slot);
        ObjectID id;
        id.m_entity = layout()->destination(slot);
        id.m_store = stored->store;
        id.m_key = stored->key;
        return id;
    }
    void setObjectID(int slot, const ObjectID &id);

    // Typed writes; each makes the slot non-nil and must match the slot's kind.
    void setInteger(int slot, qint64 value) { store(slot, value); }
    void setFloat(int slot, float value) { store(slot, value); }
    void setDouble(int slot, double value) { store(slot, value); }
    void setBoolean(int slot, bool value) { store(slot, value); }
    void setDateMSecs(int slot, qint64 value) { store(slot, value); }
    void setString(int slot, QString value) { store(slot, std::move(value)); }
    void setBinary(int slot, QByteArray value) { store(slot, std::move(value)); }
    void setUuid(int slot, const QUuid &value) { store(slot, value); }

    friend bool operator==(const SlotValues &a, const SlotValues &b);
    friend bool operator!=(const SlotValues &a, const SlotValues &b) { return !(a == b); }

private:
    // The block starts with the presence words, then the values.
    const SlotLayout *layout() const { return m_layout; }
    quint64 *presence() const { return reinterpret_cast<quint64 *>(m_block); }
    template <typename T>
    T *at(int slot) const
    {
        return reinterpret_cast<T *>(m_block + layout()->offset(slot));
    }
    // Calls visit(slot) for each String or Binary slot that is not nil, in slot order.
    template <typename Visit>
    void forEachHeldManagedSlot(Visit visit) const
    {
        const std::vector<quint64> &managed = layout()->managedBits();
        const quint64 *words = presence();
        for (size_t word = 0; word < managed.size(); ++word) {
            for (quint64 bits = words[word] & managed[word]; bits != 0; bits &= bits - 1)
                visit(int(word * 64) + std::countr_zero(bits));
        }
    }
    template <typename T>
    void store(int slot, T value)
    {
        *at<T>(slot) = std::move(value);
        markPresent(slot, true);
    }
    void markPresent(int slot, bool present)
    {
        const quint64 bit = quint64(1) << (slot % 64);
        if (present)
            presence()[slot / 64] |= bit;
        else
            presence()[slot / 64] &= ~bit;
    }
    void release();

    const SlotLayout *m_layout = nullptr;  // null exactly when m_block is
    std::byte *m_block = nullptr;
};

}  // namespace store
