/*
 * Checks which store an object ends up in when it was given none, both after a save and before
 * one. The first test inserts objects by entity name, hangs some of them below a column of the
 * shared store, saves the writing context and reads the store back from each object's ID. The
 * second leaves its objects unsaved and tells the store they report apart from the configuration
 * they would be placed in. Both work on the context inside performAndWait.
 */
#include "ManagerFixture.h"

#include "persistence/entities/StorePlacement.h"
#include "platform/store/PersistentStore.h"

using namespace persistence;

namespace {

class PlacementTest : public ManagerFixture {};

// Objects saved without a store assignment land in their parent's store, else in the first
// configuration holding their entity.
TEST_F(PlacementTest, UnassignedObjectsLandWhereTheirParentOrTheirEntityBelongs)
{
    // TParagraph stands here twice: below a shared column it is expected in Shared, without a
    // parent in Cloud. The parent therefore goes before the entity's own configuration.
    const struct {
        const char *entity;
        bool underSharedColumn;
        const char *configuration;
    } cases[] = {
        {"TParagraph", true, "Shared"},    {"TParagraphGroup", true, "Shared"},
        {"TParagraph", false, "Cloud"},    {"BrushStyle", false, "Cloud"},
        {"FontStyle", false, "Cloud"},     {"CustomStamp", false, "Cloud"},
        {"FolderNameMap", false, "Cloud"}, {"ParentTagMap", false, "Cloud"},
        {"BrushColor", false, "Local"},    {"DeletedCloudKitObject", false, "Local"},
        {"Thumb", false, "Local"},
    };
    auto writer = manager->newWritingContext();
    QList<std::pair<std::shared_ptr<store::ManagedObject>, const char *>> saved;
    writer->performAndWait([&] {
        for (const auto &c : cases) {
            auto object = writer->insertNewObject(QString::fromLatin1(c.entity)).value();
            if (c.underSharedColumn) {
                auto column = make<TColumn>(writer, manager->sharedPersistentStore(), QString(""));
                // The group gets no store either, so for a paragraph the search has to climb two
                // levels: paragraph, group, then the column that has a store.
                auto group = make<TParagraphGroup>(writer);
                group->setParent(column);
                if (QLatin1String(c.entity) == QLatin1String("TParagraph"))
                    ASSERT_TRUE(object->setRelated(QStringLiteral("parent"), group).ok());
                else
                    ASSERT_TRUE(object->setRelated(QStringLiteral("parent"), column).ok());
            }
            // Appended in table order, because saved[i] is compared with cases[i] after the save.
            saved.append({object, c.entity});
        }
    });
    ASSERT_TRUE(saveAndWait(writer).ok());
    for (int i = 0; i < saved.size(); ++i) {
        store::PersistentStore *store = saved[i].first->objectID().persistentStore();
        ASSERT_TRUE(store) << saved[i].second;
        EXPECT_EQ(store->configurationName(), QString::fromLatin1(cases[i].configuration))
            << saved[i].second << (cases[i].underSharedColumn ? " under a shared column" : "");
    }
}

}  // namespace

namespace {

// Before its first save an object reports only a store it was given; where its save will put it is a
// separate question.
TEST_F(PlacementTest, AnUnsavedObjectReportsOnlyTheStoreItWasAssigned)
{
    auto writer = manager->newWritingContext();
    writer->performAndWait([&] {
        auto column = make<TColumn>(writer, manager->sharedPersistentStore(), QString(""));
        auto group = make<TParagraphGroup>(writer);
        group->setParent(column);
        auto loose = writer->insertNewObject(QStringLiteral("BrushStyle")).value();

        EXPECT_EQ(reportedStore(*column), manager->sharedPersistentStore());
        // A parent with a store does not count as an assignment, yet the same group is placed in
        // Shared below.
        EXPECT_EQ(reportedStore(*group), nullptr);
        EXPECT_EQ(reportedConfiguration(*loose), QString());
        EXPECT_EQ(placedConfiguration(*group), QStringLiteral("Shared"));
        EXPECT_EQ(placedConfiguration(*loose), QStringLiteral("Cloud"));
    });
}

}  // namespace
