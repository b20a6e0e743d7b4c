#pragma once

#include "persistence/entities/EntityChildFactory.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace store {
class ManagedObjectContext;
class PersistentStore;
}  // namespace store

namespace persistence {

class Annotation;
class AnnotationGroup;
class BrushColor;
class Comment;
class CustomStamp;
class Folder;
class FolderGroup;
class History;
class HistoryGroup;
class Note;
class PDFSlice;
class PDFSliceGroup;
class Recording;
class TBlock;
class TColumn;
class TParagraph;
class TParagraphGroup;

// The one way new stored objects of the document model are made. Each factory inserts the object into
// the given context (on its queue) and gives it a record name ("Entity." + an upper-case UUID), `added`
// and `lastUpdate`, an owner, its parent and its store, then its record ID (after the owner). Nothing is
// saved.
//
// Owner: the parent's `ownername`, or the current-user marker when the parent has none or there is no
// parent; a factory never leaves `ownername` absent. Store: the parent's store when the parent reports
// one (the text-note factories never assign one: their objects follow their parent when saved).
// Parents may come from another context of the same stack: each is looked up in the given context by its
// object ID first.
//
// Containers hand out a group with room: one that holds 738 children or fewer (counting the unsaved
// children of the context and its ancestors), else a new one.
class EntityFactories : public EntityChildFactory {
public:
    EntityFactories(store::PersistentStore *cloudStore, store::PersistentStore *localStore);

    // `parenttag` is the record name of the group's folder ("" when the group has none); without a group
    // the note has no parent and no parent tag. `order` is the creation time in seconds since 2001.
    std::shared_ptr<Note> createNote(const std::shared_ptr<FolderGroup> &group,
                                     store::ManagedObjectContext &context, bool isPublic);
    std::shared_ptr<Folder> createFolder(const std::shared_ptr<FolderGroup> &group, const QString &name,
                                         store::ManagedObjectContext &context, bool isPublic,
                                         const QString &iconName, int iconType, int iconColor);
    // `recordName` is used unchanged when given. `lastUpdate` equals `added`; `order` is `added` in
    // seconds since 2001 divided by 1000.
    std::shared_ptr<Annotation> createAnnotation(const std::shared_ptr<AnnotationGroup> &group,
                                                 store::ManagedObjectContext &context, bool isPublic,
                                                 const std::optional<QString> &recordName = std::nullopt);
    std::shared_ptr<Comment> createComment(const std::shared_ptr<Annotation> &annotation,
                                           store::ManagedObjectContext &context, bool isPublic);
    std::shared_ptr<History> createHistory(const std::shared_ptr<HistoryGroup> &group,
                                           store::ManagedObjectContext &context, bool isPublic);
    std::shared_ptr<PDFSlice> createPDFSlice(const std::shared_ptr<PDFSliceGroup> &group,
                                             store::ManagedObjectContext &context, bool isPublic);
    std::shared_ptr<Recording> createRecording(const std::shared_ptr<Note> &note,
                                               store::ManagedObjectContext &context, bool isPublic);
    // In the parent's own context; `added` is 1970-01-01T00:00:00Z; never assigned a store.
    std::shared_ptr<TColumn> createColumn(const std::shared_ptr<TBlock> &block);
    std::shared_ptr<TParagraphGroup> createParagraphGroup(const std::shared_ptr<TColumn> &column);
    std::shared_ptr<TParagraph> createParagraph(const std::shared_ptr<TParagraphGroup> &group);

    // A plain group of the note (not a user group) with room, else a new group whose `isGroup` is the
    // flag and whose `order` is its creation time in seconds since 2001 / 1000 + 1,000,000. With
    // `isGroup` or `forceNew`, always a new group.
    std::shared_ptr<AnnotationGroup> availableAnnotationGroup(const std::shared_ptr<Note> &note,
                                                              store::ManagedObjectContext &context,
                                                              bool isGroup, bool isPublic, bool forceNew);
    std::shared_ptr<HistoryGroup> availableHistoryGroup(const std::shared_ptr<Note> &note,
                                                        store::ManagedObjectContext &context, bool isPublic);
    std::shared_ptr<TParagraphGroup> availableParagraphGroup(const std::shared_ptr<TColumn> &column,
                                                             store::ManagedObjectContext &context,
                                                             bool isPublic);
    // A group of the folder whose folders and notes number 738 or fewer; the search is restricted to
    // `restrictTo` when given, else to the folder's store. Without a folder, always a new top-level group.
    // A new group goes to the folder's store, else `restrictTo`, else "Cloud".
    std::shared_ptr<FolderGroup> availableFolderGroup(const std::shared_ptr<Folder> &folder,
                                                      store::ManagedObjectContext &context, bool isPublic,
                                                      store::PersistentStore *restrictTo = nullptr);
    // Like availableFolderGroup for the slices of a note; `newGroup` always makes a new group.
    std::shared_ptr<PDFSliceGroup> availablePDFSliceGroup(const std::shared_ptr<Note> &note,
                                                          store::ManagedObjectContext &context, bool isPublic,
                                                          bool newGroup,
                                                          store::PersistentStore *restrictTo = nullptr);

    // The folder "Folder.Trash", made on first use (also found while still unsaved in the context).
    std::shared_ptr<Folder> trashFolder(store::ManagedObjectContext &context);

    // A palette colour in the "Local" store. An invalid colour makes nothing and gives null.
    std::shared_ptr<BrushColor> createBrushColor(const QColor &color, store::ManagedObjectContext &context,
                                                 bool isPublic, float index);
    // A stamp preset in the "Cloud" store, named `recordName` when given.
    std::shared_ptr<CustomStamp> createCustomStamp(store::ManagedObjectContext &context, bool isPublic,
                                                   const std::optional<QString> &recordName = std::nullopt);

    // The children that applied entity data recreates: groups of a note are always new ones.
    std::shared_ptr<store::ManagedObject> makeChild(store::ManagedObject &container,
                                                    const QString &childrenKey) override;

private:
    store::PersistentStore *m_cloud;
    store::PersistentStore *m_local;
};

// Seconds since 2001-01-01T00:00:00Z, the reference of `order` values.
double secondsSinceReferenceDate(const QDateTime &time);

// A container holds at most this many children; it is reused while it holds one fewer or less.
inline constexpr int kContainerCapacity = 739;

}  // namespace persistence
