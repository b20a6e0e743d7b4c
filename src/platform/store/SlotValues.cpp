/*
 * Packs the values of one object into a single raw block, whose offsets SlotLayout computes once,
 * and manages the lifetime of the strings and byte arrays inside it. The presence bits at the
 * start of the block steer everything: reads, comparisons, copies and releases look at them before
 * touching a value. Strings and byte arrays are real Qt objects placed in raw memory, so a slot
 * without its bit must hold a null one that owns nothing. The layout is only pointed to and has to
 * outlive the blocks made from it.
 */
#include "platform/store/SlotValues.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace store {

namespace {

// Must name the same type that SlotValues::at is used with for the kind; a smaller size would let
// neighbouring slots overlap.
size_t sizeOf(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Integer:
    case SlotKind::Double:
    case SlotKind::Date:
        return 8;
    case SlotKind::Float:
        return sizeof(float);
    case SlotKind::Boolean:
        return sizeof(bool);
    case SlotKind::String:
        return sizeof(QString);
    case SlotKind::Binary:
        return sizeof(QByteArray);
    case SlotKind::Uuid:
        return sizeof(QUuid);
    case SlotKind::ObjectId:
        return sizeof(detail::StoredObjectID);
    }
    return 8;
}

// Integer, Double, Date and ObjectId take the default, the alignment of qint64.
size_t alignmentOf(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Float:
        return alignof(float);
    case SlotKind::Boolean:
        return alignof(bool);
    case SlotKind::Uuid:
        return alignof(QUuid);
    case SlotKind::String:
        return alignof(QString);
    case SlotKind::Binary:
        return alignof(QByteArray);
    default:
        return alignof(qint64);
    }
}

// The kinds whose values need a constructor and a destructor. Code that visits managed slots
// treats whatever is not String as QByteArray, so a third managed kind needs its own branch in the
// constructors and in release, and a case in setNil.
bool isManaged(SlotKind kind)
{
    return kind == SlotKind::String || kind == SlotKind::Binary;
}

// Points into the variant when it holds exactly T, with no conversion and no copy; null for every
// other type. The pointer is good only as long as the variant is.
template <typename T>
const T *canonical(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<T>() ? static_cast<const T *>(value.constData()) : nullptr;
}

}  // namespace

// The three integer widths share one kind, so the declared width is not known to a block. ObjectId
// is never returned, as it stands for relationships and not for an attribute type.
SlotKind slotKindFor(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return SlotKind::Integer;
    case AttributeType::Float:
        return SlotKind::Float;
    case AttributeType::Double:
        return SlotKind::Double;
    case AttributeType::Boolean:
        return SlotKind::Boolean;
    case AttributeType::String:
        return SlotKind::String;
    case AttributeType::Date:
        return SlotKind::Date;
    case AttributeType::Binary:
        return SlotKind::Binary;
    case AttributeType::Uuid:
        return SlotKind::Uuid;
    }
    return SlotKind::String;
}

SlotLayout::SlotLayout(std::vector<SlotKind> kinds) : m_kinds(std::move(kinds)), m_destinations(m_kinds.size(), nullptr)
{
    const int count = static_cast<int>(m_kinds.size());
    // One bit per slot, rounded up to whole words: 64 slots take 1 word, 65 take 2. An entity
    // without slots still gets one word, so its block is never of size zero.
    m_presenceWords = std::max(1, (count + 63) / 64);
    m_offsets.assign(m_kinds.size(), 0);
    m_managedBits.assign(size_t(m_presenceWords), 0);
    // Widest alignment first, so that values pack without padding between them.
    std::vector<int> order(m_kinds.size());
    for (int slot = 0; slot < count; ++slot)
        order[slot] = slot;
    // Only the placement is sorted; slot numbers stay as the caller gave them, and m_offsets maps
    // one to the other.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return alignmentOf(m_kinds[a]) > alignmentOf(m_kinds[b]); });
    size_t offset = sizeof(quint64) * static_cast<size_t>(m_presenceWords);
    for (int slot : order) {
        const size_t alignment = alignmentOf(m_kinds[slot]);
        // Rounds up to the next multiple of the alignment. For the kinds Boolean, Integer, Float
        // the values start at 8, after one presence word: the Integer goes to 8, the Float to 16,
        // the Boolean to 20, and the block size is 21.
        offset = (offset + alignment - 1) / alignment * alignment;
        m_offsets[slot] = static_cast<quint32>(offset);
        offset += sizeOf(m_kinds[slot]);
        if (isManaged(m_kinds[slot])) {
            m_managedSlots.push_back(slot);
            m_managedBits[size_t(slot / 64)] |= quint64(1) << (slot % 64);
        }
    }
    m_blockSize = offset;  // operator new aligns the block for every kind
}

SlotValues::SlotValues(const SlotLayout *layout) : m_layout(layout)
{
    m_block = static_cast<std::byte *>(::operator new(layout->blockSize()));
    // Clears the presence bits, which makes every slot nil. The managed slots then get properly
    // constructed null values, since set and store assign to them and assignment needs a live
    // object.
    std::memset(m_block, 0, layout->blockSize());
    for (int slot : layout->managedSlots()) {
        if (layout->kind(slot) == SlotKind::String)
            new (at<QString>(slot)) QString();
        else
            new (at<QByteArray>(slot)) QByteArray();
    }
}

