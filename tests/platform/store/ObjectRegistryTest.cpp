/*
 * Checks a registry that maps object IDs to live objects: inserting, finding, removing, moving to
 * a new ID, visiting and clearing. The tests drive one registry through small fixture helpers that
 * turn a lookup into a plain object pointer, or null when the ID is unknown. The numbers are
 * chosen to reach both places an entry can live, a run of rising numbers and a hash for those
 * arriving out of order, and to show that moving or removing entries leaves the others where they
 * can be found.
 */
#include "platform/store/ManagedObject.h"
#include "platform/store/Model.h"
#include "platform/store/ObjectRegistry.h"

#include <gtest/gtest.h>

#include <set>

using namespace store;

namespace {

// Each test gets a fresh fixture, so no registration carries over from one test to the next. The
// entity pointers come from the model, which the fixture keeps alive beside them for as long as
// IDs are built from them.
class ObjectRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModelBuilder builder;
        // Both entities have the same single attribute, so tests that tell them apart depend on
        // the entity in the ID and on nothing else.
        builder.entity(QStringLiteral("A")).attribute(QStringLiteral("name"), AttributeType::String);
        builder.entity(QStringLiteral("B")).attribute(QStringLiteral("name"), AttributeType::String);
        model = builder.build().value();
        a = model->entity(QStringLiteral("A"));
        b = model->entity(QStringLiteral("B"));
    }

    // Registers a new object under the ID and keeps it alive for the test.
    ManagedObject *add(const ObjectID &id)
    {
        // The vector's shared_ptr owns the object. Growing the vector moves the pointers, not the
        // objects, so raw addresses returned by earlier calls stay valid for comparison.
        objects.push_back(std::make_shared<ManagedObject>());
        registry.insert(id, ObjectRegistry::Registration{objects.back().get(), objects.back()});
        return objects.back().get();
    }
    ManagedObject *found(const ObjectID &id) const
    {
        const auto *registration = registry.find(id);
        return registration ? registration->object : nullptr;
    }
    std::set<ManagedObject *> visited() const
    {
        // A set would silently swallow a repeated visit, so the result of each insert is checked
        // instead of relying on the final size.
        std::set<ManagedObject *> result;
        registry.forEach([&result](const ObjectRegistry::Registration &registration) {
            EXPECT_TRUE(result.insert(registration.object).second) << "visited twice";
        });
        return result;
    }

    std::shared_ptr<const Model> model;
    const EntityDescription *a = nullptr;
    const EntityDescription *b = nullptr;
    ObjectRegistry registry;
    std::vector<std::shared_ptr<ManagedObject>> objects;
};

TEST_F(ObjectRegistryTest, FindsTemporaryIdsInAnyOrderAndTellsEntitiesApart)
{
    // Increasing numbers are appended, a lower one is hashed; both are found.
    ManagedObject *first = add(ObjectID::temporary(a, 10));
    ManagedObject *second = add(ObjectID::temporary(a, 20));
    ManagedObject *late = add(ObjectID::temporary(b, 15));
    ManagedObject *stored = add(ObjectID::permanent(a, nullptr, 7));
    EXPECT_EQ(found(ObjectID::temporary(a, 10)), first);
    EXPECT_EQ(found(ObjectID::temporary(a, 20)), second);
    EXPECT_EQ(found(ObjectID::temporary(b, 15)), late);
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 7)), stored);
    EXPECT_EQ(found(ObjectID::temporary(b, 10)), nullptr) << "same number, other entity";
    // 11 lies between the registered 10 and 20: being inside the range of known numbers isn't
    // enough for a match.
    EXPECT_EQ(found(ObjectID::temporary(a, 11)), nullptr);
    EXPECT_EQ(registry.size(), 4);
    EXPECT_EQ(visited(), (std::set<ManagedObject *>{first, second, late, stored}));
}

TEST_F(ObjectRegistryTest, FindsPermanentIdsOfInterleavedEntitiesInAnyOrder)
{
    // Rows of two entities interleaved, each in key order, then some in falling order: all are found,
    // and equal keys of different entities are different objects.
    std::vector<std::pair<ObjectID, ManagedObject *>> added;
    for (int key = 1; key <= 100; ++key) {
        for (const EntityDescription *entity : {a, b}) {
            const ObjectID id = ObjectID::permanent(entity, nullptr, key);
            added.emplace_back(id, add(id));
        }
    }
    // 500 is above the 100 reached so far, but 499 down to 401 each arrive below a number already
    // registered. With the 200 from the first loop that makes 300 registrations.
    for (int key = 500; key > 400; --key) {
        const ObjectID id = ObjectID::permanent(a, nullptr, key);
        added.emplace_back(id, add(id));
    }
    for (const auto &[id, object] : added)
        ASSERT_EQ(found(id), object) << qPrintable(id.toString());
    // 300 falls in the gap between 100 and 401, so it is inside the overall range of keys without
    // ever having been added.
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 300)), nullptr);
    EXPECT_EQ(registry.size(), qsizetype(added.size()));
    EXPECT_EQ(visited().size(), added.size());
}

