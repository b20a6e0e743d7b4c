#pragma once

#include "platform/store/ObjectID.h"
#include "platform/store/SlotMask.h"
#include "platform/store/SlotValues.h"
#include "platform/store/StoreError.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace store {

class ContextAnchor;
class EntityDescription;
class ManagedObjectContext;
class PersistentStore;
struct AttributeDescription;
struct RelationshipDescription;

namespace detail {
// Per accessor and thread: the slot of a key in the entity last seen, so that typed accessors do not
// look names up on every call.
struct SlotCache {
    const EntityDescription *entity = nullptr;
    int slot = -1;
};
}  // namespace detail

// An object of an entity, held by one context. Values are read and written on the context's queue
// only (inside perform / performAndWait for private-queue contexts, on the main thread for main-queue
// contexts). Objects are shared: the context keeps changed objects alive until they are saved or rolled
// back, and forgets unchanged ones when the last reference goes.
//
// Typed subclasses declare accessors with the macros at the end of this file:
//
//   class Note : public store::ManagedObject {
//   public:
//       STORE_ENTITY(Note)
//       STORE_ATTRIBUTE(QString, recordName, setRecordName)
//       STORE_TO_ONE(Folder, parent, setParent)
//   };
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    // Where the object stands in its context's change tracking.
    enum class State : quint8 { Unchanged, Inserted, Updated, Deleted };

    ManagedObject();
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    const EntityDescription *entity() const { return m_d.entity(); }
    ObjectID objectID() const { return m_d.id; }
    // Null once the object was deleted and saved, merged away, or its context was reset.
    ManagedObjectContext *managedObjectContext() const;

    bool isInserted() const { return m_d.state == State::Inserted; }
    bool isUpdated() const { return m_d.state == State::Updated; }
    // True from the deletion until the context forgets the object; a deleted object stays readable.
    bool isDeleted() const { return m_d.state == State::Deleted || m_d.deletedAndGone; }
    bool hasChanges() const { return m_d.state != State::Unchanged; }

    // Attribute values (canonical types, see AttributeValue.h); a to-one relationship gives the related
    // object's ObjectID; a to-many relationship gives a QVariantList of ObjectIDs. Unknown keys give an
    // invalid QVariant.
    QVariant value(const QString &key) const;
    // Sets an attribute (checked against its type) or a to-one relationship (ObjectID, ManagedObject
    // pointer in a QVariant is not accepted: use setRelated). Errors for unknown keys and wrong types.
    Result<void> setValue(const QString &key, const QVariant &value);

    std::shared_ptr<ManagedObject> related(const QString &toOneKey) const;
    Result<void> setRelated(const QString &toOneKey, const std::shared_ptr<ManagedObject> &object);
    QList<std::shared_ptr<ManagedObject>> relatedObjects(const QString &toManyKey) const;
    QList<ObjectID> relatedObjectIDs(const QString &toManyKey) const;
    Result<void> addRelated(const QString &toManyKey, const std::shared_ptr<ManagedObject> &object);
    Result<void> removeRelated(const QString &toManyKey, const std::shared_ptr<ManagedObject> &object);

    // Keys and new values changed since the object was fetched or last saved (for an inserted object,
    // every property that has a value).
    QVariantMap changedValues() const;
    QStringList changedKeys() const;
    // The values as last fetched or saved, for the keys (all properties when empty). Empty for an
    // inserted object.
    QVariantMap committedValuesForKeys(const QStringList &keys = {}) const;

    // ---- Internal to the store ----
    // A loaded to-many relationship: the IDs of its members.
    struct ToManySet {
        bool loaded = false;
        QSet<ObjectID> ids;
    };
    // Allocated on the first change of a fetched object.
    struct ChangeRecord {
        SlotValues committed;
        std::vector<bool> changedSlots;   // value slots set since the last save
        std::vector<bool> changedToMany;  // to-many slots changed since the last save
    };
    // What few objects need, allocated on first use and let go when none of it is left: most objects of a
    // large fetch never change, load no to-many set and are assigned to no store.
    struct Extras {
        std::unique_ptr<ChangeRecord> change;
        std::vector<ToManySet> toMany;            // one per to-many relationship once one is loaded, else empty
        PersistentStore *assignedStore = nullptr;  // the store an unsaved object was assigned to
    };
    // The store's bookkeeping of the object. Reached only by the context side, through the key that
    // ManagedObject_p.h alone can make. Kept small: a large fetch holds one per row.
    struct Internals {
        // The context that registered the object, while the object is in it (ContextAnchor_p.h): null
        // before it is registered and once it is detached (deleted and saved, merged away, its context
        // reset or gone). The last reference to an object may go on any thread, also while its context
        // is being destroyed on another; the destructor only unregisters from a context it can still lock.
        ContextAnchor *anchor = nullptr;
        ObjectID id;
        SlotValues values;
        std::unique_ptr<Extras> extras;
        qint64 version = 0;
        // Slots that allow external storage and were not read yet (nil in `values` until loaded).
        SlotMask unloadedSlots{};
        int changeIndex = -1;  // position in the context's list for `state`
        State state = State::Unchanged;
        bool deletedAndGone = false;
        // The committed values (`values` while unchanged, `change->committed` once changed) are, in their
        // stored slots, the row of `version` as the store held it (RowValues::isStoredRow). False whenever
        // that is not certain, such as values taken from a context's unsaved changes or left by a save
        // into the parent. Lets a child's save hand its values to its parent instead of the parent
        // reading the row again (ParentReadAhead_p.h).
        bool committedIsStoredRow = false;

        const EntityDescription *entity() const { return id.entity(); }
        // Defined in ManagedObject_p.h.
        ManagedObjectContext *context() const;
        // Registered in the context of `anchor` / leaving it.
        void enterContext(ContextAnchor &anchor);
        void leaveContext();
        // Since the first change after a fetch or save; null while unchanged.
        ChangeRecord *change() const { return extras ? extras->change.get() : nullptr; }
        void setChange(std::unique_ptr<ChangeRecord> record);
        void dropChange();
        // The loaded to-many sets, or null while none is loaded.
        std::vector<ToManySet> *toMany() const { return extras && !extras->toMany.empty() ? &extras->toMany : nullptr; }
        // The to-many sets, made (none loaded) when there are none yet.
        std::vector<ToManySet> &makeToMany(size_t count);
        void dropToMany();
        PersistentStore *assignedStore() const { return extras ? extras->assignedStore : nullptr; }
        void setAssignedStore(PersistentStore *store);

    private:
        Extras &makeExtras();
        void dropExtrasIfUnused();
    };
    class InternalKey {
        friend struct ObjectInternalsAccess;
        InternalKey() = default;
    };
    Internals &internals(InternalKey) { return m_d; }
    const Internals &internals(InternalKey) const { return m_d; }

