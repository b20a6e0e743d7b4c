/*
 * Builds the stored objects of the document model and hands out containers that still have room.
 * Most factories first bring the parent into the target context, let insertNamed make the named
 * and stamped object, then set owner, parent and store, and set the record ID last. The
 * available... methods search the existing groups before they insert one, and makeChild maps a
 * container and a children key to the fitting factory. The object's only state is two store
 * pointers that it does not own, so both stores must outlive it.
 */
#include "persistence/manager/EntityFactories.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

namespace persistence {

namespace {

constexpr qint64 kReferenceDateMSecs = 978307200000LL;  // 2001-01-01T00:00:00Z

QString currentUser()
{
    return QString::fromLatin1(cloud::kCurrentUserOwnerName);
}

// A child takes over the owner of its parent, which need not be the current user. Only an absent
// owner falls back to the marker; an empty string would be kept.
QString ownerOf(const std::shared_ptr<CoreObject> &parent)
{
    const auto owner = parent ? parent->ownername() : std::nullopt;
    return owner ? *owner : currentUser();
}

// The parent as the given context holds it.
template <typename T>
std::shared_ptr<T> inContext(const std::shared_ptr<T> &object, store::ManagedObjectContext &context)
{
    // A null object comes back as null, so callers need a single check for both a missing parent
    // and a failed lookup.
    if (!object || object->managedObjectContext() == &context)
        return object;
    // The cast gives null when the context's object is not a T. Most create... factories then
    // carry on as if no parent had been passed.
    return std::dynamic_pointer_cast<T>(context.objectWithID(object->objectID()));
}

// Steps 1 to 3 of every factory: insert, name, time stamps.
template <typename T>
std::shared_ptr<T> insertNamed(store::ManagedObjectContext &context, const QDateTime &added,
                               const QDateTime &now, const std::optional<QString> &recordName = std::nullopt)
{
    auto object = context.insertNewObject<T>();
    // Ends the process instead of returning null, which is why the factories use the result of
    // insertNamed unchecked.
    if (!object)
        qFatal("The model has no entity %s of the expected class", qPrintable(T::entityName()));
    // A given name is not compared with existing records, so a caller that must avoid duplicates
    // has to search first, as trashFolder does.
    object->setRecordName(recordName ? *recordName : foundation::newRecordName(T::entityName()));
    object->setAdded(added);
    object->setLastUpdate(now);
    return object;
}

// Does nothing when there is no parent or the parent reports no store; the object then stays
// without an explicit store. The result of the assignment is dropped, so callers do not learn of a
// failure.
void assignToStoreOf(const std::shared_ptr<store::ManagedObject> &object,
                     const std::shared_ptr<store::ManagedObject> &parent,
                     store::ManagedObjectContext &context)
{
    if (!parent)
        return;
    if (store::PersistentStore *store = reportedStore(*parent))
        (void)context.assignObject(object, store);
}

// A child of `parent` made by the common steps, in the parent's store.
template <typename T, typename P>
std::shared_ptr<T> makeChildOf(const std::shared_ptr<P> &parentIn, store::ManagedObjectContext &context,
                               bool isPublic)
{
    // The parent may be null from here on. The object is still made, with no parent, the current
    // user as owner and no store assignment.
    const auto parent = inContext(parentIn, context);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto object = insertNamed<T>(context, now, now);
    object->setOwnername(ownerOf(parent));
    object->setParent(parent);
    assignToStoreOf(object, parent, context);
    // The record ID comes after the name and owner have been set; keep this order when adding
    // steps.
    object->setRecordID(isPublic);
    return object;
}

// The text-note factories: the parent's context, a fixed creation time, no store.
template <typename T, typename P> std::shared_ptr<T> makeTextNoteChild(const std::shared_ptr<P> &parent)
{
    // Unlike makeChildOf, this makes no orphans: a null parent, or one that belongs to no context,
    // gives null and inserts nothing.
    store::ManagedObjectContext *context = parent ? parent->managedObjectContext() : nullptr;
    if (!context)
        return nullptr;
    // `added` is the same for all objects made here, so it cannot be used to order siblings; only
    // `lastUpdate` holds the real time.
    auto object =
        insertNamed<T>(*context, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), QDateTime::currentDateTimeUtc());
    object->setOwnername(ownerOf(parent));
    object->setParent(parent);
    object->setRecordID(false);
    return object;
}

}  // namespace

