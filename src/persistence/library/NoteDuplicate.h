#pragma once

#include <QString>

#include <memory>

namespace persistence {

class EntityFactories;
class Note;

// A deep copy of the note in its own context, for the duplicate actions and the community upload.
// Nothing is saved.
//
// With `inFolderGroup` the copy goes into a folder group of the folder holding the note (a new top-level
// group for a note outside any folder); otherwise it has no group. `publicIdentifiers` gives every copy
// a record ID of the default zone instead of the private record zone. `suffix` is appended to the record
// name of every copied object.
//
// Copied: the note's attributes (its name, pdftoken, covers, watermarks and owner included), its PDF
// slice groups and slices, its annotation groups and annotations, and its text (blocks, columns,
// paragraph groups and paragraphs). Each copy keeps the `added` and `lastUpdate` its factory gave it and
// gets a record ID made from its new record name. Connector ends name the copies of the records they
// join; every copied annotation gets a new image token. A paragraph's inline object and a cover's
// covered object are renamed to their copies when those were copied. Not copied: comments, recordings,
// history and thumbnails. Objects deleted in the context are left out.
//
// Null for a note outside any context. Runs on the queue of the note's context.
std::shared_ptr<Note> duplicate(const Note &note, EntityFactories &factories, bool inFolderGroup,
                                bool publicIdentifiers, const QString &suffix);

}  // namespace persistence
