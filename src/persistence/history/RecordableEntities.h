#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace store {
class ManagedObject;
}

namespace persistence {

// Which entities the history records and how each belongs to its note.
//
// Position in the history entity order (allEntityNames), -1 for entities not listed.
int historyEntityPosition(const QString &entityName);
// Whether changes of the entity are recorded: the document-content entities (Note, annotation groups and
// annotations, text blocks down to paragraphs, slice groups and slices).
bool isRecordableEntity(const QString &entityName);
// The key under which a deletion records the entity's children ("annotations", "pdfs", "columns",
// "paragraphgroups", "paragraphs"); empty for entities without children recorded.
QString childCollectionKey(const QString &entityName);
// The record name of the note the object belongs to, found along "parent" (the committed parent when
// the present one is gone, as for a deleted object); empty when there is none.
QString owningNoteRecordName(const store::ManagedObject &object);
// The entity of an object's parent ("Note" for an annotation group ...), empty for Note.
QString parentEntity(const QString &entityName);

}  // namespace persistence
