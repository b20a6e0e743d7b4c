#include "EntityFixture.h"

#include "platform/cloud/RecordIdentityArchive.h"

#include <functional>

using namespace persistence;

namespace {

class CoreObjectTest : public EntityFixture {};

QString marker()
{
    return QString::fromLatin1(cloud::kCurrentUserOwnerName);
}

TEST_F(CoreObjectTest, RecordIDsLiveInMyZoneOfTheOwnerAndAnEmptyOwnerMeansTheCurrentUser)
{
    context->performAndWait([&] {
        const struct {
            const char *why;
            std::optional<QString> owner;
            bool isPublic;
            cloud::RecordZoneID zone;
        } cases[] = {
            {"no owner: the current user's zone", std::nullopt, false, cloud::RecordZoneID::myZone()},
            {"an empty owner is the current user too, not an owner named \"\"",
             QStringLiteral(""),
             false,
             {QStringLiteral("myZone"), marker()}},
            {"the marker itself", marker(), false, cloud::RecordZoneID::myZone()},
            {"another user's share",
             QStringLiteral("_other"),
             false,
             {QStringLiteral("myZone"), QStringLiteral("_other")}},
            {"public records use the default zone whatever the owner", QStringLiteral("_other"), true,
             cloud::RecordZoneID::defaultZone()},
        };
        for (const auto &c : cases) {
            auto note = make<Note>();
            note->setOwnername(c.owner);
            note->setRecordID(c.isPublic);
            ASSERT_TRUE(note->recordID()) << c.why;
            const auto stored = cloud::unarchiveRecordID(*note->recordID());
            ASSERT_TRUE(stored.ok()) << c.why;
            EXPECT_EQ(stored->recordName, *note->recordName()) << c.why;
            EXPECT_EQ(stored->zoneID, c.zone) << c.why;
        }
    });
}

TEST_F(CoreObjectTest, AStoredRecordIDWinsUntilItIsReplaced)
{
    context->performAndWait([&] {
        auto note = make<Note>();
        note->setRecordID(false);
        const QByteArray first = *note->recordID();
        // Renaming or changing the owner does not change the stored ID; asking never stores.
        note->setOwnername(QStringLiteral("_other"));
        EXPECT_EQ(note->cloudKitRecordID(true).zoneID, cloud::RecordZoneID::myZone());
        EXPECT_EQ(*note->recordID(), first);
        note->setRecordID(true);
        EXPECT_EQ(cloud::unarchiveRecordID(*note->recordID())->zoneID, cloud::RecordZoneID::defaultZone());

        auto nameless = context->insertNewObject<Annotation>();
        const cloud::RecordID asked = nameless->cloudKitRecordID(false);
        ASSERT_TRUE(nameless->recordName());
        EXPECT_TRUE(nameless->recordName()->startsWith(QStringLiteral("Annotation.")));
        EXPECT_EQ(nameless->recordName()->size(), QStringLiteral("Annotation.").size() + 36);
        EXPECT_EQ(asked.recordName, *nameless->recordName());
        EXPECT_FALSE(nameless->recordID());
        EXPECT_EQ(nameless->recordType(), QStringLiteral("Annotation"));
    });
}

// Builds a small library and returns the object whose state is asked.
using Scenario = std::function<std::shared_ptr<CoreObject>(CoreObjectTest &)>;

TEST_F(CoreObjectTest, SharingStatesFromNotSharedToContainsSharedNote)
{
    auto *cloudStore = stores.cloud;
    auto *sharedStore = stores.shared;
    auto sharedNote = [=](CoreObjectTest &t, const std::optional<QString> &owner,
                          const std::shared_ptr<Folder> &filedIn = nullptr) {
        auto note = t.noteIn(sharedStore);
        note->setOwnername(owner);
        if (filedIn)
            note->setParenttag(filedIn->recordName());
        return note;
    };
    const struct {
        const char *why;
        Scenario build;
        SharingState expected;
    } cases[] = {
        {"a note of the Cloud store", [=](CoreObjectTest &t) { return t.noteIn(cloudStore); },
         SharingState::NotShared},
        {"a shared note without owner is the user's own share root",
         [=](CoreObjectTest &t) { return sharedNote(t, std::nullopt); }, SharingState::OwnedShareRoot},
        {"an empty owner counts as the current user",
         [=](CoreObjectTest &t) { return sharedNote(t, QStringLiteral("")); }, SharingState::OwnedShareRoot},
        {"the current-user marker", [=](CoreObjectTest &t) { return sharedNote(t, marker()); },
         SharingState::OwnedShareRoot},
        {"another user's owner name: a joined share",
         [=](CoreObjectTest &t) { return sharedNote(t, QStringLiteral("_other")); },
         SharingState::JoinedShareRoot},
        {"an annotation inside a shared note",
         [=](CoreObjectTest &t) -> std::shared_ptr<CoreObject> {
             auto group = t.make<AnnotationGroup>(sharedStore);
             group->setParent(sharedNote(t, std::nullopt));
             auto annotation = t.make<Annotation>(sharedStore);
             annotation->setParent(group);
             return annotation;
         },
         SharingState::InsideShare},
        {"a folder with a sub-folder that is a joined share root",
         [=](CoreObjectTest &t) -> std::shared_ptr<CoreObject> {
             auto folder = t.folderIn(cloudStore);
             auto sub = t.folderIn(sharedStore);
             sub->setParenttag(folder->recordName());
             sub->setOwnername(QStringLiteral("_other"));
             // A note of the user's own share filed here does not matter: the sub-folder decides first.
             sharedNote(t, std::nullopt, folder);
             return folder;
         },
         SharingState::ContainsSharedFolder},
        {"a folder whose only sub-folder is inside a share and whose notes are not shared roots",
         [=](CoreObjectTest &t) -> std::shared_ptr<CoreObject> {
             auto folder = t.folderIn(cloudStore);
             auto sharedParent = t.folderIn(sharedStore);
             auto inside = t.folderIn(sharedStore, sharedParent);
             inside->setParenttag(folder->recordName());
             t.noteIn(cloudStore, folder);
             return folder;
         },
         SharingState::NotShared},
        {"a folder with a note of the user's own share filed in it",
         [=](CoreObjectTest &t) -> std::shared_ptr<CoreObject> {
             auto folder = t.folderIn(cloudStore);
             sharedNote(t, std::nullopt, folder);
             return folder;
         },
         SharingState::ContainsSharedNote},
        {"a folder two levels above a shared note",
         [=](CoreObjectTest &t) -> std::shared_ptr<CoreObject> {
             auto top = t.folderIn(cloudStore);
             auto middle = t.folderIn(cloudStore, top);
             sharedNote(t, QStringLiteral("_other"), middle);
             return top;
         },
         SharingState::ContainsSharedNote},
    };
    for (const auto &c : cases) {
        context->performAndWait([&] {
            auto subject = c.build(*this);
            EXPECT_EQ(subject->sharingState(), c.expected) << c.why << " (unsaved)";
            save();
            EXPECT_EQ(subject->sharingState(), c.expected) << c.why << " (saved)";
            context->reset();
        });
    }
}

TEST_F(CoreObjectTest, LogicalParentsSkipContainersAndFallBackOnTheParentTag)
{
    context->performAndWait([&] {
        auto folder = folderIn(stores.cloud);
        auto note = noteIn(stores.cloud, folder);
        auto block = make<TBlock>();
        block->setParent(note);
        auto column = make<TColumn>();
        column->setParent(block);
        auto paragraphs = make<TParagraphGroup>();
        paragraphs->setParent(column);
        auto paragraph = make<TParagraph>();
        paragraph->setParent(paragraphs);
        auto group = make<AnnotationGroup>();
        group->setParent(note);
        auto annotation = make<Annotation>();
        annotation->setParent(group);
        auto comment = make<Comment>();
        comment->setParent(annotation);

        EXPECT_EQ(paragraph->logicalParent(), note);
        EXPECT_EQ(comment->logicalParent(), note);
        EXPECT_EQ(group->logicalParent(), note);
        EXPECT_EQ(note->logicalParent(), folder) << "through the folder group";
        EXPECT_EQ(note->parent()->logicalParent(), folder) << "a folder group answers its folder";
        EXPECT_EQ(make<BrushStyle>()->logicalParent(), nullptr) << "no parent relationship";

        // Without a folder above its group, a note's parent tag names its folder.
        auto loose = noteIn(stores.cloud);
        EXPECT_EQ(loose->logicalParent(), nullptr);
        loose->setParenttag(folder->recordName());
        EXPECT_EQ(loose->logicalParent(), folder);
        loose->setParenttag(QStringLiteral("Folder.missing"));
        EXPECT_EQ(loose->logicalParent(), nullptr);
    });
}

TEST_F(CoreObjectTest, TouchAncestorsStampsTheNoteAndEveryFolderAboveWithOneTime)
{
    context->performAndWait([&] {
        auto top = folderIn(stores.cloud);
        auto middle = folderIn(stores.cloud, top);
        auto note = noteIn(stores.cloud, middle);
        auto group = make<AnnotationGroup>();
        group->setParent(note);
        auto annotation = make<Annotation>();
        annotation->setParent(group);
        const QDateTime old = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
        for (const std::shared_ptr<CoreObject> &object : QList<std::shared_ptr<CoreObject>>{
                 top, middle, note, group, annotation, note->parent(), middle->parent(), top->parent()})
            object->setLastUpdate(old);

        annotation->touchAncestors();
        const auto stamp = note->lastUpdate();
        ASSERT_TRUE(stamp);
        EXPECT_GT(*stamp, old);
        EXPECT_EQ(middle->lastUpdate(), stamp);
        EXPECT_EQ(top->lastUpdate(), stamp);
        for (const std::shared_ptr<CoreObject> &untouched : QList<std::shared_ptr<CoreObject>>{
                 annotation, group, note->parent(), middle->parent(), top->parent()})
            EXPECT_EQ(untouched->lastUpdate(), old) << untouched->recordType().toStdString();
    });
}

TEST_F(CoreObjectTest, AStoredFolderCycleEndsEveryWalk)
{
    context->performAndWait([&] {
        // Two top-level folders filed under each other by their parent tags, and a third under both.
        auto a = folderIn(stores.cloud);
        auto b = folderIn(stores.cloud);
        a->setParenttag(b->recordName());
        b->setParenttag(a->recordName());
        auto note = noteIn(stores.cloud);
        note->setParenttag(a->recordName());
        // And a group-level cycle: a folder inside a group of its own.
        auto c = folderIn(stores.cloud);
        auto ownGroup = make<FolderGroup>(stores.cloud);
        ownGroup->setParent(c);
        c->setParent(ownGroup);
        save();

        EXPECT_EQ(a->sharingState(), SharingState::NotShared);
        EXPECT_EQ(c->sharingState(), SharingState::NotShared);
        note->touchAncestors();
        EXPECT_TRUE(a->lastUpdate());
        EXPECT_EQ(a->lastUpdate(), b->lastUpdate());
        EXPECT_EQ(c->logicalParent(), c);
        c->touchAncestors();
        auto inside = make<Note>(stores.cloud);
        inside->setParent(ownGroup);
        inside->touchAncestors();
        EXPECT_TRUE(c->lastUpdate());
    });
}

TEST_F(CoreObjectTest, TombstonesAreLeftOnlyForSharedObjectsWithARecordID)
{
    QByteArray sharedID;
    QString sharedName;
    context->performAndWait([&] {
        auto shared = noteIn(stores.shared);
        shared->setOwnername(QStringLiteral("_other"));
        shared->setRecordID(false);
        sharedID = *shared->recordID();
        sharedName = *shared->recordName();
        auto own = noteIn(stores.cloud);
        own->setRecordID(false);
        auto unnamed = noteIn(stores.shared);
        save();

        for (const auto &note : {shared, own, unnamed}) {
            note->createDeletionTombstone();
            context->deleteObject(note);
        }
        save();
    });
    context->reset();
    context->performAndWait([&] {
        store::FetchRequest<DeletedCloudKitObject> request;
        auto tombstones = context->execute(request);
        ASSERT_TRUE(tombstones.ok());
        ASSERT_EQ(tombstones->size(), 1);
        const auto &tombstone = tombstones->first();
        EXPECT_EQ(tombstone->recordID(), sharedID) << "copied byte for byte";
        EXPECT_EQ(tombstone->recordName(), sharedName);
        EXPECT_EQ(tombstone->recordType(), QStringLiteral("Note"));
        EXPECT_EQ(tombstone->ownername(), QStringLiteral("_other"));
        EXPECT_EQ(tombstone->objectID().persistentStore(), stores.local);
    });
}

}  // namespace
