/*
 * Checks that a block of slot values gives back what was put into it: each kind of attribute, nil,
 * defaults and to-one IDs, also after copying, moving and copying single slots. One table of cases
 * feeds both the model and the tests, so the position of a case in the table is also its slot
 * number, and the to-one relationship follows in the slot after the last case. Values are made
 * canonical before they are set from the table. The ID tests run on the store fixture, because an
 * ID also reports the store it belongs to.
 */
#include "TestModel.h"

#include "platform/store/AttributeValue.h"
#include "platform/store/Model.h"
#include "platform/store/SlotValues.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using namespace store;

namespace {

// The name only labels failures; the type declares the attribute and also steers how the value is
// made canonical.
struct KindCase {
    const char *name;
    AttributeType type;
    QVariant value;   // as set; canonicalised first, as the store does
};

// The order matters: tests below address the string as slot 6 and the bytes as slot 9, so a case
// inserted before them shifts those numbers. The UUID is new on each call, so a test must keep one
// result and compare against that.
std::vector<KindCase> kindCases()
{
    // Edge values where there are some: the least 16-bit and 64-bit integers, a sum that is not
    // exactly 0.3, a date before the epoch with an offset of an hour, and bytes that start with
    // NUL, whose length is given because a C string would end there.
    return {
        {"int16", AttributeType::Integer16, QVariant::fromValue<qint16>(-32768)},
        {"int32", AttributeType::Integer32, 2'000'000'000},
        {"int64", AttributeType::Integer64, QVariant::fromValue<qint64>(std::numeric_limits<qint64>::min())},
        {"float", AttributeType::Float, 0.1f},
        {"double", AttributeType::Double, 0.1 + 0.2},
        {"bool", AttributeType::Boolean, true},
        {"string", AttributeType::String, QStringLiteral("ünïcödé 🖋")},
        {"empty string", AttributeType::String, QString(QLatin1String(""))},
        {"date", AttributeType::Date, QDateTime::fromMSecsSinceEpoch(-1'234'567, QTimeZone(3600))},
        {"binary", AttributeType::Binary, QByteArray("\x00\x01\xff", 3)},
        {"uuid", AttributeType::Uuid, QUuid::createUuid()},
    };
}

// One entity with one attribute per case, then a to-one relationship to itself.
std::shared_ptr<const Model> kindsModel()
{
    ModelBuilder builder;
    auto &entity = builder.entity(QStringLiteral("Thing"));
    int index = 0;
    // Names run from a0 to a10 in the order of the table. This is a separate call of kindCases(),
    // of which only the types are used.
    for (const KindCase &each : kindCases())
        entity.attribute(QStringLiteral("a%1").arg(index++), each.type);
    // Declared last, so that it takes slot 11, right after the eleven attributes.
    entity.toOne(QStringLiteral("other"), QStringLiteral("Thing"));
    return builder.build().value();
}

TEST(SlotValuesTest, EveryKindReadsBackAsItsCanonicalValueAndType)
{
    // The shared pointer stays in scope for the whole test, since the entity below is a plain
    // pointer that keeps nothing alive.
    const auto model = kindsModel();
    const EntityDescription *entity = model->entity(QStringLiteral("Thing"));
    SlotValues values = entity->emptyValues();
    const auto cases = kindCases();
    for (int slot = 0; slot < static_cast<int>(cases.size()); ++slot) {
        SCOPED_TRACE(cases[slot].name);
        const QVariant canonical = canonicalAttributeValue(cases[slot].type, cases[slot].value).value();
        EXPECT_TRUE(values.isNil(slot));
        EXPECT_FALSE(values.value(slot).isValid());
        values.set(slot, canonical);
        EXPECT_FALSE(values.isNil(slot));
        // The type is compared on its own because QVariant equality converts between numeric
        // types: an int 7 equals a qint64 7, so the next check alone would miss a changed type.
        EXPECT_EQ(values.value(slot).metaType(), canonical.metaType());
        EXPECT_EQ(values.value(slot), canonical);
        EXPECT_TRUE(values.slotEquals(slot, canonical));
        values.setNil(slot);
        EXPECT_TRUE(values.isNil(slot));
        EXPECT_FALSE(values.slotEquals(slot, canonical));
        // An invalid QVariant stands for nil in comparisons, as it does when a nil slot is read.
        EXPECT_TRUE(values.slotEquals(slot, QVariant()));
    }
    const int relationshipSlot = static_cast<int>(cases.size());
    const ObjectID id = ObjectID::temporary(entity, 42);
    values.set(relationshipSlot, QVariant::fromValue(id));
    EXPECT_EQ(values.objectID(relationshipSlot), id);
    EXPECT_EQ(values.value(relationshipSlot).value<ObjectID>(), id);
    values.setObjectID(relationshipSlot, ObjectID());
    EXPECT_TRUE(values.isNil(relationshipSlot)) << "an invalid ID is nil";
}

TEST(SlotValuesTest, CopiesAreIndependentAndCompareBySlot)
{
    const auto model = kindsModel();
    const EntityDescription *entity = model->entity(QStringLiteral("Thing"));
    const auto cases = kindCases();
    SlotValues original = entity->emptyValues();
    for (int slot = 0; slot < static_cast<int>(cases.size()); ++slot)
        original.set(slot, canonicalAttributeValue(cases[slot].type, cases[slot].value).value());

    SlotValues copy = original;
    EXPECT_EQ(copy, original);
    const int stringSlot = 6;
    const int binarySlot = 9;
    // Changes the source after the copy was made, one slot to another value and one to nil; the
    // copy must still hold the old text and bytes.
    original.set(stringSlot, QStringLiteral("changed"));
    original.setNil(binarySlot);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy.value(stringSlot), QVariant(QStringLiteral("ünïcödé 🖋")));
    EXPECT_EQ(copy.value(binarySlot), QVariant(QByteArray("\x00\x01\xff", 3)));
    EXPECT_FALSE(copy.slotEquals(stringSlot, original));
    EXPECT_TRUE(copy.slotEquals(0, original));

    // These are the two slots that differ, and one of them is nil in the source. Copying must
    // carry the nil over as well, or the blocks would not be equal again.
    copy.copySlot(stringSlot, original);
    copy.copySlot(binarySlot, original);
    EXPECT_EQ(copy, original);

    SlotValues moved = std::move(copy);
    EXPECT_EQ(moved, original);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from block is empty
    // A block that was moved from can still be assigned to and is then a full copy.
    copy = moved;
    EXPECT_EQ(copy, moved);
}

// A copy holds its own references to the text and bytes it took, and a slot cleared before the copy
// is nil in it and takes a new value like any other.
TEST(SlotValuesTest, CopiesOutliveTheirSourceAndClearedSlotsStayNil)
{
    const auto model = kindsModel();
    const EntityDescription *entity = model->entity(QStringLiteral("Thing"));
    const int stringSlot = 6;
    const int emptyStringSlot = 7;
    const int binarySlot = 9;
    // Held on the heap so that it can be destroyed in the middle of the test, while its copies are
    // still in use.
    auto original = std::make_unique<SlotValues>(entity->emptyValues());
    // The text is built at run time on purpose: the data of a bare literal is static and would
    // outlive the source even if a copy held no reference to it.
    original->set(stringSlot, QString(QStringLiteral("held %1")).arg(42));
    original->set(emptyStringSlot, QStringLiteral("gone soon"));
    original->setNil(emptyStringSlot);
    original->set(binarySlot, QByteArray(64, 'b'));
    SlotValues copy = *original;
    // Starts as a block of its own, so that assignment over existing slots is tested beside copy
    // construction.
    SlotValues assigned = entity->emptyValues();
    assigned = *original;
    original.reset();
    for (const SlotValues *values : {&copy, &assigned}) {
        EXPECT_EQ(values->value(stringSlot), QVariant(QStringLiteral("held 42")));
        EXPECT_EQ(values->value(binarySlot), QVariant(QByteArray(64, 'b')));
        EXPECT_TRUE(values->isNil(emptyStringSlot));
    }
    copy.set(emptyStringSlot, QStringLiteral("again"));
    EXPECT_EQ(copy.value(emptyStringSlot), QVariant(QStringLiteral("again")));
    EXPECT_TRUE(assigned.isNil(emptyStringSlot)) << "copies do not share slots";
}

// Seventy slots need more than 64 presence bits. Slots 63 and 64 lie on either side of that
// boundary, and 0 and 69 are the two ends.
TEST(SlotValuesTest, SlotsBeyondTheFirstPresenceWordKeepTheirOwnNilState)
{
    ModelBuilder builder;
    auto &entity = builder.entity(QStringLiteral("Wide"));
    for (int i = 0; i < 70; ++i)
        entity.attribute(QStringLiteral("n%1").arg(i), i % 2 ? AttributeType::String : AttributeType::Integer64);
    const auto model = builder.build().value();
    SlotValues values = model->entity(QStringLiteral("Wide"))->emptyValues();
    // Even slots are integers and odd ones strings, so 0 and 64 take numbers while 63 and 69 take
    // text.
    for (int slot : {0, 63, 64, 69})
        values.set(slot, slot % 2 ? QVariant(QStringLiteral("s%1").arg(slot)) : QVariant::fromValue<qint64>(slot));
    // Looks at the unset slots too: if 69 were counted modulo 64, slot 5 would wrongly read as
    // set.
    for (int slot = 0; slot < 70; ++slot) {
        const bool set = slot == 0 || slot == 63 || slot == 64 || slot == 69;
        EXPECT_EQ(values.isNil(slot), !set) << slot;
    }
    EXPECT_EQ(values.value(63), QVariant(QStringLiteral("s63")));
    EXPECT_EQ(values.value(64), QVariant::fromValue<qint64>(64));
    values.setNil(64);
    EXPECT_TRUE(values.isNil(64));
    EXPECT_FALSE(values.isNil(63));
    EXPECT_FALSE(values.isNil(69));
}

TEST(SlotValuesTest, NewValuesStartFromTheAttributeDefaults)
{
    ModelBuilder builder;
    builder.entity(QStringLiteral("Defaults"))
        .attribute(QStringLiteral("count"), AttributeType::Integer32).defaultValue(7)
        .attribute(QStringLiteral("title"), AttributeType::String).defaultValue(QStringLiteral("Untitled"))
        .attribute(QStringLiteral("none"), AttributeType::Double);
    const auto model = builder.build().value();
    // Slots follow the order of declaration: count, title, none. The last has no default and so
    // starts as nil.
    const SlotValues &defaults = model->entity(QStringLiteral("Defaults"))->defaultValues();
    EXPECT_EQ(defaults.value(0), QVariant::fromValue<qint64>(7));
    EXPECT_EQ(defaults.value(1), QVariant(QStringLiteral("Untitled")));
    EXPECT_TRUE(defaults.isNil(2));
}

// A to-one slot keeps its ID without the entity, which the slot's relationship names: each kind of ID
// reads back whole, with the destination's entity (not the owner's) and the store it reports, also
// through a copy, a copied slot and a QVariant.
class SlotValuesIDTest : public storetest::StoreTest {};

TEST_F(SlotValuesIDTest, AToOneSlotGivesBackTheIDItWasGivenStoreIncluded)
{
    const EntityDescription *note = model->entity(QStringLiteral("Note"));
    const EntityDescription *folder = model->entity(QStringLiteral("Folder"));
    // The relationship leads from a note to a folder, so an ID that came back with the owner's
    // entity would show.
    const int slot = note->relationship(QStringLiteral("parent"))->slot;
    struct Case {
        const char *name;
        ObjectID id;
    };
    // The two permanent IDs share the key 42 and differ only in their store, so a slot that kept
    // the key alone would fail on one of them.
    const Case cases[] = {
        {"temporary", ObjectID::temporary(folder, 7)},
        {"temporary, assigned to a store", ObjectID::temporary(folder, 8).assignedTo(shared)},
        {"permanent", ObjectID::permanent(folder, cloud, 42)},
        {"permanent, same key in another store", ObjectID::permanent(folder, shared, 42)},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        SlotValues values = note->emptyValues();
        values.setObjectID(slot, each.id);
        // The same ID now takes three more routes: copying the block, copying one slot, and
        // passing through a QVariant. Each result is read back below exactly like the original.
        SlotValues copied = values;
        SlotValues slotCopied = note->emptyValues();
        slotCopied.copySlot(slot, values);
        SlotValues fromVariant = note->emptyValues();
        fromVariant.set(slot, values.value(slot));
        for (const SlotValues *read : {&values, &copied, &slotCopied, &fromVariant}) {
            const ObjectID id = read->objectID(slot);
            EXPECT_EQ(id, each.id);
            EXPECT_EQ(id.entity(), folder);
            EXPECT_EQ(id.persistentStore(), each.id.persistentStore());
            EXPECT_EQ(id.isTemporaryID(), each.id.isTemporaryID());
            EXPECT_EQ(id.primaryKey(), each.id.primaryKey());
            EXPECT_EQ(id.temporaryId(), each.id.temporaryId());
            EXPECT_TRUE(read->slotEquals(slot, values));
            EXPECT_TRUE(read->slotEquals(slot, QVariant::fromValue(each.id)));
        }
        values.setObjectID(slot, ObjectID());
        EXPECT_TRUE(values.isNil(slot));
        EXPECT_FALSE(values.objectID(slot).isValid());
        // The copy made earlier still has the ID, so a nil slot and a filled one must compare as
        // different.
        EXPECT_FALSE(values.slotEquals(slot, copied));
    }

    // Equal as IDs are: a temporary number whatever store it reports, a key only in its own store.
    SlotValues a = note->emptyValues();
    SlotValues b = note->emptyValues();
    a.setObjectID(slot, ObjectID::temporary(folder, 9));
    b.setObjectID(slot, ObjectID::temporary(folder, 9).assignedTo(shared));
    EXPECT_TRUE(a.slotEquals(slot, b));
    a.setObjectID(slot, ObjectID::permanent(folder, cloud, 9));
    b.setObjectID(slot, ObjectID::permanent(folder, shared, 9));
    EXPECT_FALSE(a.slotEquals(slot, b));
    EXPECT_NE(a, b);
}

}  // namespace
