/*
 * Turns a library note into a list of cloud records for publishing, without touching the stored
 * note. publicCopyOfNote duplicates the note in a context of its own, sets the copy's community
 * fields, then has appendTree walk the copy from treeOf and map each object to a record. The watch
 * can stop the work between steps, and a stopped copy has the asset files its records name removed
 * again. The context is rolled back on each path that made a copy, so the duplicate lives only as
 * long as the mapping needs it.
 */
#include "community/PublicNoteRecords.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/library/NoteDuplicate.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/records/RecordMapper.h"
#include "platform/cloud/AssetFiles.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QUuid>

namespace community {

namespace {

// The note first, then its tree, in the order the service expects it.
QList<persistence::CoreObject *> treeOf(persistence::Note &note)
{
    // The pointers are borrowed: the note's relations keep the objects alive, so the list is good
    // only while the note and its context are. Each parent is appended before its children. A note
    // with one PDF group of two slices and nothing else gives four entries: note, group, slice,
    // slice.
    QList<persistence::CoreObject *> objects{&note};
    for (const auto &group : note.pdfgroups()) {
        objects.append(group.get());
        for (const auto &slice : group->pdfs())
            objects.append(slice.get());
    }
    for (const auto &group : note.annotationgroups()) {
        objects.append(group.get());
        for (const auto &annotation : group->annotations())
            objects.append(annotation.get());
    }
    for (const auto &block : note.blocks()) {
        objects.append(block.get());
        for (const auto &column : block->columns()) {
            objects.append(column.get());
            for (const auto &paragraphs : column->paragraphgroups()) {
                objects.append(paragraphs.get());
                for (const auto &paragraph : paragraphs->paragraphs())
                    objects.append(paragraph.get());
            }
        }
    }
    return objects;
}

bool isCancelled(const PublicCopyWatch &watch)
{
    // Without a flag to read, the copy cannot be cancelled.
    return watch.cancelled && watch.cancelled->load();
}

// False when the watch stopped it first.
bool appendTree(persistence::Note &note, persistence::RecordMapper &mapper, QList<cloud::Record> &records,
                const PublicCopyWatch &watch)
{
    const QList<persistence::CoreObject *> objects = treeOf(note);
    records.reserve(objects.size());
    if (watch.progress)
        watch.progress(0, objects.size());
    for (persistence::CoreObject *object : objects) {
        // Read before each record, so a cancel that arrives during the last one goes unnoticed and
        // the copy counts as complete. On a stop, the records made so far stay in the list,
        // because the caller needs them to find the files already written.
        if (isCancelled(watch))
            return false;
        records.append(mapper.recordFromObject(*object, std::nullopt, true));
        if (watch.progress)
            watch.progress(records.size(), objects.size());
    }
    return true;
}

}  // namespace

std::optional<PublicNoteCopy> publicCopyOfNote(persistence::PersistenceManager &manager, const store::ObjectID &noteID,
                                               const QString &deviceID, const QString &assetFolder,
                                               const PublicCopyWatch &watch)
{
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       manager.coordinator().shared_from_this());
    context->setName(QStringLiteral("PublicNoteCopy"));
    std::optional<PublicNoteCopy> result;
    // performAndWait blocks until the block has run, which is why it may capture the locals and
    // the result by reference. An ID that does not lead to a Note leaves the result empty.
    context->performAndWait([&] {
        auto note = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(noteID));
        if (!note || isCancelled(watch))
            return;
        // Made once per call and shared by the whole tree: a dot and 36 upper-case characters.
        const QString suffix = QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        auto copy = persistence::duplicate(*note, manager.factories(), false, true, suffix);
        if (!copy || isCancelled(watch)) {
            context->rollback();
            return;
        }
        // These go in before appendTree, since the mapper writes the records from the copy as it
        // stands at that moment.
        copy->setSnpagescount(1);
        copy->setSnlikescount(0);
        copy->setSndownloadcount(0);
        copy->setSnstatus(0);
        copy->setSniseditorchoice(false);
        // Rows and notifications show the published name; a note titled by its first line has no name of its own.
        copy->setSnnotename(note->displayName());
        persistence::RecordMapper mapper({deviceID, assetFolder, manager.sharedPersistentStore(), &manager.factories()});
        PublicNoteCopy made;
        made.title = note->displayName();
        made.originalRecordName = note->recordName().value_or(QString());
        if (appendTree(*copy, mapper, made.records, watch))
            result = std::move(made);
        else
            removePublicCopyFiles(made.records, assetFolder);
        // The copy is never saved: the library stays as it was.
        context->rollback();
    });
    return result;
}

void removePublicCopyFiles(const QList<cloud::Record> &records, const QString &assetFolder)
{
    cloud::removeAssetFilesIn(records, assetFolder);
}

}  // namespace community