protected:
    QVariant slotValue(int slot) const;
    // The value of a slot as `T`, nil as nothing: read straight from the slot where `T` is the type the
    // slot holds, otherwise converted from slotValue. Typed accessors read every value through it.
    template <typename T>
    std::optional<T> optionalSlotValue(int slot) const;
    void setSlotValue(int slot, const QVariant &value);
    std::shared_ptr<ManagedObject> relatedAtSlot(int slot) const;
    void setRelatedAtSlot(int slot, const std::shared_ptr<ManagedObject> &object);
    QList<std::shared_ptr<ManagedObject>> relatedObjectsAtSlot(int toManySlot) const;
    int slotForKey(const char *key, detail::SlotCache &cache) const;
    int toManySlotForKey(const char *key, detail::SlotCache &cache) const;

private:
    // Reads the values an object fetch left out, when `slot` (or, with -1, any slot) is one of them.
    void loadUnloaded(int slot) const;

    Internals m_d;
};

template <typename T>
std::optional<T> ManagedObject::optionalSlotValue(int slot) const
{
    loadUnloaded(slot);
    const SlotValues &values = m_d.values;
    if (slot < 0 || size_t(slot) >= values.size() || values.isNil(slot))
        return std::nullopt;
    const SlotKind kind = values.kind(slot);
    if constexpr (std::is_same_v<T, float>) {
        if (kind == SlotKind::Float)
            return values.floatValue(slot);
    } else if constexpr (std::is_same_v<T, double>) {
        if (kind == SlotKind::Double)
            return values.doubleValue(slot);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (kind == SlotKind::Boolean)
            return values.boolean(slot);
    } else if constexpr (std::is_same_v<T, qint64>) {
        if (kind == SlotKind::Integer)
            return values.integer(slot);
    } else if constexpr (std::is_same_v<T, QString>) {
        if (kind == SlotKind::String)
            return values.string(slot);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        if (kind == SlotKind::Binary)
            return values.binary(slot);
    }
    return values.value(slot).template value<T>();
}

}  // namespace store

