/*
 * Checks what the entity factories hand out: the owner, record name, record ID, parent tag and
 * store of a new object, and when an existing container comes back instead of a new one. The tests
 * make their objects inside performAndWait on a writing context, mostly the one opened in SetUp,
 * and read the results there. Where the stored state matters they save through saveAndWait first
 * and look again afterwards. One sweep runs a broad list of factory calls for two kinds of parent
 * owner, while the container test drives five kinds of container through one loop by way of a
 * table of functions.
 */
#include "ManagerFixture.h"

#include "persistence/entities/EntityData.h"
#include "persistence/entities/StorePlacement.h"
#include "platform/cloud/RecordIdentityArchive.h"

#include <QRegularExpression>

using namespace persistence;

namespace {

// Adds a writing context to the manager fixture, so that a test can insert objects without
// touching the main context.
class FactoriesTest : public ManagerFixture {
public:
    void SetUp() override
    {
        // The base has to run first, because it creates the manager that the next line asks for a
        // context.
        ManagerFixture::SetUp();
        writer = manager->newWritingContext();
    }
    // The reference belongs to the manager and must not be kept past TearDown, which releases the
    // manager.
    EntityFactories &factories() { return manager->factories(); }
    std::shared_ptr<store::ManagedObjectContext> writer;
};

// The owner an object gets when neither a parent nor the caller supplies another one.
QString marker()
{
    return QString::fromLatin1(cloud::kCurrentUserOwnerName);
}

// Accepts the entity name, a dot and an uppercase UUID. For "Note" the prefix is "Note." and the
// match starts at index 4 + 1 = 5, so lowercase hex digits, a missing dot or trailing text fail.
// An absent name gives false before anything is dereferenced.
bool isRecordName(const std::optional<QString> &name, const QString &entity)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return name && name->startsWith(entity + '.') && uuid.match(name->mid(entity.size() + 1)).hasMatch();
}

// Every factory, with a parent owned by `owner` where it takes one.
QList<std::shared_ptr<CoreObject>> everyFactory(FactoriesTest &t, EntityFactories &f,
                                                store::ManagedObjectContext &c, store::PersistentStore *store,
                                                const std::optional<QString> &owner)
{
    auto folder = t.make<Folder>(t.writer, store, owner);
    auto folderGroup = t.make<FolderGroup>(t.writer, store, owner);
    // The group is linked to its folder before use, since a note or subfolder made in it takes its
    // parent tag from that folder.
    folderGroup->setParent(folder);
    auto created = f.createNote(folderGroup, c, false);
    // Children are made under a note that has exactly the owner asked for.
    auto note = t.make<Note>(t.writer, store, owner);
    // The note above comes from make and not from createNote, which would fill in an owner itself.
    // That way the round without an owner really hands the group factories a parent whose owner is
    // absent.
    auto annotationGroup = f.availableAnnotationGroup(note, c, false, false, false);
    auto annotation = f.createAnnotation(annotationGroup, c, false);
    auto historyGroup = f.availableHistoryGroup(note, c, false);
    auto slices = f.availablePDFSliceGroup(note, c, false, false);
    // With a null store, make skips the store assignment. The block only has to carry the owner
    // and the link to the note, and the caller rolls everything back without saving.
    auto block = t.make<TBlock>(t.writer, nullptr, owner);
    block->setParent(note);
    auto column = f.createColumn(block);
    auto paragraphGroup = f.availableParagraphGroup(column, c, false);
    // Calls with a parent are mixed with calls that have none, such as the null folder groups, the
    // loose note and the trash folder. The latter have nowhere to take `owner` from, so the caller
    // must also accept the current user's marker for them.
    return {created,
            f.createFolder(folderGroup, QStringLiteral("F"), c, false, QStringLiteral("folder"), 1, 2),
            annotationGroup,
            annotation,
            f.createComment(annotation, c, false),
            historyGroup,
            f.createHistory(historyGroup, c, false),
            slices,
            f.createPDFSlice(slices, c, false),
            f.createRecording(note, c, false),
            column,
            f.createParagraphGroup(column),
            paragraphGroup,
            f.createParagraph(paragraphGroup),
            f.availableFolderGroup(t.make<Folder>(t.writer, store, owner), c, false),
            f.availableFolderGroup(nullptr, c, false),
            f.availablePDFSliceGroup(nullptr, c, false, true),
            f.createNote(nullptr, c, false),
            f.trashFolder(c),
            f.createBrushColor(Qt::red, c, false, 1),
            f.createCustomStamp(c, false)};
}

