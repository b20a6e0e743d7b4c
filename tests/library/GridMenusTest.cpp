/*
 * Compares the texts a user sees in the grid's menus, folder captions and delete alert with fixed
 * lists. The functions under test take only plain values, a sharing state, flags or counts, so no
 * store or widget is involved. Entry order matters as much as presence, because whole title lists
 * are compared.
 */
#include "library/GridMenus.h"

#include <gtest/gtest.h>

using namespace library;
using persistence::SharingState;

namespace {

QStringList titles(const QList<MenuEntry> &entries)
{
    QStringList result;
    for (const auto &entry : entries)
        result << entry.title;
    return result;
}

TEST(GridMenusTest, DocumentMenusFollowTrashSharingAndKind)
{
    // Each row changes one or two inputs against the first, so a failing row points at the
    // condition behind it.
    struct Row {
        const char *why;
        SharingState state;
        bool inTrash;
        std::optional<bool> isNotebook;
        QStringList expected;
    };
    // The state decides the leading entries and whether Delete is offered. In the Trash, Recover
    // takes the place of Add People, Convert PDF to Word and Duplicate; a notebook loses just
    // Rename.
    const Row rows[] = {
        {"an unshared PDF outside the Trash", SharingState::NotShared, false, false,
         {"Add People", "Convert PDF to Word", "Duplicate", "Rename", "Share", "Delete", "Cancel"}},
        {"in the Trash", SharingState::NotShared, true, false, {"Recover", "Rename", "Share", "Delete", "Cancel"}},
        {"a share joined from another user cannot be deleted", SharingState::JoinedShareRoot, false, false,
         {"Leave Sharing", "Convert PDF to Word", "Duplicate", "Rename", "Share", "Cancel"}},
        {"an owned share", SharingState::OwnedShareRoot, false, false,
         {"Add People", "Stop Sharing", "Convert PDF to Word", "Duplicate", "Rename", "Share", "Delete", "Cancel"}},
        {"inside a share: no sharing entries", SharingState::InsideShare, false, false,
         {"Convert PDF to Word", "Duplicate", "Rename", "Share", "Delete", "Cancel"}},
        {"a notebook is never renamed here", SharingState::NotShared, false, true,
         {"Add People", "Convert PDF to Word", "Duplicate", "Share", "Delete", "Cancel"}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(titles(documentMenu(row.state, row.inTrash, row.isNotebook)), row.expected) << row.why;
}

TEST(GridMenusTest, FolderMenusFollowSharingAndFlavour)
{
    // A joined folder can be left but not deleted. The second argument swaps Rename for Edit Name
    // And Icon.
    EXPECT_EQ(titles(folderMenu(SharingState::JoinedShareRoot, false)), QStringList({"Leave Sharing", "Rename", "Cancel"}));
    EXPECT_EQ(titles(folderMenu(SharingState::JoinedShareRoot, true)),
              QStringList({"Leave Sharing", "Edit Name And Icon", "Cancel"}));
    EXPECT_EQ(titles(folderMenu(SharingState::OwnedShareRoot, false)),
              QStringList({"Add People", "Stop Sharing", "Rename", "Delete", "Cancel"}));
    EXPECT_EQ(titles(folderMenu(SharingState::ContainsSharedFolder, false)), QStringList({"Rename", "Delete", "Cancel"}));
}

TEST(GridMenusTest, FolderCountLines)
{
    // The first count is documents, the second folders. A zero part is dropped, each noun takes
    // its singular at 1, and two zeros fall back to "0 Items".
    EXPECT_EQ(folderCountText(0, 0), "0 Items");
    EXPECT_EQ(folderCountText(1, 1), "1 PDF, 1 Folder");
    EXPECT_EQ(folderCountText(0, 2), "2 Folders");
    EXPECT_EQ(folderCountText(3, 0), "3 PDFs");
    EXPECT_EQ(folderCountText(2, 5), "2 PDFs, 5 Folders");
}

TEST(GridMenusTest, FolderDeleteAlertNamesTheFlavoursDocuments)
{
    EXPECT_EQ(folderDeleteAlert(SharingState::OwnedShareRoot, false).title, "Delete Shared Folder?");
    // The flag picks the noun in deleteAllTitle: Notes when true, PDFs when false.
    const auto notes = folderDeleteAlert(SharingState::NotShared, true);
    EXPECT_EQ(notes.title, "Delete Folder and PDFs?");
    EXPECT_EQ(notes.deleteAllTitle, "Delete Folder and Notes");
    EXPECT_EQ(folderDeleteAlert(SharingState::NotShared, false).deleteAllTitle, "Delete Folder and PDFs");
}

}  // namespace
