/*
 * Builds the more button's menu from the inputs alone, appending entries in the order they are
 * shown, so moving a branch moves its entry.
 */
#include "library/tree/DocumentRowMenu.h"

namespace librarytree {

QList<RowMenuEntry> documentRowMenu(const RowMenuInputs &inputs)
{
    QList<RowMenuEntry> entries;
    if (inputs.canShareWithPeople) {
        entries.append({RowCommand::AddPeople, QStringLiteral("Add People")});
        // Nested on purpose: an owned share gets no stop entry while sharing is unavailable.
        if (inputs.sharingState == persistence::SharingState::OwnedShareRoot)
            entries.append({RowCommand::StopSharing, QStringLiteral("Stop Sharing"), true});
    }
    if (inputs.canUploadToCommunity)
        entries.append({RowCommand::Upload, QStringLiteral("Upload")});
    // With default inputs the menu is Duplicate, then Delete.
    if (inputs.listShowsTrash)
        entries.append({RowCommand::Recover, QStringLiteral("Recover")});
    else
        entries.append({RowCommand::Duplicate, QStringLiteral("Duplicate")});
    entries.append({RowCommand::Delete, QStringLiteral("Delete"), true});
    return entries;
}

}  // namespace librarytree