// 2001-01-02T00:00:00.500Z gives 86400.5, and times before 2001 give negative values, such as
// -978307200 for the start of 1970.
double secondsSinceReferenceDate(const QDateTime &time)
{
    return double(time.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
}

// Either store may be null. The factories that would use it then skip the assignment and still
// return the object.
EntityFactories::EntityFactories(store::PersistentStore *cloudStore, store::PersistentStore *localStore)
    : m_cloud(cloudStore), m_local(localStore)
{
}

std::shared_ptr<Note> EntityFactories::createNote(const std::shared_ptr<FolderGroup> &groupIn,
                                                  store::ManagedObjectContext &context, bool isPublic)
{
    const auto group = inContext(groupIn, context);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto note = insertNamed<Note>(context, now, now);
    note->setOwnername(ownerOf(group));
    // Taken from the same instant as `added`, with the milliseconds as fraction, so a note made
    // later gets a larger value as long as the clock does not step back.
    note->setOrder(secondsSinceReferenceDate(now));
    if (group) {
        // The library counts and lists a folder's notes by their parent tag.
        const auto folder = group->parent();
        note->setParenttag(folder && folder->recordName() ? *folder->recordName() : QString(""));
    }
    note->setParent(group);
    assignToStoreOf(note, group, context);
    note->setRecordID(isPublic);
    return note;
}

std::shared_ptr<Folder> EntityFactories::createFolder(const std::shared_ptr<FolderGroup> &groupIn,
                                                      const QString &name,
                                                      store::ManagedObjectContext &context, bool isPublic,
                                                      const QString &iconName, int iconType, int iconColor)
{
    const auto group = inContext(groupIn, context);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto folder = insertNamed<Folder>(context, now, now);
    folder->setOwnername(ownerOf(group));
    folder->setName(name);
    folder->setOrder(secondsSinceReferenceDate(now));
    folder->setIcon_name(iconName);
    folder->setIcon_type(iconType);
    folder->setIcon_color(iconColor);
    const auto parentFolder = group ? group->parent() : nullptr;
    // Without a group the tag is set to an empty string here, while createNote leaves it untouched
    // in that case.
    folder->setParenttag(parentFolder && parentFolder->recordName() ? *parentFolder->recordName()
                                                                    : QString(""));
    folder->setParent(group);
    assignToStoreOf(folder, group, context);
    folder->setRecordID(isPublic);
    return folder;
}

// No group is searched for and no room is checked; callers that want the capacity kept get the
// group from availableAnnotationGroup first.
std::shared_ptr<Annotation> EntityFactories::createAnnotation(const std::shared_ptr<AnnotationGroup> &groupIn,
                                                              store::ManagedObjectContext &context,
                                                              bool isPublic,
                                                              const std::optional<QString> &recordName)
{
    const auto group = inContext(groupIn, context);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto annotation = insertNamed<Annotation>(context, now, now, recordName);
    annotation->setOwnername(ownerOf(group));
    // At 700,000,000 seconds after the reference date this gives 700,000. A new annotation group
    // adds 1,000,000 to the same figure, so it ranks above annotations made at the same time.
    annotation->setOrder(secondsSinceReferenceDate(now) / 1000.0);
    annotation->setParent(group);
    assignToStoreOf(annotation, group, context);
    annotation->setRecordID(isPublic);
    return annotation;
}

std::shared_ptr<Comment> EntityFactories::createComment(const std::shared_ptr<Annotation> &annotation,
                                                        store::ManagedObjectContext &context, bool isPublic)
{
    return makeChildOf<Comment>(annotation, context, isPublic);
}

// Adds to the given group without counting its children; availableHistoryGroup is the place where
// the capacity is checked.
std::shared_ptr<History> EntityFactories::createHistory(const std::shared_ptr<HistoryGroup> &group,
                                                        store::ManagedObjectContext &context, bool isPublic)
{
    return makeChildOf<History>(group, context, isPublic);
}

std::shared_ptr<PDFSlice> EntityFactories::createPDFSlice(const std::shared_ptr<PDFSliceGroup> &group,
                                                          store::ManagedObjectContext &context, bool isPublic)
{
    return makeChildOf<PDFSlice>(group, context, isPublic);
}

// Recordings hang directly on the note with no group in between, so no capacity applies to them.
std::shared_ptr<Recording> EntityFactories::createRecording(const std::shared_ptr<Note> &note,
                                                            store::ManagedObjectContext &context,
                                                            bool isPublic)
{
    return makeChildOf<Recording>(note, context, isPublic);
}

// Takes no context argument because the new column must live in the context of its block. The
// result is null when the block has none.
std::shared_ptr<TColumn> EntityFactories::createColumn(const std::shared_ptr<TBlock> &block)
{
    return makeTextNoteChild<TColumn>(block);
}

std::shared_ptr<TParagraphGroup> EntityFactories::createParagraphGroup(const std::shared_ptr<TColumn> &column)
{
    return makeTextNoteChild<TParagraphGroup>(column);
}

// Does not check whether the group is full; availableParagraphGroup does that.
std::shared_ptr<TParagraph> EntityFactories::createParagraph(const std::shared_ptr<TParagraphGroup> &group)
{
    return makeTextNoteChild<TParagraph>(group);
}

std::shared_ptr<AnnotationGroup>
EntityFactories::availableAnnotationGroup(const std::shared_ptr<Note> &noteIn,
                                          store::ManagedObjectContext &context, bool isGroup, bool isPublic,
                                          bool forceNew)
{
    const auto note = inContext(noteIn, context);
    // Unlike createNote or createAnnotation, the note is required: without it no group is made.
    if (!note)
        return nullptr;
    // A note without a record name goes straight to a new group, because the search matches groups
    // by the name of their parent.
    if (!isGroup && !forceNew && note->recordName()) {
        const auto groups = fetchObjects<AnnotationGroup>(
            predicateFor(QStringLiteral("parent.recordName = %@"), {*note->recordName()}), context,
            reportedStore(*note));
        // An absent `isGroup` counts as false, so such a group may be reused. A group without a
        // record name is passed over because its children are counted by that name.
        for (const auto &group : groups) {
            // A group the user made of chosen annotations is never handed out.
            if (group->isGroup().value_or(false) || !group->recordName())
                continue;
            // A group with 738 annotations is still returned and the next annotation fills it to
            // 739; at 739 it is skipped. The first group with room wins, so the fetch order
            // decides among several.
            if (countChildren(*group->recordName(), Annotation::entityName(), context) < kContainerCapacity)
                return group;
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto group = insertNamed<AnnotationGroup>(context, now, now);
    group->setOrder(secondsSinceReferenceDate(now) / 1000.0 + 1000000.0);
    group->setOwnername(ownerOf(note));
    group->setParent(note);
    group->setIsGroup(isGroup);
    assignToStoreOf(group, note, context);
    group->setRecordID(isPublic);
    return group;
}

std::shared_ptr<HistoryGroup> EntityFactories::availableHistoryGroup(const std::shared_ptr<Note> &noteIn,
                                                                     store::ManagedObjectContext &context,
                                                                     bool isPublic)
{
    const auto note = inContext(noteIn, context);
    if (!note)
        return nullptr;
    if (note->recordName()) {
        const auto groups = fetchObjects<HistoryGroup>(
            predicateFor(QStringLiteral("parent.recordName = %@"), {*note->recordName()}), context,
            reportedStore(*note));
        for (const auto &group : groups) {
            // The name test has to come first, since countChildren dereferences it.
            if (group->recordName() &&
                countChildren(*group->recordName(), History::entityName(), context) < kContainerCapacity)
                return group;
        }
    }
    // The note already belongs to this context, so the lookup inside makeChildOf hands it back
    // unchanged.
    return makeChildOf<HistoryGroup>(note, context, isPublic);
}

std::shared_ptr<TParagraphGroup>
EntityFactories::availableParagraphGroup(const std::shared_ptr<TColumn> &columnIn,
                                         store::ManagedObjectContext &context, bool isPublic)
{
    const auto column = inContext(columnIn, context);
    if (!column)
        return nullptr;
    if (column->recordName()) {
        const auto groups = fetchObjects<TParagraphGroup>(
            predicateFor(QStringLiteral("parent.recordName = %@"), {*column->recordName()}), context,
            reportedStore(*column));
        for (const auto &group : groups) {
            // Counts through the relationship and not with countChildren, so a group needs no
            // record name to be reused.
            if (group->paragraphs().size() < kContainerCapacity)
                return group;
        }
    }
    // A group made here gets the real creation time and the store of its column, whereas
    // createParagraphGroup gives 1970 and no store.
    return makeChildOf<TParagraphGroup>(column, context, isPublic);
}

std::shared_ptr<FolderGroup> EntityFactories::availableFolderGroup(const std::shared_ptr<Folder> &folderIn,
                                                                   store::ManagedObjectContext &context,
                                                                   bool isPublic,
                                                                   store::PersistentStore *restrictTo)
{
    const auto folder = inContext(folderIn, context);
    // Read once and used twice: as the fallback for the search and as the first choice for a new
    // group.
    store::PersistentStore *folderStore = folder ? reportedStore(*folder) : nullptr;
    if (folder && folder->recordName()) {
        // The two stores rank differently in the two halves of this method. The search prefers
        // `restrictTo`, but a new group prefers the folder's store, so it can land in a store
        // other than the one just searched.
        const auto groups = fetchObjects<FolderGroup>(
            predicateFor(QStringLiteral("parent.recordName = %@"), {*folder->recordName()}), context,
            restrictTo ? restrictTo : folderStore);
        for (const auto &group : groups) {
            if (!group->recordName())
                continue;
            // Folders and notes share one limit: 400 folders and 338 notes make 738 and leave room
            // for one more, while 339 notes would fill the group.
            const int children = countChildren(*group->recordName(), Folder::entityName(), context) +
                                 countChildren(*group->recordName(), Note::entityName(), context);
            if (children < kContainerCapacity)
                return group;
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto group = insertNamed<FolderGroup>(context, now, now);
    group->setOwnername(ownerOf(folder));
    // The cloud store is reached only when the folder reports no store and the caller names none,
    // as for a new top-level group without `restrictTo`.
    store::PersistentStore *target = folderStore ? folderStore : restrictTo ? restrictTo : m_cloud;
    if (target)
        (void)context.assignObject(group, target);
    group->setParent(folder);
    group->setRecordID(isPublic);
    return group;
}

std::shared_ptr<PDFSliceGroup> EntityFactories::availablePDFSliceGroup(const std::shared_ptr<Note> &noteIn,
                                                                       store::ManagedObjectContext &context,
                                                                       bool isPublic, bool newGroup,
                                                                       store::PersistentStore *restrictTo)
{
    const auto note = inContext(noteIn, context);
    store::PersistentStore *noteStore = note ? reportedStore(*note) : nullptr;
    // With `newGroup` the existing groups are not even fetched, so the caller gets an empty group
    // although others may have room.
    if (note && !newGroup && note->recordName()) {
        const auto groups = fetchObjects<PDFSliceGroup>(
            predicateFor(QStringLiteral("parent.recordName = %@"), {*note->recordName()}), context,
            restrictTo ? restrictTo : noteStore);
        for (const auto &group : groups) {
            if (group->pdfs().size() < kContainerCapacity)
                return group;
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto group = insertNamed<PDFSliceGroup>(context, now, now);
    group->setOwnername(ownerOf(note));
    // Same ranking as for folder groups: the note's store, then `restrictTo`, then the cloud
    // store. If all are null, the group is left unassigned.
    store::PersistentStore *target = noteStore ? noteStore : restrictTo ? restrictTo : m_cloud;
    if (target)
        (void)context.assignObject(group, target);
    group->setParent(note);
    group->setRecordID(isPublic);
    return group;
}

// The fixed record name is what makes later calls find the same folder; with a generated name each
// call would insert another one.
std::shared_ptr<Folder> EntityFactories::trashFolder(store::ManagedObjectContext &context)
{
    const QString trashName = QStringLiteral("Folder.Trash");
    const auto found =
        fetchObjects<Folder>(predicateFor(QStringLiteral("recordName = %@"), {trashName}), context);
    if (!found.isEmpty())
        return found.first();
    auto trash = insertNamed<Folder>(context, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                                     QDateTime::currentDateTimeUtc(), trashName);
    trash->setName(QStringLiteral("Recently Deleted"));
    trash->setOwnername(currentUser());
    // Zero lies below the creation-time value that createFolder gives to folders made after the
    // start of 2001. No parent, parent tag or store is set on this folder.
    trash->setOrder(0);
    trash->setRecordID(false);
    return trash;
}

std::shared_ptr<BrushColor> EntityFactories::createBrushColor(const QColor &color,
                                                              store::ManagedObjectContext &context,
                                                              bool isPublic, float index)
{
    // Checked before the insert, so a rejected colour leaves no empty object in the context.
    if (!color.isValid())
        return nullptr;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto brushColor = insertNamed<BrushColor>(context, now, now);
    brushColor->setOwnername(currentUser());
    // Colours given in another model such as HSV are stored as RGB fractions: an opaque 255, 128,
    // 0 becomes 1.0, about 0.5, 0.0 and 1.0.
    const QColor rgb = color.toRgb();
    brushColor->setRed(rgb.redF());
    brushColor->setGreen(rgb.greenF());
    brushColor->setBlue(rgb.blueF());
    brushColor->setAlpha(rgb.alphaF());
    brushColor->setOrder(secondsSinceReferenceDate(now));
    brushColor->setIndex(index);
    // There is no parent to take a store from, so the local store is named directly. If it is
    // null, the colour is still returned, unassigned.
    if (m_local)
        (void)context.assignObject(brushColor, m_local);
    brushColor->setRecordID(isPublic);
    return brushColor;
}

// Inserts on each call. Passing the same `recordName` twice gives two stamps with that name, since
// no existing stamp is looked up.
std::shared_ptr<CustomStamp> EntityFactories::createCustomStamp(store::ManagedObjectContext &context,
                                                                bool isPublic,
                                                                const std::optional<QString> &recordName)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto stamp = insertNamed<CustomStamp>(context, now, now, recordName);
    stamp->setOwnername(currentUser());
    if (m_cloud)
        (void)context.assignObject(stamp, m_cloud);
    stamp->setRecordID(isPublic);
    return stamp;
}

// The container's type is tried first and the key second. A known type with an unknown key, such
// as a Note with "pdfs", falls through to the null at the end.
std::shared_ptr<store::ManagedObject> EntityFactories::makeChild(store::ManagedObject &container,
                                                                 const QString &childrenKey)
{
    store::ManagedObjectContext *context = container.managedObjectContext();
    if (!context)
        return nullptr;
    // The container must already be held by a shared_ptr, as shared_from_this requires.
    const auto self = container.shared_from_this();
    if (auto note = std::dynamic_pointer_cast<Note>(self)) {
        // The last argument forces a new group. Without it, several recreated groups of one note
        // could collapse into the first one with room.
        if (childrenKey == QLatin1String("annotgroups"))
            return availableAnnotationGroup(note, *context, false, false, true);
        if (childrenKey == QLatin1String("pdfgroups"))
            return availablePDFSliceGroup(note, *context, false, true);
    } else if (auto group = std::dynamic_pointer_cast<AnnotationGroup>(self)) {
        if (childrenKey == QLatin1String("annotations"))
            return createAnnotation(group, *context, false);
    } else if (auto slices = std::dynamic_pointer_cast<PDFSliceGroup>(self)) {
        if (childrenKey == QLatin1String("pdfs"))
            return createPDFSlice(slices, *context, false);
    } else if (auto block = std::dynamic_pointer_cast<TBlock>(self)) {
        // The text-note factories fetch the context from the container themselves, which is the
        // same one checked above.
        if (childrenKey == QLatin1String("columns"))
            return createColumn(block);
    } else if (auto column = std::dynamic_pointer_cast<TColumn>(self)) {
        if (childrenKey == QLatin1String("paragraphgroups"))
            return createParagraphGroup(column);
    } else if (auto paragraphs = std::dynamic_pointer_cast<TParagraphGroup>(self)) {
        if (childrenKey == QLatin1String("paragraphs"))
            return createParagraph(paragraphs);
    }
    // Callers must expect null for a container type or key not handled here, just as for a
    // container without a context.
    return nullptr;
}

}  // namespace persistence
