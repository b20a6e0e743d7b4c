#pragma once

#include "overlay/RecordIndex.h"
#include "persistence/manager/RecordEditor.h"

#include <QStringList>

namespace overlay {

// What deleting the selection deletes: the selection itself, except that a selection made of every
// member of one user group (not a flash card), and of nothing else, deletes the group instead.
QStringList deletionTargets(const RecordIndex &index, const QStringList &selection);

// Deletes the records as one step of the editor (one save, one undo entry), in the editor's write
// context: each leaves a sync tombstone when it is shared, the connector ends attached to it are freed
// on the connectors of that same context (so they are saved with the deletion and undone with it), and
// a deleted cover card uncovers what it covered. Returns how many records were deleted.
int deleteRecords(persistence::RecordEditor &editor, const QList<store::ObjectID> &ids,
                  persistence::RecordEditor::Completion completion = {});

}  // namespace overlay
