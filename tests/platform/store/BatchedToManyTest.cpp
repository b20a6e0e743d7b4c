// Loading to-many relationships for many objects at once must give each object exactly the members
// loading it alone gives, with the stores' rows and the chain's unsaved changes alike.
#include "TestModel.h"

#include "platform/store/ManagedObject_p.h"
#include "platform/store/ObjectGraph_p.h"

#include <QSet>

#include <algorithm>

using namespace store;
using namespace storetest;

namespace {

// One run of the comparison: how many folders are stored, and whether the parent context holds
// changes that the stores do not know yet.
struct BatchedToManyCase {
    const char *name;
    int folders;
    bool unsavedChanges;  // the parent moves, inserts and deletes members without saving
};

// The to-many relationships of Folder that are compared; both ways of loading go through all
// three.
const QStringList kBatchedToManyKeys = {QStringLiteral("subfolders"), QStringLiteral("notes"), QStringLiteral("labels")};

class BatchedToManyTest : public StoreTest, public ::testing::WithParamInterface<BatchedToManyCase> {
protected:
    // Folder i holds i % 3 notes, i % 2 labels and, every fourth, a subfolder; the last few hold nothing.
    void makeFolders(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto folder = main->insertNewObject<Folder>();
            folder->setRecordName(QStringLiteral("Folder.%1").arg(i));
            // Leaves the last three folders empty, so a count of 3 stores no members at all. With
            // 12, folders 9 to 11 stay empty, while folder 5 gets two notes and a label.
            if (i >= count - 3)
                continue;
            for (int n = 0; n < i % 3; ++n) {
                auto note = main->insertNewObject<Note>();
                note->setRecordName(QStringLiteral("Note.%1.%2").arg(i).arg(n));
                note->setParent(folder);
            }
            if (i % 2) {
                auto label = main->insertNewObject<Label>();
                label->setFolder(folder);
            }
            if (i % 4 == 0) {
                auto sub = main->insertNewObject<Folder>();
                sub->setRecordName(QStringLiteral("Sub.%1").arg(i));
                sub->setParent(folder);
            }
        }
        ASSERT_TRUE(main->save().ok());
    }

    // Needs at least 6 folders from makeFolders(): Note.2.1 exists only if folder 2 is not among
    // the last three. The changes stay unsaved in main, where its child contexts must find them.
    void changeWithoutSaving()
    {
        auto folders = fetchAll<Folder>(main, QStringLiteral("recordName BEGINSWITH 'Folder.'"));
        ASSERT_GE(folders.size(), 3);
        // Sorted as text, so 10 and 11 come before 2. With 12 folders the first is Folder.0, which
        // had no notes, and the last is Folder.9, which was empty and now holds only unsaved
        // members.
        std::sort(folders.begin(), folders.end(),
                  [](const auto &a, const auto &b) { return a->recordName().localeAwareCompare(b->recordName()) < 0; });
        // A saved note moves, another is deleted, a new one is inserted: in several folders.
        auto moved = fetchAll<Note>(main, QStringLiteral("recordName == 'Note.1.0'"));
        ASSERT_EQ(moved.size(), 1);
        moved.first()->setParent(folders.first());
        auto gone = fetchAll<Note>(main, QStringLiteral("recordName == 'Note.2.1'"));
        ASSERT_EQ(gone.size(), 1);
        main->deleteObject(gone.first());
        auto fresh = main->insertNewObject<Note>();
        fresh->setRecordName(QStringLiteral("Note.new"));
        fresh->setParent(folders.last());
        auto label = main->insertNewObject<Label>();
        label->setFolder(folders.last());
    }

    using MembersByFolder = QHash<QString, QHash<QString, QSet<ObjectID>>>;

    // Each folder's members as the child context sees them, loaded per object or all at once.
    MembersByFolder membersSeenBy(const std::shared_ptr<ManagedObjectContext> &child, bool batched)
    {
        MembersByFolder members;
        child->performAndWait([&] {
            auto folders = fetchAll<Folder>(child);
            if (batched) {
                auto &d = ManagedObjectContext::Private::of(*child);
                // Held to the end of this block, which covers both the batched loads and the look
                // at the internals. It is released before the members are read below.
                auto lock = d.enter();
                std::vector<ManagedObject *> objects;
                // Plain pointers without ownership; `folders` keeps the objects alive while the
                // loader uses them.
                for (const auto &folder : folders)
                    objects.push_back(folder.get());
                for (const QString &key : kBatchedToManyKeys) {
                    const RelationshipDescription *relationship = model->entity(QStringLiteral("Folder"))->relationship(key);
                    ObjectGraph(d).loadToManyIDs(objects, relationship);
                    for (const auto &folder : folders) {
                        const auto *toMany = internals(folder).toMany();
                        // Without this check a loader that did nothing would go unnoticed, because
                        // reading the members below could still load them one object at a time.
                        EXPECT_TRUE(toMany && (*toMany)[relationship->slot].loaded) << key.toStdString();
                    }
                }
            }
            for (const auto &folder : folders) {
                for (const QString &key : kBatchedToManyKeys) {
                    // Both ways read through the same call, so the only difference between them is
                    // whether the batched load ran before.
                    const QList<ObjectID> ids = folder->relatedObjectIDs(key);
                    // Keyed by record name, since each child context has its own folder objects.
                    // Sets are compared because the order of members does not matter here.
                    members[folder->recordName()][key] = QSet<ObjectID>(ids.begin(), ids.end());
                }
            }
        });
        return members;
    }
};

