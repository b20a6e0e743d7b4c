#pragma once

#include <QString>

#include <memory>

namespace store {
class ManagedObjectContext;
class PersistentStore;
}  // namespace store

namespace persistence {

class EntityFactories;
class Folder;
class FolderGroup;
class Note;

// Deep copies of library items into another store, in the source's context; nothing is saved.
//
// Every copied object keeps the source's attributes except `added` and `lastUpdate` (the copy's own
// time), `ownername` (taken from the copy's new parent, or the current user at the top level, so a copy
// filed into another user's share belongs to that share) and the record name, which gets `suffix`; its
// record ID is made anew. Annotation connectors name the copies of what they joined, and every copied
// annotation gets a new image token.
//
// A note is copied with everything below it: slice groups and slices, annotation groups, annotations
// and comments, text blocks with their columns, paragraph groups and paragraphs, history groups and rows,
// and recordings. A folder is copied with its notes and its sub-folders, each filed under the copy of
// its folder (`parenttag`); a folder met twice through a stored cycle is copied once.
class StoreCopier {
public:
    // `target` is the store the copies go to; the factories make the folder groups.
    StoreCopier(EntityFactories &factories, store::ManagedObjectContext &context,
                store::PersistentStore *target, QString suffix);

    // Into `group`, or a new top-level folder group of the target store when none is given.
    std::shared_ptr<Note> copyNote(const Note &note, const std::shared_ptr<FolderGroup> &group);
    std::shared_ptr<Folder> copyFolder(const Folder &folder, const std::shared_ptr<FolderGroup> &group);

private:
    struct Private;
    std::shared_ptr<Private> d;
};

// Tombstones (for objects of the "Shared" store) and deletes a note, whose contents follow by the
// model's cascade, or a folder with its folder groups, notes and sub-folders. Nothing is saved.
void deleteNoteWithTombstone(Note &note);
void deleteFolderTreeWithTombstones(Folder &folder);

}  // namespace persistence