// The entity name a typed class stands for; FetchRequest<T> and insertNewObject<T> use it.
#define STORE_ENTITY(Name)                                                                                     \
    static QString entityName() { return QStringLiteral(#Name); }

// An attribute read as `Type` (nil reads as Type()) and written from `Type`.
#define STORE_ATTRIBUTE(Type, getter, setter)                                                                  \
    Type getter() const                                                                                        \
    {                                                                                                          \
        static thread_local ::store::detail::SlotCache cache;                                                  \
        return optionalSlotValue<Type>(slotForKey(#getter, cache)).value_or(Type());                          \
    }                                                                                                          \
    void setter(const Type &value)                                                                             \
    {                                                                                                          \
        static thread_local ::store::detail::SlotCache cache;                                                  \
        setSlotValue(slotForKey(#getter, cache), QVariant::fromValue(value));                                 \
    }

// An attribute that may be nil, read and written as std::optional<Type>.
#define STORE_OPTIONAL_ATTRIBUTE(Type, getter, setter)                                                         \
    std::optional<Type> getter() const                                                                         \
    {                                                                                                          \
        static thread_local ::store::detail::SlotCache cache;                                                  \
        return optionalSlotValue<Type>(slotForKey(#getter, cache));                                            \
    }                                                                                                          \
    void setter(const std::optional<Type> &value)                                                              \
    {                                                                                                          \
        static thread_local ::store::detail::SlotCache cache;                                                  \
        setSlotValue(slotForKey(#getter, cache), value ? QVariant::fromValue(*value) : QVariant());           \
    }

// A to-one relationship to objects of class `Type` (resolved when called, so Type may be incomplete here).
#define STORE_TO_ONE(Type, getter, setter)                                                                     \
    template <typename T = Type>                                                                               \
    std::shared_ptr<T> getter() const                                                                          \
    {                                                                                                          \
        static thread_local ::store::detail::SlotCache cache;                                                  \
        return std::dynamic_pointer_cast<T>(relatedAtSlot(slotForKey(#getter, cache)));                       \
    }                                                                                                          \
    template <typename T = Type>                                                                               \
    void setter(const std::shared_ptr<T> &object)                                                              \
    {                                                                                                          \
        static thread_local ::store::detail::SlotCache cache;                                                  \
        setRelatedAtSlot(slotForKey(#getter, cache), object);                                                  \
    }

// A to-many relationship to objects of class `Type`, in no particular order.
#define STORE_TO_MANY(Type, getter)                                                                            \
    template <typename T = Type>                                                                               \
    QList<std::shared_ptr<T>> getter() const                                                                   \
    {                                                                                                          \
        static thread_local ::store::detail::SlotCache cache;                                                  \
        QList<std::shared_ptr<T>> result;                                                                      \
        for (const auto &object : relatedObjectsAtSlot(toManySlotForKey(#getter, cache))) {                    \
            if (auto typed = std::dynamic_pointer_cast<T>(object))                                             \
                result.append(std::move(typed));                                                               \
        }                                                                                                      \
        return result;                                                                                         \
    }
