#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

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

// owningNoteRecordName for many objects of one context: the answer is kept per parent, and each parent
// is held, so siblings (thousands of annotations in one group) read their parent and its note once
// rather than each reading them from the store again. Only for one pass over objects whose parents do
// not change meanwhile; runs on the queue of their context.
class NoteOwners {
public:
    QString of(const store::ManagedObject &object);

private:
    QHash<std::pair<const void *, int>, QString> m_byParent;
    std::vector<std::shared_ptr<store::ManagedObject>> m_held;
};
// The entity of an object's parent ("Note" for an annotation group ...), empty for Note.
QString parentEntity(const QString &entityName);

}  // namespace persistence
