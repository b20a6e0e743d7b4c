#pragma once

#include "platform/store/ObjectID.h"

#include <QString>

#include <functional>
#include <optional>

namespace persistence {
class PersistenceManager;
}

namespace librarytree {

// The row menu's "Duplicate": a copy of the note filed in the same folder, made in a writing context of
// its own (a private child of privateObjectContext, no undo) and saved through the common save without a
// history entry. Every copied record name ends in "_" and a new UUID, so two copies never clash. Returns
// the copy's record name, or nothing when the note could not be loaded (then nothing is saved). `saved`
// runs once the save ended (on the save's queue, not necessarily the main one), with whether it succeeded.
std::optional<QString> duplicateNote(persistence::PersistenceManager &manager, const store::ObjectID &note,
                                     std::function<void(bool saved)> saved = {});

}  // namespace librarytree