TEST_F(ObjectRegistryTest, NumbersOutsideARunsEndsAreLookedUpInTheHash)
{
    // 10 and 20 make the run; 5 arrives late (hashed, below the run), 30 above it is appended.
    ManagedObject *ten = add(ObjectID::permanent(a, nullptr, 10));
    ManagedObject *twenty = add(ObjectID::permanent(a, nullptr, 20));
    ManagedObject *five = add(ObjectID::permanent(a, nullptr, 5));
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 5)), five);
    // One miss for each position: 4 is below the hashed 5, 15 is between the run's 10 and 20, and
    // 21 is just past its end.
    for (const int missing : {4, 15, 21})
        EXPECT_EQ(found(ObjectID::permanent(a, nullptr, missing)), nullptr) << missing;
    ManagedObject *thirty = add(ObjectID::permanent(a, nullptr, 30));
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 30)), thirty);
    // Removing the run's ends leaves the middle and the hashed one where they are.
    registry.remove(ObjectID::permanent(a, nullptr, 10), ten);
    registry.remove(ObjectID::permanent(a, nullptr, 30), thirty);
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 10)), nullptr);
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 20)), twenty);
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 5)), five);
    EXPECT_EQ(registry.size(), 2);
}

TEST_F(ObjectRegistryTest, RemovingTakesOnlyTheNamedObjectsRegistration)
{
    const ObjectID appended = ObjectID::temporary(a, 1);
    const ObjectID hashed = ObjectID::permanent(a, nullptr, 1);
    ManagedObject *appendedObject = add(appended);
    ManagedObject *hashedObject = add(hashed);
    // Never registered, so its address matches no entry. The two removals below name a known ID
    // with the wrong object and must change nothing; otherwise the late removal of an old object
    // could drop a newer one that has taken over its ID.
    ManagedObject other;
    registry.remove(appended, &other);
    registry.remove(hashed, &other);
    EXPECT_EQ(found(appended), appendedObject);
    EXPECT_EQ(found(hashed), hashedObject);
    registry.remove(appended, appendedObject);
    registry.remove(hashed, hashedObject);
    EXPECT_EQ(found(appended), nullptr);
    EXPECT_EQ(found(hashed), nullptr);
    EXPECT_EQ(registry.size(), 0);
}

TEST_F(ObjectRegistryTest, RegisteringAnIdAgainReplacesTheEarlierObject)
{
    const ObjectID id = ObjectID::temporary(a, 5);
    add(id);
    add(ObjectID::temporary(a, 9));
    // The first object is still owned by the fixture, so the replacement is sure to have another
    // address and the lookup shows which of them is registered. Three inserts leave two IDs, 5 and
    // 9.
    ManagedObject *replacement = add(id);
    EXPECT_EQ(found(id), replacement);
    EXPECT_EQ(registry.size(), 2);
    registry.remove(id, replacement);
    EXPECT_EQ(found(id), nullptr) << "no older registration shows through";
}

TEST_F(ObjectRegistryTest, SavingManyObjectsMovesEachToItsPermanentId)
{
    constexpr int kCount = 1000;
    std::vector<ManagedObject *> inserted;
    for (int i = 1; i <= kCount; ++i)
        inserted.push_back(add(ObjectID::temporary(a, i)));
    // Half of them first, so the array compacts while the others must still be found.
    for (int i = 1; i <= kCount; i += 2)
        registry.rekey(ObjectID::temporary(a, i), ObjectID::permanent(a, nullptr, i));
    for (int i = 1; i <= kCount; ++i) {
        // Odd numbers have moved and even ones have not: 3 is expected under permanent key 3,
        // while 4 is still under temporary number 4. Numbers start at 1 and the vector at 0, hence
        // the i - 1.
        const ObjectID expected = i % 2 ? ObjectID::permanent(a, nullptr, i) : ObjectID::temporary(a, i);
        ASSERT_EQ(found(expected), inserted[i - 1]) << i;
    }
    for (int i = 2; i <= kCount; i += 2)
        registry.rekey(ObjectID::temporary(a, i), ObjectID::permanent(a, nullptr, i));
    for (int i = 1; i <= kCount; ++i) {
        ASSERT_EQ(found(ObjectID::permanent(a, nullptr, i)), inserted[i - 1]) << i;
        ASSERT_EQ(found(ObjectID::temporary(a, i)), nullptr) << i;
    }
    EXPECT_EQ(registry.size(), kCount);
    EXPECT_EQ(visited().size(), size_t(kCount));
    // Temporary number 1 was moved away in the first pass, so nothing is left under it and no
    // entry may appear at 5000.
    registry.rekey(ObjectID::temporary(a, 1), ObjectID::permanent(a, nullptr, 5000));
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 5000)), nullptr) << "an unknown ID moves nothing";
    // New inserts after a save start a new run of numbers.
    ManagedObject *next = add(ObjectID::temporary(a, kCount + 1));
    EXPECT_EQ(found(ObjectID::temporary(a, kCount + 1)), next);
    registry.clear();
    EXPECT_EQ(registry.size(), 0);
    EXPECT_EQ(found(ObjectID::permanent(a, nullptr, 1)), nullptr);
}

}  // namespace
