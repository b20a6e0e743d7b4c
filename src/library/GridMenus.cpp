/*
 * Builds the context menus, the count line and the delete alert of the grid as plain values.
 * Nothing is performed here: each function picks entries or texts from the sharing state, the
 * Trash flag and the edition it is given. Both menus append their entries in a fixed order and end
 * with Cancel. The `true` in some entries goes with those that stop sharing, leave it or delete.
 */
#include "library/GridMenus.h"

namespace library {

using persistence::SharingState;

QList<MenuEntry> documentMenu(SharingState state, bool inTrash, std::optional<bool> isNotebook)
{
    QList<MenuEntry> entries;
    if (!inTrash) {
        // The top of an owned share gets both Add People and Stop Sharing, a joined one only Leave
        // Sharing. A state other than the three named here adds no sharing entry.
        if (state == SharingState::NotShared || state == SharingState::OwnedShareRoot)
            entries.append({MenuAction::AddPeople, QStringLiteral("Add People")});
        if (state == SharingState::OwnedShareRoot)
            entries.append({MenuAction::StopSharing, QStringLiteral("Stop Sharing"), true});
        if (state == SharingState::JoinedShareRoot)
            entries.append({MenuAction::LeaveSharing, QStringLiteral("Leave Sharing"), true});
        entries.append({MenuAction::ConvertToWord, QStringLiteral("Convert PDF to Word")});
        entries.append({MenuAction::Duplicate, QStringLiteral("Duplicate")});
    } else {
        entries.append({MenuAction::Recover, QStringLiteral("Recover")});
    }
    // This holds only when the value is present and false. If it is absent, Rename is left out;
    // writing `!isNotebook` would instead offer it exactly when the value is absent.
    if (isNotebook == false)
        entries.append({MenuAction::Rename, QStringLiteral("Rename")});
    entries.append({MenuAction::Share, QStringLiteral("Share")});
    // Outside the Trash a joined share top offers Leave Sharing in place of Delete. In the Trash,
    // Delete is offered in every state.
    if (inTrash || state != SharingState::JoinedShareRoot)
        entries.append({MenuAction::Delete, QStringLiteral("Delete"), true});
    entries.append({MenuAction::Cancel, QStringLiteral("Cancel")});
    return entries;
}

QList<MenuEntry> folderMenu(SharingState state, bool noteEdition)
{
    QList<MenuEntry> entries;
    if (state == SharingState::NotShared || state == SharingState::OwnedShareRoot)
        entries.append({MenuAction::AddPeople, QStringLiteral("Add People")});
    if (state == SharingState::OwnedShareRoot)
        entries.append({MenuAction::StopSharing, QStringLiteral("Stop Sharing"), true});
    if (state == SharingState::JoinedShareRoot)
        entries.append({MenuAction::LeaveSharing, QStringLiteral("Leave Sharing"), true});
    if (noteEdition)
        entries.append({MenuAction::EditNameAndIcon, QStringLiteral("Edit Name And Icon")});
    else
        entries.append({MenuAction::Rename, QStringLiteral("Rename")});
    // A joined share top in the PDF edition thus gets Leave Sharing, Rename and Cancel.
    if (state != SharingState::JoinedShareRoot)
        entries.append({MenuAction::Delete, QStringLiteral("Delete"), true});
    entries.append({MenuAction::Cancel, QStringLiteral("Cancel")});
    return entries;
}

QString folderCountText(int documents, int folders)
{
    const QString folderPart = QStringLiteral("%1 %2").arg(folders).arg(folders == 1 ? QStringLiteral("Folder")
                                                                                      : QStringLiteral("Folders"));
    // This case must come before the next one, or an empty folder would read "0 Folders".
    if (documents == 0 && folders == 0)
        return QStringLiteral("0 Items");
    if (documents == 0)
        return folderPart;
    // One document and two folders give "1 PDF, 2 Folders"; three documents alone give "3 PDFs",
    // with the folder part dropped.
    QString text = QStringLiteral("%1 %2").arg(documents).arg(documents == 1 ? QStringLiteral("PDF") : QStringLiteral("PDFs"));
    if (folders > 0)
        text += QStringLiteral(", ") + folderPart;
    return text;
}

FolderDeleteAlert folderDeleteAlert(SharingState state, bool noteEdition)
{
    FolderDeleteAlert alert;
    // Only the owner's share top gets the warning about other people; a joined folder falls to the
    // general text.
    if (state == SharingState::OwnedShareRoot) {
        alert.title = QStringLiteral("Delete Shared Folder?");
        alert.message = QStringLiteral("If you delete this folder, other people will no longer have access to it and "
                                       "it will be deleted from all of their devices.");
    } else {
        alert.title = QStringLiteral("Delete Folder and PDFs?");
        alert.message = QStringLiteral("Would you like to delete this folder and all content inside or delete this "
                                       "folder and subfolders but keep all PDFs?");
    }
    // The button title follows the edition alone, whichever text was chosen above.
    alert.deleteAllTitle = noteEdition ? QStringLiteral("Delete Folder and Notes") : QStringLiteral("Delete Folder and PDFs");
    return alert;
}

}  // namespace library