TEST_P(BatchedToManyTest, GivesEachObjectTheMembersALoneLoadGives)
{
    const BatchedToManyCase &c = GetParam();
    makeFolders(c.folders);
    if (c.unsavedChanges)
        changeWithoutSaving();
    // Each way gets its own new child of main, so nothing loaded for the first can answer for the
    // second.
    const MembersByFolder alone = membersSeenBy(newPrivateChild(main), false);
    const MembersByFolder together = membersSeenBy(newPrivateChild(main), true);
    ASSERT_EQ(alone.size(), together.size());
    int nonEmpty = 0;
    for (auto it = alone.cbegin(); it != alone.cend(); ++it) {
        for (const QString &key : kBatchedToManyKeys) {
            EXPECT_EQ(it.value().value(key), together.value(it.key()).value(key))
                << it.key().toStdString() << "." << key.toStdString();
            nonEmpty += it.value().value(key).isEmpty() ? 0 : 1;
        }
    }
    // Two sides that are both empty would also be equal. With more than three folders at least
    // Folder.0 has a subfolder, so some member must have been compared.
    if (c.folders > 3) {
        EXPECT_GT(nonEmpty, 0) << "the fixture has members to compare";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchedToManyTest,
    ::testing::Values(BatchedToManyCase{"EmptySet", 0, false}, BatchedToManyCase{"NoRelatedRows", 3, false},
                      BatchedToManyCase{"SeveralRelationships", 12, false},
                      BatchedToManyCase{"UnsavedChangesInTheParent", 12, true},
                      BatchedToManyCase{"MoreObjectsThanOneChunk", ObjectGraph::kToManyChunk * 2 + 7, true}),
    [](const ::testing::TestParamInfo<BatchedToManyCase> &info) { return std::string(info.param.name); });

using BatchedDeleteTest = StoreTest;

// Deleting many objects together cascades and nullifies as deleting them one by one does.
TEST_F(BatchedDeleteTest, DeletingTogetherMatchesDeletingOneByOne)
{
    for (int i = 0; i < 4; ++i)
        makeNote(main, QStringLiteral("Note.%1").arg(i), i);
    ASSERT_TRUE(main->save().ok());
    // Runs the deletion in a new child that is never saved. Main keeps all its notes, and the
    // second run starts from the same objects as the first.
    auto deletedBy = [this](bool together) {
        auto child = newPrivateChild(main);
        QSet<ObjectID> deleted;
        // A value no count can have, so a block that did not run is not mistaken for one that
        // found no groups.
        int groupsLeft = -1;
        child->performAndWait([&] {
            auto annotations = fetchAll<Annotation>(child);
            auto notes = fetchAll<Note>(child, QStringLiteral("name IN %@"),
                                        {QStringList{QStringLiteral("Note.2"), QStringLiteral("Note.3")}});
            QList<std::shared_ptr<ManagedObject>> doomed;
            for (const auto &note : notes)
                doomed.append(note);
            // One annotation of a note that stays, and a note that goes anyway.
            for (const auto &annotation : annotations) {
                // Two steps up from an annotation is its note. Note.1 is not deleted itself, so
                // this covers an object removed on its own beside those removed by cascade.
                if (annotation->parent()->parent()->name() == QStringLiteral("Note.1"))
                    doomed.append(annotation);
            }
            // Passed to both ways of deleting, and it must add nothing: the total expected below
            // counts real objects only.
            doomed.append(nullptr);
            if (together) {
                child->deleteObjects(doomed);
            } else {
                for (const auto &object : doomed)
                    child->deleteObject(object);
            }
            for (const auto &object : child->deletedObjects())
                deleted.insert(object->objectID());
            groupsLeft = countOf(child, QStringLiteral("AnnotationGroup"));
        });
        return std::make_pair(deleted, groupsLeft);
    };
    const auto alone = deletedBy(false);
    const auto together = deletedBy(true);
    // Note.2 and Note.3 bring 2 and 3 annotations, which makes the 5; the last 1 is the annotation
    // of Note.1. The fixed total keeps two equally wrong results from passing as a match.
    EXPECT_EQ(alone.first.size(), 2 + 2 + 5 + 1);  // notes, their groups, their annotations, one more
    // Compares the deleted identities and the number of groups left, so a cascade that goes too
    // far shows up as well.
    EXPECT_EQ(alone, together);
}

}  // namespace
