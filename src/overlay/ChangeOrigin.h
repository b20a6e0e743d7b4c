#pragma once

#include <QString>

namespace overlay {

// Who made a change that reaches the overlay: told by the transaction author of the save the change came
// with (each save carries it through the context chain), not by what else happened to be saving when the
// change arrived.
enum class ChangeOrigin {
    ThisOverlay,  // a save of the overlay's own write contexts
    ThisProcess,  // a save of another context of this program (another window, a tool, page deletion)
    Sync,         // another device or a shared member, applied by sync
};

// `ownAuthor` is the author the overlay gives its write contexts; sync's is persistence::syncSaveAuthor.
ChangeOrigin changeOriginOf(const QString &author, const QString &ownAuthor);

// A transaction author no other overlay of the process has.
QString newOverlayAuthor();

// Whether the deletion of a selected record is announced ("Your selection has been deleted by another
// shared member or at another device."): only for sync, and never in the thumbnail strip.
inline bool announcesSelectionDeletion(ChangeOrigin origin, bool thumbnailHost)
{
    return origin == ChangeOrigin::Sync && !thumbnailHost;
}

}  // namespace overlay
