#pragma once

#include "persistence/entities/SharingState.h"

#include <QList>
#include <QString>

#include <optional>

namespace library {

// The action menus of the grid's cells and the texts of their alerts, decided apart from the widgets.

enum class MenuAction {
    AddPeople,
    StopSharing,
    LeaveSharing,
    ConvertToWord,
    Duplicate,
    Recover,
    Rename,
    EditNameAndIcon,
    Share,
    Delete,
    Cancel,
};

struct MenuEntry {
    MenuAction action;
    QString title;
    bool destructive = false;
};

// A document's menu: sharing entries by state, the Trash's Recover instead of Duplicate and conversion,
// Rename for PDFs (never for notebooks), Delete unless the document is a share joined from another user.
QList<MenuEntry> documentMenu(persistence::SharingState state, bool inTrash, std::optional<bool> isNotebook);
// A folder's menu: Rename in the PDF flavour, "Edit Name And Icon" in the notes flavour; no Delete for a
// share joined from another user.
QList<MenuEntry> folderMenu(persistence::SharingState state, bool noteEdition);

// The folder cell's count line: "0 Items", "1 PDF", "2 PDFs, 1 Folder", "3 Folders".
QString folderCountText(int documents, int folders);

// The folder deletion alert: delete the folder with its documents (into the Trash) or the folder only.
struct FolderDeleteAlert {
    QString title;
    QString message;
    QString deleteAllTitle;
    QString deleteFolderOnlyTitle = QStringLiteral("Delete Folder Only");
};
FolderDeleteAlert folderDeleteAlert(persistence::SharingState state, bool noteEdition);

}  // namespace library