SlotValues::SlotValues(const SlotValues &other)
{
    if (!other.m_block)
        return;
    const SlotLayout *layout = other.layout();
    m_layout = layout;
    m_block = static_cast<std::byte *>(::operator new(layout->blockSize()));
    // A nil managed slot holds the null value (setNil), whose bytes are copied as they are; the values
    // held were copied without their references: copy those properly.
    std::memcpy(m_block, other.m_block, layout->blockSize());
    // The presence words came over with the memcpy, so this visits just the slots that hold a
    // value in other. Placement new overwrites the copied bytes without destroying them: they are
    // a second image of an object that other still owns, and destroying it would drop a reference
    // never taken.
    forEachHeldManagedSlot([&](int slot) {
        if (layout->kind(slot) == SlotKind::String)
            new (at<QString>(slot)) QString(other.string(slot));
        else
            new (at<QByteArray>(slot)) QByteArray(other.binary(slot));
    });
}

SlotValues &SlotValues::operator=(const SlotValues &other)
{
    if (this != &other) {
        // The copy is complete before the old block is released, so a failed allocation leaves
        // this object as it was.
        SlotValues copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SlotValues &SlotValues::operator=(SlotValues &&other) noexcept
{
    if (this != &other) {
        // The own block goes first, as its pointer is about to be overwritten. The source is left
        // without block and layout, like a default-constructed object.
        release();
        m_layout = std::exchange(other.m_layout, nullptr);
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

SlotValues::~SlotValues()
{
    release();
}

void SlotValues::release()
{
    if (!m_block)
        return;
    // A nil managed slot holds the null value (setNil), which owns nothing.
    const SlotLayout *layout = this->layout();
    // Runs while the block and layout are still in place, since finding the held slots reads both.
    forEachHeldManagedSlot([&](int slot) {
        if (layout->kind(slot) == SlotKind::String)
            at<QString>(slot)->~QString();
        else
            at<QByteArray>(slot)->~QByteArray();
    });
    ::operator delete(m_block);
    m_block = nullptr;
    m_layout = nullptr;
}

QVariant SlotValues::value(int slot) const
{
    // Nil, a slot out of range and an object without a block all read as an invalid QVariant. The
    // block is tested first because isNil and kind would follow a null pointer.
    if (!m_block || slot < 0 || slot >= layout()->count() || isNil(slot))
        return QVariant();
    switch (kind(slot)) {
    case SlotKind::Integer:
        return QVariant::fromValue<qint64>(integer(slot));
    case SlotKind::Float:
        return QVariant::fromValue<float>(floatValue(slot));
    case SlotKind::Double:
        return QVariant::fromValue<double>(doubleValue(slot));
    case SlotKind::Boolean:
        return QVariant::fromValue<bool>(boolean(slot));
    case SlotKind::String:
        return QVariant(string(slot));
    case SlotKind::Date:
        return QVariant(QDateTime::fromMSecsSinceEpoch(dateMSecs(slot), Qt::UTC));
    case SlotKind::Binary:
        return QVariant(binary(slot));
    case SlotKind::Uuid:
        return QVariant(uuid(slot));
    case SlotKind::ObjectId:
        return QVariant::fromValue(objectID(slot));
    }
    return QVariant();
}


// Converts the value to the slot's kind and marks the slot present last. Input that stands for nil
// leaves early through setNil, so the presence bit is never set for it. The object needs a block,
// and the slot is not checked against the range.
void SlotValues::set(int slot, const QVariant &value)
{
    if (!value.isValid()) {
        setNil(slot);
        return;
    }
    switch (kind(slot)) {
    case SlotKind::Integer:
        *at<qint64>(slot) = value.toLongLong();
        break;
    case SlotKind::Float:
        *at<float>(slot) = value.toFloat();
        break;
    case SlotKind::Double:
        *at<double>(slot) = value.toDouble();
        break;
    case SlotKind::Boolean:
        *at<bool>(slot) = value.toBool();
        break;
    case SlotKind::String:
        if (const QString *text = canonical<QString>(value))
            *at<QString>(slot) = *text;
        else
            *at<QString>(slot) = value.toString();
        break;
    case SlotKind::Date: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid()) {
            setNil(slot);
            return;
        }
        *at<qint64>(slot) = dateTime.toMSecsSinceEpoch();
        break;
    }
    case SlotKind::Binary:
        *at<QByteArray>(slot) = value.toByteArray();
        break;
    case SlotKind::Uuid: {
        const QUuid uuid = value.toUuid();
        if (uuid.isNull()) {
            setNil(slot);
            return;
        }
        *at<QUuid>(slot) = uuid;
        break;
    }
    case SlotKind::ObjectId:
        // Returns at once because setObjectID sets the presence bit itself, and clears it for an
        // invalid ID; the common markPresent below would make that slot non-nil again.
        setObjectID(slot, value.value<ObjectID>());
        return;
    }
    markPresent(slot, true);
}

// Only store and key are kept. objectID() puts the layout's destination back as the entity, so an
// ID of another entity would come back as a different one; the assertion catches that in debug
// builds.
void SlotValues::setObjectID(int slot, const ObjectID &id)
{
    Q_ASSERT(!id.isValid() || id.entity() == layout()->destination(slot));
    *at<detail::StoredObjectID>(slot) = id.isValid() ? detail::StoredObjectID{id.m_store, id.m_key} : detail::StoredObjectID{nullptr, 0};
    markPresent(slot, id.isValid());
}

// Managed values are replaced by null ones before the bit is cleared, because release and the copy
// constructor skip slots without a bit and a string left there would leak. Numbers, dates and
// UUIDs keep their old bytes, which own nothing and are not to be read while the slot is nil.
void SlotValues::setNil(int slot)
{
    if (isNil(slot))
        return;  // a nil slot already holds the null value
    switch (kind(slot)) {
    case SlotKind::String:
        *at<QString>(slot) = QString();
        break;
    case SlotKind::Binary:
        *at<QByteArray>(slot) = QByteArray();
        break;
    case SlotKind::ObjectId:
        *at<detail::StoredObjectID>(slot) = detail::StoredObjectID{nullptr, 0};
        break;
    default:
        break;
    }
    markPresent(slot, false);
}

// Copies without going through QVariant. The kind is taken from this object's layout, so the slot
// must be of the same kind in both.
void SlotValues::copySlot(int slot, const SlotValues &from)
{
    if (from.isNil(slot)) {
        setNil(slot);
        return;
    }
    switch (kind(slot)) {
    // Copied, then moved in: Qt's copy assignment is out of line, and ThreadSanitizer, not seeing its
    // reference counting, takes the release of text shared with another thread's objects for a race.
    case SlotKind::String:
        *at<QString>(slot) = QString(from.string(slot));
        break;
    case SlotKind::Binary:
        *at<QByteArray>(slot) = QByteArray(from.binary(slot));
        break;
    case SlotKind::ObjectId:
        setObjectID(slot, from.objectID(slot));
        return;
    case SlotKind::Uuid:
        *at<QUuid>(slot) = from.uuid(slot);
        break;
    case SlotKind::Float:
        *at<float>(slot) = from.floatValue(slot);
        break;
    case SlotKind::Boolean:
        *at<bool>(slot) = from.boolean(slot);
        break;
    default:
        *at<qint64>(slot) = *from.at<qint64>(slot);  // Integer, Double and Date share the 8-byte form
        break;
    }
    markPresent(slot, true);
}

bool SlotValues::slotEquals(int slot, const SlotValues &other) const
{
    // Two nils are equal, and nil differs from every value, including 0 and the empty string.
    if (isNil(slot) || other.isNil(slot))
        return isNil(slot) == other.isNil(slot);
    switch (kind(slot)) {
    case SlotKind::Integer:
    case SlotKind::Date:
        return integer(slot) == other.integer(slot);
    case SlotKind::Float:
        return floatValue(slot) == other.floatValue(slot);
    case SlotKind::Double:
        return doubleValue(slot) == other.doubleValue(slot);
    case SlotKind::Boolean:
        return boolean(slot) == other.boolean(slot);
    case SlotKind::String:
        return string(slot) == other.string(slot);
    case SlotKind::Binary:
        return binary(slot) == other.binary(slot);
    case SlotKind::Uuid:
        return uuid(slot) == other.uuid(slot);
    case SlotKind::ObjectId:
        return objectID(slot) == other.objectID(slot);
    }
    return false;
}

// The frequent kinds compare in place when the variant holds their exact type. Everything else
// falls through to the end, where the slot is turned into a QVariant and Qt compares the two.
bool SlotValues::slotEquals(int slot, const QVariant &value) const
{
    if (isNil(slot) || !value.isValid())
        return isNil(slot) == !value.isValid();
    switch (kind(slot)) {
    case SlotKind::Integer:
        if (const qint64 *number = canonical<qint64>(value))
            return integer(slot) == *number;
        break;
    case SlotKind::Double:
        if (const double *number = canonical<double>(value))
            return doubleValue(slot) == *number;
        break;
    case SlotKind::String:
        if (const QString *text = canonical<QString>(value))
            return string(slot) == *text;
        break;
    case SlotKind::ObjectId:
        if (const ObjectID *id = canonical<ObjectID>(value))
            return objectID(slot) == *id;
        break;
    default:
        break;
    }
    return this->value(slot) == value;
}

// Compares slot counts, not layouts, so it has a meaning only for blocks of the same entity. Two
// objects without slots are equal, whether or not they have a block.
bool operator==(const SlotValues &a, const SlotValues &b)
{
    if (a.size() != b.size())
        return false;
    for (int slot = 0; slot < static_cast<int>(a.size()); ++slot) {
        if (!a.slotEquals(slot, b))
            return false;
    }
    return true;
}

}  // namespace store
