#pragma once

#include "persistence/entities/SharingState.h"

#include <QList>
#include <QString>

namespace librarytree {

// The commands of a document list row's more button, in the order they are offered.
enum class RowCommand {
    AddPeople,
    StopSharing,
    Upload,
    Duplicate,
    Recover,
    Delete,
};

struct RowMenuEntry {
    RowCommand command;
    QString title;
    bool destructive = false;
};

// What decides a row's menu: the note's sharing state, whether the list shows the Trash, and which
// services the window has attached (an entry whose service is missing could do nothing and is left out).
struct RowMenuInputs {
    persistence::SharingState sharingState = persistence::SharingState::NotShared;
    bool listShowsTrash = false;
    bool canShareWithPeople = false;
    bool canUploadToCommunity = false;
};

// "Add People" for every note, "Stop Sharing" for the user's own shared note (state 1), "Upload",
// "Duplicate" outside the Trash, "Recover" in it, and "Delete".
QList<RowMenuEntry> documentRowMenu(const RowMenuInputs &inputs);

// What the dismissed menu leaves in the log: the sheet's "Cancel".
inline constexpr const char *kRowMenuCancelledLog = "Cancel Pressed";

}  // namespace librarytree
