#pragma once

namespace persistence {

// How an object takes part in sharing, as the library shows it.
enum class SharingState {
    NotShared = 0,             // none of the cases below
    OwnedShareRoot = 1,        // top of a share in the "Shared" store, in a zone of the current user
    JoinedShareRoot = 2,       // top of a share in the "Shared" store, in a zone of another user
    InsideShare = 3,           // in the "Shared" store below the top of its share
    ContainsSharedFolder = 4,  // a folder outside "Shared" with a sub-folder in state 1, 2 or 4
    ContainsSharedNote =
        5,  // a folder outside "Shared" with a sub-folder in state 5 or a note in state 1 or 2
};

}  // namespace persistence