// Runs the sweep twice, first with parents that have no owner at all and then with parents owned
// by "_other".
TEST_F(FactoriesTest, FactoriesNeverLeaveTheOwnerAbsentAndNameEveryObject)
{
    for (const std::optional<QString> &owner :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("_other"))}) {
        writer->performAndWait([&] {
            for (const auto &object :
                 everyFactory(*this, factories(), *writer, manager->sharedPersistentStore(), owner)) {
                // Every check below prints the record type, because a failure inside the loop
                // would otherwise not show which factory caused it.
                const std::string what = object->recordType().toStdString();
                ASSERT_TRUE(object->ownername()) << what;
                // In the first round both alternatives are the marker, so nothing else passes. In
                // the second, children may carry "_other", and objects without a parent still
                // carry the marker.
                EXPECT_TRUE(*object->ownername() == owner.value_or(marker()) ||
                            *object->ownername() == marker())
                    << what;
                ASSERT_TRUE(object->recordName()) << what;
                // The trash folder has a fixed record name without a UUID, so it is left out of
                // the pattern check.
                if (object->recordName() != QStringLiteral("Folder.Trash")) {
                    EXPECT_TRUE(isRecordName(object->recordName(), object->recordType())) << what;
                }
                ASSERT_TRUE(object->recordID()) << what;
                // The archived record ID repeats the record name, and the two must agree. The
                // ASSERTs before this line make both optionals safe to dereference.
                EXPECT_EQ(cloud::unarchiveRecordID(*object->recordID())->recordName, *object->recordName())
                    << what;
                EXPECT_TRUE(object->added() && object->lastUpdate()) << what;
            }
            // Nothing is saved, so the rollback lets the second round start without the objects of
            // the first. Without it, trashFolder would hand back the folder already inserted in
            // this context.
            writer->rollback();
        });
    }
}

// Separates three cases: a group inside a folder, a top-level group without a folder, and no group
// at all.
TEST_F(FactoriesTest, NotesAndFoldersAreFiledUnderTheFolderOfTheirGroup)
{
    writer->performAndWait([&] {
        auto folder = make<Folder>(writer, manager->cloudPersistentStore(), marker());
        auto group = factories().availableFolderGroup(folder, *writer, false);
        auto note = factories().createNote(group, *writer, false);
        auto subfolder =
            factories().createFolder(group, QStringLiteral("Sub"), *writer, false, QString(), 0, 0);
        // The tag is the record name of the folder, not of the group, although parent() is the
        // group. Filing therefore takes two steps: from the group to its parent, and from there to
        // the name.
        EXPECT_EQ(note->parenttag(), folder->recordName()) << "counted and listed by parenttag";
        EXPECT_EQ(subfolder->parenttag(), folder->recordName());
        EXPECT_EQ(note->parent(), group);

        auto topGroup = factories().availableFolderGroup(nullptr, *writer, false);
        // A group without a folder still gives its children a tag that is present. The loose note
        // further down, which has no group, has no tag.
        EXPECT_EQ(factories().createNote(topGroup, *writer, false)->parenttag(), QString(""));
        EXPECT_EQ(factories()
                      .createFolder(topGroup, QStringLiteral("Top"), *writer, false, QString(), 0, 0)
                      ->parenttag(),
                  QString(""));

        auto loose = factories().createNote(nullptr, *writer, false);
        EXPECT_EQ(loose->parenttag(), std::nullopt);
        EXPECT_EQ(loose->parent(), nullptr);
        // With no parent to take an owner from, the note gets the current user's marker.
        EXPECT_EQ(loose->ownername(), marker());
        // About 8 × 10^8 seconds since 2001 in the mid-2020s; an annotation's order is a thousandth.
        EXPECT_GT(loose->order(), 7.0e8);
        // The two bounds span roughly 2023 to 2048: 7.0e8 seconds are about 22 years after 2001
        // and 1.5e9 about 47. A value counted in milliseconds, or from 1970 at today's dates,
        // would fall outside.
        EXPECT_LT(loose->order(), 1.5e9);
        auto annotation = factories().createAnnotation(
            factories().availableAnnotationGroup(loose, *writer, false, false, false), *writer, false);
        // The note and the annotation take their times one after the other. After the division by
        // 1000, a tolerance of 1.0 allows about 1000 seconds between them.
        EXPECT_NEAR(annotation->order(), loose->order() / 1000.0, 1.0);
        // Both fields must hold the same instant, so the clock cannot be read separately for each
        // with differing results.
        EXPECT_EQ(annotation->lastUpdate(), annotation->added());
        // A record name passed in is used as it is, in place of a generated one.
        EXPECT_EQ(
            factories()
                .createAnnotation(annotation->parent(), *writer, false, QStringLiteral("Annotation.given"))
                ->recordName(),
            QStringLiteral("Annotation.given"));
    });
}

