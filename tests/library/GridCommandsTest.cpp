/*
 * Runs the grid's commands and drops against real stores and checks the resulting records.
 * Commands that save take a completion, which the tests record and wait for before they read
 * anything back. Dragged objects are first turned into payloads and resolved again, so the drop
 * tests cover that path as well. Folders and documents are saved before a command uses their IDs
 * or record names.
 */
#include "GridFixture.h"

#include "library/DragItem.h"
#include "library/GridCommands.h"
#include "library/GridDrops.h"
#include "persistence/library/FolderNames.h"

using namespace library;
using namespace persistence;

namespace {

class GridCommandsTest : public GridFixture {};

TEST_F(GridCommandsTest, RenamingAJoinedSharedFolderStoresALocalNameAndLeavesTheOwnersName)
{
    // Stands for a folder of another user: it lies in the shared store and has a foreign owner,
    // and these make its rename a local one.
    auto joined = namedFolder("Owner's", nullptr, shared(), QStringLiteral("_otherUser"));
    auto own = namedFolder("Mine");
    ASSERT_TRUE(save());

    std::optional<bool> saved;
    ASSERT_TRUE(renameFolder(*manager, joined->objectID(), QStringLiteral("Local"), recordInto(saved)));
    ASSERT_TRUE(waitFor(saved));
    EXPECT_EQ(joined->name(), QStringLiteral("Owner's"));
    EXPECT_EQ(folderNameForID(*joined->recordName(), *context), QStringLiteral("Local"));
    EXPECT_EQ(countOf<FolderNameMap>(), 1);

    // The value of the first save is still there; without the reset waitFor could return before
    // the second save has finished.
    saved.reset();
    ASSERT_TRUE(renameFolder(*manager, own->objectID(), QStringLiteral("Renamed"), recordInto(saved)));
    ASSERT_TRUE(waitFor(saved));
    EXPECT_EQ(own->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(countOf<FolderNameMap>(), 1) << "an own folder keeps no local name";

    // Built after both renames, so its titles must come from the stored local name and not from
    // the owner's.
    IconGridModel model(*manager);
    EXPECT_TRUE(titles(model).contains("Local"));
}

TEST_F(GridCommandsTest, EmptyOrUnchangedNamesWriteNothing)
{
    auto folder = namedFolder("Same");
    auto doc = pdf("Doc");
    ASSERT_TRUE(save());
    // False means that no write was begun, so there is no completion to wait for. The rename
    // further down shows that a changed name does go through.
    EXPECT_FALSE(renameFolder(*manager, folder->objectID(), QString()));
    EXPECT_FALSE(renameFolder(*manager, folder->objectID(), QStringLiteral("Same")));
    EXPECT_FALSE(renameDocument(*manager, doc->objectID(), QStringLiteral("Doc")));
    std::optional<bool> saved;
    ASSERT_TRUE(renameDocument(*manager, doc->objectID(), QStringLiteral("New"), recordInto(saved)));
    ASSERT_TRUE(waitFor(saved));
    EXPECT_EQ(doc->name(), QStringLiteral("New"));
}

TEST_F(GridCommandsTest, ANewFolderIsFiledInTheOpenFolderAndNamedUntitledWhenLeftEmpty)
{
    auto open = namedFolder("Open");
    ASSERT_TRUE(save());
    std::optional<bool> saved;
    addFolder(*manager, open->objectID(), QString(), recordInto(saved));
    ASSERT_TRUE(waitFor(saved));
    auto made = fetchObjects<Folder>(predicateFor("parenttag = %@", {*open->recordName()}), *context);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->name(), QStringLiteral("Untitled Folder"));
    EXPECT_EQ(made[0]->logicalParent(), open);

    saved.reset();
    addFolder(*manager, std::nullopt, QStringLiteral("Top"), recordInto(saved));
    ASSERT_TRUE(waitFor(saved));
    auto top = fetchObjects<Folder>(predicateFor("name = %@", {QStringLiteral("Top")}), *context);
    ASSERT_EQ(top.size(), 1);
    // A folder at the top level has an empty parent tag, as the fixture's own top folders have.
    EXPECT_EQ(top[0]->parenttag(), QString());
}

class GridDropsTest : public GridFixture {
public:
    // Fails on a name that does not survive encoding, since the decoded item is dereferenced
    // without a check.
    QList<std::shared_ptr<CoreObject>> dragged(const QList<std::shared_ptr<CoreObject>> &objects)
    {
        // Through the payload, as a drop receives it.
        QStringList names;
        for (const auto &object : objects)
            names << *decodeDragItem(encodeDragItem(FolderPDFDragItem::forRecordName(*object->recordName())))->recordName();
        return resolveDraggedRecords(names, *context);
    }
};

TEST_F(GridDropsTest, AFolderDroppedOnItselfOrItsDescendantStaysWhereItIs)
{
    auto top = namedFolder("Top");
    auto child = namedFolder("Child", top);
    auto grandchild = namedFolder("Grandchild", child);
    ASSERT_TRUE(save());

    // The three targets are the folder itself, its child and a deeper descendant; a move into one
    // of them would make the folder its own ancestor.
    for (const auto &target : {top, child, grandchild}) {
        const auto outcome = dropOnFolder(*manager, dragged({top}), target, false, {});
        EXPECT_TRUE(outcome.moved.isEmpty()) << target->name()->toStdString();
    }
    EXPECT_EQ(top->parenttag(), QString());
    EXPECT_FALSE(top->logicalParent());

    // A drop on the empty area of a sub-folder refuses its ancestors too.
    const auto outcome = dropIntoOpenFolder(*manager, dragged({top, child}), grandchild, *context, {});
    // Neither folder may move, as both lie above the open one, and the child keeps its parent.
    EXPECT_TRUE(outcome.moved.isEmpty());
    EXPECT_EQ(child->logicalParent(), top);
}

TEST_F(GridDropsTest, ADocumentDroppedOnAFolderMovesAndTheFolderBecomesNewest)
{
    auto target = namedFolder("Target");
    auto doc = pdf("Doc");
    ASSERT_TRUE(save());
    // Read before the drop, which changes the target's date in place.
    const auto before = target->lastUpdate();
    const auto outcome = dropOnFolder(*manager, dragged({doc}), target, false, {});
    ASSERT_EQ(outcome.moved.size(), 1);
    EXPECT_EQ(doc->parenttag(), target->recordName());
    EXPECT_GT(*target->lastUpdate(), *before);
}

TEST_F(GridDropsTest, AShareTopIsRefusedByASharedFolderWhileAnOrdinaryDocumentMoves)
{
    auto sharedTarget = namedFolder("Shared", nullptr, shared());
    auto shareTop = pdf("Share top", nullptr, shared());
    auto plain = pdf("Plain");
    ASSERT_TRUE(save());
    // One refused object does not stop the rest: the share top gives a message and the plain
    // document still moves.
    const auto outcome = dropOnFolder(*manager, dragged({shareTop, plain}), sharedTarget, false, {});
    EXPECT_EQ(outcome.refusals, QStringList({"You cannot move shared PDF into another shared folder"}));
    EXPECT_EQ(outcome.moved.size(), 1);
}

TEST_F(GridDropsTest, DocumentsDroppedOnADocumentMakeOneFolderHoldingAllOfThem)
{
    auto open = namedFolder("Open");
    auto a = pdf("A", open);
    auto b = pdf("B", open);
    auto target = pdf("Target", open);
    auto aFolder = namedFolder("Just a folder", open);
    ASSERT_TRUE(save());
    const auto objects = dragged({a, b, aFolder});
    EXPECT_TRUE(dropOnDocumentMakesFolder(objects, *target));
    EXPECT_FALSE(dropOnDocumentMakesFolder(dragged({aFolder}), *target)) << "folders alone ask nothing";
    // A document dropped on itself leaves nothing to gather with it.
    EXPECT_FALSE(dropOnDocumentMakesFolder(dragged({target}), *target));

    std::optional<bool> saved;
    // The target is passed apart from the dragged documents, yet ends up in the new folder with
    // them. The empty name gives "Untitled Folder", by which the folder is found below.
    ASSERT_TRUE(makeFolderFromDrop(*manager, open->objectID(), QString(), {a->objectID(), b->objectID()},
                                   target->objectID(), recordInto(saved)));
    ASSERT_TRUE(waitFor(saved));
    auto made = fetchObjects<Folder>(predicateFor("name = %@", {QStringLiteral("Untitled Folder")}), *context);
    ASSERT_EQ(made.size(), 1) << "one prompt, one folder";
    EXPECT_EQ(made[0]->parenttag(), open->recordName());
    for (const auto &doc : {a, b, target})
        EXPECT_EQ(doc->parenttag(), made[0]->recordName());
    EXPECT_EQ(aFolder->parenttag(), open->recordName()) << "dropped folders are not gathered";
}

}  // namespace
