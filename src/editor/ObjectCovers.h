#pragma once

#include "persistence/manager/RecordEditor.h"
#include "platform/store/ObjectID.h"

#include <QList>

namespace persistence {
class PersistenceManager;
}

namespace editor {

// "Cover" and "Uncover" of selected objects on a note's pages: a cover is a flash card laid over an
// object (an annotation or a group), hiding it until the card is lifted. Each call is one undo step of
// `editor` (which writes in a context of its own, so nothing else unsaved goes into the step).

// Covers every object of `selection` (in order) of the note: an object covered before gets its card
// shown again (front up, fitted to the object's rectangle now); an object without one is marked covered
// and gets a new card of the note over its rectangle. An object marked covered whose card is gone gets
// a new card. Returns how many objects were covered.
int coverObjects(persistence::PersistenceManager &manager, persistence::RecordEditor &editor, const store::ObjectID &note, const QList<store::ObjectID> &selection,
                 persistence::RecordEditor::Completion completion = {});

// Lifts the cards of `selection`: every flash card among them is hidden, and for a cover card the object
// under it is marked uncovered-for-now (the card stays stored, so covering the object again reuses it).
// Other objects are skipped. Returns how many cards were lifted.
int uncoverCards(persistence::RecordEditor &editor, const QList<store::ObjectID> &selection,
                 persistence::RecordEditor::Completion completion = {});

}  // namespace editor