// Covers objects made from a block downwards, where the calls name no store and each object has to
// find its own through its parent.
TEST_F(FactoriesTest, TextNoteObjectsGetTheFixedCreationTimeAndFollowTheirParentsStore)
{
    // Declared outside the lambda because its store is checked after the save.
    std::shared_ptr<TParagraph> paragraph;
    writer->performAndWait([&] {
        auto note = make<Note>(writer, manager->sharedPersistentStore(), marker());
        auto block = make<TBlock>(writer, manager->sharedPersistentStore(), marker());
        block->setParent(note);
        // Each call takes only the parent made just before it, so the shared store given to the
        // block has to pass through the column and the group to reach the paragraph.
        auto column = factories().createColumn(block);
        auto group = factories().createParagraphGroup(column);
        paragraph = factories().createParagraph(group);
        for (const std::shared_ptr<CoreObject> &object :
             QList<std::shared_ptr<CoreObject>>{column, group, paragraph}) {
            // The creation time is the Unix epoch and not the current time, so it is the same for
            // every such object. Only lastUpdate follows the clock.
            EXPECT_EQ(object->added(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
                << object->recordType().toStdString();
            // Allows a minute between the making of the object and this check, which still rules
            // out the epoch.
            EXPECT_GT(object->lastUpdate().value(), QDateTime::currentDateTimeUtc().addSecs(-60));
        }
        // availableParagraphGroup makes its group now and in the column's store.
        auto available = factories().availableParagraphGroup(column, *writer, false);
        EXPECT_EQ(available, group) << "the empty group has room";
    });
    ASSERT_TRUE(saveAndWait(writer).ok());
    // The store is read from the object ID after the save has succeeded, so this tells where the
    // paragraph was written and not just where it was meant to go.
    EXPECT_EQ(paragraph->objectID().persistentStore(), manager->sharedPersistentStore());
}

// The first flag asks for a user group and the last one forces a new group. Without the last, a
// group of the wanted kind with room is reused.
TEST_F(FactoriesTest, AnnotationGroupsSkipUserGroupsAndCanBeForcedNew)
{
    writer->performAndWait([&] {
        auto note = factories().createNote(nullptr, *writer, false);
        auto first = factories().availableAnnotationGroup(note, *writer, false, false, false);
        EXPECT_EQ(first->isGroup(), false);
        // The order of a group is not divided by a thousand as that of an annotation is: at 8 ×
        // 10^8 seconds an annotation would get 8 × 10^5, which is below this bound.
        EXPECT_GT(first->order(), 1000000.0);
        // The same request again finds the group although it is still unsaved.
        EXPECT_EQ(factories().availableAnnotationGroup(note, *writer, false, false, false), first);
        EXPECT_NE(factories().availableAnnotationGroup(note, *writer, false, false, true), first)
            << "forced new";
        auto userGroup = factories().availableAnnotationGroup(note, *writer, true, false, false);
        EXPECT_EQ(userGroup->isGroup(), true);

        // A second note that has nothing but a user group. A plain request may not fall back on
        // that group and has to make one of its own.
        auto other = factories().createNote(nullptr, *writer, false);
        auto onlyUserGroup = factories().availableAnnotationGroup(other, *writer, true, false, false);
        auto plain = factories().availableAnnotationGroup(other, *writer, false, false, false);
        EXPECT_NE(plain, onlyUserGroup);
        EXPECT_EQ(plain->isGroup(), false);
    });
}

// The folder is identified by its fixed record name, so a second one would be a duplicate record.
// The test looks for it first among unsaved objects and then in the store.
TEST_F(FactoriesTest, TheTrashFolderIsMadeOnceAlsoBeforeASave)
{
    writer->performAndWait([&] {
        auto trash = factories().trashFolder(*writer);
        // The first folder is not saved yet at this point, so a lookup that only read the store
        // would miss it and insert another.
        EXPECT_EQ(factories().trashFolder(*writer), trash);
        EXPECT_EQ(trash->recordName(), QStringLiteral("Folder.Trash"));
        EXPECT_EQ(trash->name(), QStringLiteral("Recently Deleted"));
        EXPECT_EQ(trash->order(), 0.0);
        // The fixed creation time, like the fixed name, makes the folder come out the same
        // wherever it is made.
        EXPECT_EQ(trash->added(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        EXPECT_EQ(trash->parent(), nullptr);
        EXPECT_EQ(trash->parenttag(), std::nullopt);
    });
    ASSERT_TRUE(saveAndWait(writer).ok());
    // A new context has not inserted the folder itself, so the call below has to find the saved
    // one.
    auto later = manager->newWritingContext();
    later->performAndWait([&] {
        factories().trashFolder(*later);
        // An empty list of insertions shows that the folder was fetched and not made again.
        EXPECT_EQ(later->insertedObjects().size(), 0) << "found in the store";
    });
}

// A folder's own store decides where its group goes. Without a folder the store argument decides,
// and without either the group goes to the cloud store.
TEST_F(FactoriesTest, GroupsGoToTheStoreOfTheirParentOrTheOneGiven)
{
    writer->performAndWait([&] {
        auto *cloud = manager->cloudPersistentStore();
        auto *shared = manager->sharedPersistentStore();
        auto sharedFolder = make<Folder>(writer, shared, marker());
        EXPECT_EQ(reportedStore(*factories().availableFolderGroup(sharedFolder, *writer, false)), shared);
        EXPECT_EQ(reportedStore(*factories().availableFolderGroup(nullptr, *writer, false, shared)), shared);
        EXPECT_EQ(reportedStore(*factories().availableFolderGroup(nullptr, *writer, false)), cloud);
        EXPECT_EQ(reportedStore(*factories().availablePDFSliceGroup(nullptr, *writer, false, false)), cloud);
        // The search is restricted to the given store; a new group still goes to the folder's.
        auto cloudFolder = make<Folder>(writer, cloud, marker());
        auto cloudGroup = factories().availableFolderGroup(cloudFolder, *writer, false);
        auto searchedElsewhere = factories().availableFolderGroup(cloudFolder, *writer, false, shared);
        EXPECT_NE(searchedElsewhere, cloudGroup);
        EXPECT_EQ(reportedStore(*searchedElsewhere), cloud);
        // The folder has two groups in the cloud store by now, the second from the search in the
        // shared store. The earlier one is expected back.
        EXPECT_EQ(factories().availableFolderGroup(cloudFolder, *writer, false, cloud), cloudGroup);

        // Brush colours go to the local store, unlike the custom stamp below, which goes to the
        // cloud store.
        EXPECT_EQ(reportedStore(*factories().createBrushColor(Qt::blue, *writer, false, 2)),
                  manager->localPersistentStore());
        EXPECT_EQ(factories().createBrushColor(QColor(), *writer, false, 2), nullptr)
            << "an invalid colour makes nothing";
        EXPECT_EQ(reportedStore(*factories().createCustomStamp(*writer, false,
                                                               QStringLiteral("CustomStamp.Default.1.X"))),
                  cloud);
        // The flag for a public stamp shows in the zone inside the archived record ID, so the ID
        // has to be unarchived to check it.
        auto publicStamp = factories().createCustomStamp(*writer, true);
        EXPECT_EQ(cloud::unarchiveRecordID(*publicStamp->recordID())->zoneID,
                  cloud::RecordZoneID::defaultZone());
    });
}

// The five container kinds are reused while they hold 738 children and replaced at 739, counting the
// unsaved children of the writing context and of its parent.
TEST_F(FactoriesTest, ContainersAreReusedUpTo738ChildrenCountingUnsavedOnesOfTheChain)
{
    // One row of the table. Each function takes the context as an argument because the loop runs
    // the same row in a parent context and in its child.
    struct Kind {
        // Printed with a failed expectation to tell which kind broke.
        const char *name;
        // Makes the container in `context`.
        std::function<std::shared_ptr<CoreObject>(store::ManagedObjectContext &)> container;
        // Adds one child to the container (as the given context holds it).
        std::function<void(store::ManagedObjectContext &, const std::shared_ptr<CoreObject> &)> addChild;
        // Asks for a container with room, in the writing context.
        std::function<std::shared_ptr<CoreObject>(store::ManagedObjectContext &,
                                                  const std::shared_ptr<CoreObject> &)>
            ask;
    };
    auto &f = factories();
    auto *shared = manager->sharedPersistentStore();
    // Makes the note by hand and puts it in the shared store, so the containers under it follow it
    // there. The context must be the one that later holds the container.
    auto noteFor = [&](store::ManagedObjectContext &c) {
        auto note = c.insertNewObject<Note>();
        note->setRecordName(foundation::newRecordName(QStringLiteral("Note")));
        (void)c.assignObject(note, shared);
        return note;
    };
    const Kind kinds[] = {
        {"annotation groups",
         [&](store::ManagedObjectContext &c) {
             return f.availableAnnotationGroup(noteFor(c), c, false, false, false);
         },
         [&](store::ManagedObjectContext &c, const auto &g) {
             // The cast is valid because a row only ever receives containers made by its own
             // `container` function, here annotation groups.
             f.createAnnotation(std::static_pointer_cast<AnnotationGroup>(g), c, false);
         },
         [&](store::ManagedObjectContext &c, const auto &g) -> std::shared_ptr<CoreObject> {
             // The request goes through the container's parent as this context holds it, so the
             // factory has to search the note's groups and count their children itself.
             return f.availableAnnotationGroup(std::static_pointer_cast<AnnotationGroup>(g)->parent(), c,
                                               false, false, false);
         }},
        {"history groups",
         [&](store::ManagedObjectContext &c) { return f.availableHistoryGroup(noteFor(c), c, false); },
         [&](store::ManagedObjectContext &c, const auto &g) {
             f.createHistory(std::static_pointer_cast<HistoryGroup>(g), c, false);
         },
         [&](store::ManagedObjectContext &c, const auto &g) -> std::shared_ptr<CoreObject> {
             return f.availableHistoryGroup(std::static_pointer_cast<HistoryGroup>(g)->parent(), c, false);
         }},
        {"PDF slice groups",
         [&](store::ManagedObjectContext &c) {
             return f.availablePDFSliceGroup(noteFor(c), c, false, false);
         },
         [&](store::ManagedObjectContext &c, const auto &g) {
             f.createPDFSlice(std::static_pointer_cast<PDFSliceGroup>(g), c, false);
         },
         [&](store::ManagedObjectContext &c, const auto &g) -> std::shared_ptr<CoreObject> {
             return f.availablePDFSliceGroup(std::static_pointer_cast<PDFSliceGroup>(g)->parent(), c, false,
                                             false);
         }},
        {"paragraph groups",
         [&](store::ManagedObjectContext &c) {
             // The column needs no block here: a record name and a store are enough for the
             // paragraph groups made under it.
             auto column = c.insertNewObject<TColumn>();
             column->setRecordName(foundation::newRecordName(QStringLiteral("TColumn")));
             (void)c.assignObject(column, shared);
             return f.availableParagraphGroup(column, c, false);
         },
         [&](store::ManagedObjectContext &, const auto &g) {
             f.createParagraph(std::static_pointer_cast<TParagraphGroup>(g));
         },
         [&](store::ManagedObjectContext &c, const auto &g) -> std::shared_ptr<CoreObject> {
             return f.availableParagraphGroup(std::static_pointer_cast<TParagraphGroup>(g)->parent(), c,
                                              false);
         }},
        {"folder groups (folders and notes together)",
         [&](store::ManagedObjectContext &c) {
             auto folder = c.insertNewObject<Folder>();
             folder->setRecordName(foundation::newRecordName(QStringLiteral("Folder")));
             (void)c.assignObject(folder, shared);
             return f.availableFolderGroup(folder, c, false);
         },
         [&](store::ManagedObjectContext &c, const auto &g) {
             auto group = std::static_pointer_cast<FolderGroup>(g);
             // Keeps the two lists level by adding to notes on a tie and to folders otherwise. 738
             // children end as 369 notes and 369 folders, so a limit applied to either list alone
             // would never be reached, and only their sum can fill the group.
             if (group->notes().size() <= group->folders().size())
                 f.createNote(group, c, false);
             else
                 f.createFolder(group, QStringLiteral("F"), c, false, QString(), 0, 0);
         },
         [&](store::ManagedObjectContext &c, const auto &g) -> std::shared_ptr<CoreObject> {
             return f.availableFolderGroup(std::static_pointer_cast<FolderGroup>(g)->parent(), c, false);
         }},
    };
    for (const Kind &kind : kinds) {
        // The two sides of the limit. With 738, the parent and the child context add 369 each;
        // with 739, the halving rounds down and the child adds 370.
        for (int children : {738, 739}) {
            // Half of the children are unsaved in the parent context, the rest in the writing context.
            auto parent = manager->newWritingContext();
            // The child context sits on top of the parent context, and neither is saved. A count
            // taken from the store alone would find no children at all.
            auto child = manager->newWritingContext(parent);
            store::ObjectID containerID;
            parent->performAndWait([&] {
                auto container = kind.container(*parent);
                for (int i = 0; i < children / 2; ++i)
                    kind.addChild(*parent, container);
                // The container is passed on by its ID, since an object belongs to the context
                // that made it. The ID is made permanent first, so that the child context can look
                // it up.
                ASSERT_TRUE(parent->obtainPermanentIDs({container}).ok());
                containerID = container->objectID();
            });
            child->performAndWait([&] {
                // This is the child context's own instance of the container, so the pointer
                // comparisons below are between objects of one context.
                auto container =
                    std::static_pointer_cast<CoreObject>(child->existingObjectWithID(containerID).value());
                // Continues at the index where the parent's loop stopped, which makes the total
                // exactly `children`.
                for (int i = children / 2; i < children; ++i)
                    kind.addChild(*child, container);
                auto handedOut = kind.ask(*child, container);
                if (children == 738)
                    EXPECT_EQ(handedOut, container) << kind.name << ": 738 children leave room";
                else
                    EXPECT_NE(handedOut, container) << kind.name << ": 739 children fill it";
                // Holds for both counts: a replacement must be of the same kind as the full
                // container.
                EXPECT_EQ(handedOut->recordType(), container->recordType()) << kind.name;
            });
        }
    }
}

// Copies a note with two annotation groups and two slice groups into an empty note, by turning it
// into plain data and applying that data.
TEST_F(FactoriesTest, ANotesEntityDataIsAppliedThroughTheFactoriesAsNewGroups)
{
    writer->performAndWait([&] {
        auto source = factories().createNote(nullptr, *writer, false);
        for (int g = 0; g < 2; ++g) {
            // The last flag forces a new group in each round. Without it the second round would
            // get the first group back, as it still has room, and the source would have one group
            // instead of two.
            auto group = factories().availableAnnotationGroup(source, *writer, false, false, true);
            for (int a = 0; a < 3; ++a)
                factories().createAnnotation(group, *writer, false)->setBoundy1(float(10 * g + a));
            auto slices = factories().availablePDFSliceGroup(source, *writer, false, true);
            factories().createPDFSlice(slices, *writer, false)->setPagecount(g + 1);
        }
        auto target = factories().createNote(nullptr, *writer, false);
        // The data is applied to a different note, so everything found under the target must have
        // been made by fromData through the factories.
        ASSERT_TRUE(fromData(*target, toData(*source, false, true), true, false, factories()).ok());
        EXPECT_EQ(target->annotationgroups().size(), 2) << "every applied group is forced new";
        EXPECT_EQ(target->pdfgroups().size(), 2);
        QList<float> bounds;
        for (const auto &group : target->annotationgroups()) {
            // The copies must point to the target and not back to the source.
            EXPECT_EQ(group->parent(), target);
            for (const auto &annotation : group->annotations()) {
                // Each annotation was given its own value, 10 * g + a, so a lost or doubled one
                // shows up in the list. A missing value becomes -1, which no annotation has.
                bounds << annotation->boundy1().value_or(-1);
                EXPECT_TRUE(isRecordName(annotation->recordName(), QStringLiteral("Annotation")));
            }
        }
        // Sorted because the order in which groups and annotations are listed is not what is
        // tested here.
        std::sort(bounds.begin(), bounds.end());
        EXPECT_EQ(bounds, (QList<float>{0, 1, 2, 10, 11, 12}));
    });
    // The save also covers the links between the copied objects, which have to be acceptable to
    // the store.
    EXPECT_TRUE(saveAndWait(writer).ok());
}

}  // namespace
