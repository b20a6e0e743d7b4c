/*
 * Writes the records of a downloaded note into the shared store of the library. save() first
 * checks and orders the records without touching the store, then finds or makes an object for each
 * one in a context of its own and lets the record mapper fill it. One save at the end commits them
 * together, so a failure on any record leaves the library as it was. The result is an error text,
 * or nothing on success.
 */
#include "community/NoteLibrarySaver.h"

#include "persistence/entities/CoreObject.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/records/RecordMapper.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <algorithm>

namespace community {

namespace {

// The kinds a published note is made of, parents before children.
const QStringList kTreeOrder = {QStringLiteral("Note"),           QStringLiteral("AnnotationGroup"), QStringLiteral("Annotation"),
                                QStringLiteral("HistoryGroup"),   QStringLiteral("History"),         QStringLiteral("TBlock"),
                                QStringLiteral("TColumn"),        QStringLiteral("TParagraphGroup"), QStringLiteral("TParagraph"),
                                QStringLiteral("Recording"),      QStringLiteral("Comment"),         QStringLiteral("BrushColor"),
                                QStringLiteral("FontStyle"),      QStringLiteral("BrushStyle"),      QStringLiteral("PDFSliceGroup"),
                                QStringLiteral("PDFSlice")};

}  // namespace

NoteLibrarySaver::NoteLibrarySaver(persistence::PersistenceManager &manager, QString deviceID, QString assetFolder)
    : m_manager(manager), m_deviceID(std::move(deviceID)), m_assetFolder(std::move(assetFolder))
{
}

std::optional<QString> NoteLibrarySaver::save(const QList<cloud::Record> &records)
{
    // The records are copied only after their type is checked, so a single unexpected type refuses
    // the whole note before any object is made.
    QList<cloud::Record> ordered;
    for (const cloud::Record &record : records) {
        if (!kTreeOrder.contains(record.recordType()))
            return QStringLiteral("a downloaded note cannot hold a %1 record").arg(record.recordType());
        ordered.append(record);
    }
    // Parents must exist before the children that refer to them: Annotation, Note, AnnotationGroup
    // becomes Note, AnnotationGroup, Annotation. The sort is stable, so records of one type keep
    // the order they arrived in.
    std::stable_sort(ordered.begin(), ordered.end(), [](const cloud::Record &a, const cloud::Record &b) {
        return kTreeOrder.indexOf(a.recordType()) < kTreeOrder.indexOf(b.recordType());
    });
    // After sorting, a Note can only be first, so this one check covers both an empty list and a
    // tree without its note.
    if (ordered.isEmpty() || ordered.first().recordType() != QLatin1String("Note"))
        return QStringLiteral("a downloaded note starts with its note");

    store::PersistentStore *shared = m_manager.sharedPersistentStore();
    persistence::RecordMapper mapper({m_deviceID, m_assetFolder, shared, &m_manager.factories()});
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_manager.coordinator().shared_from_this());
    context->setName(QStringLiteral("NoteLibrarySaver"));
    std::optional<QString> failure;
    // Blocks until the work on the context's queue is done, which is why the lambda can capture
    // locals by reference and failure can be read right after it.
    context->performAndWait([&] {
        for (const cloud::Record &record : ordered) {
            const QString &name = record.recordID().recordName;
            // Looked up by record name in the shared store first, so a record that is already
            // there is updated instead of being inserted a second time.
            const auto found = persistence::fetchObjects(record.recordType(), persistence::predicateFor(QStringLiteral("recordName = %@"), {name}),
                                                         *context, shared);
            std::shared_ptr<persistence::CoreObject> object =
                found.isEmpty() ? nullptr : std::dynamic_pointer_cast<persistence::CoreObject>(found.first());
            if (!object) {
                auto inserted = context->insertNewObject(record.recordType());
                object = inserted ? std::dynamic_pointer_cast<persistence::CoreObject>(inserted.value()) : nullptr;
                // A new object is tied to the shared store explicitly, the same store the lookup
                // above searches.
                if (!object || !context->assignObject(object, shared).ok()) {
                    failure = QStringLiteral("%1 could not be made").arg(name);
                    return;
                }
                // Set on new objects only; one that was found keeps the owner it has.
                object->setOwnername(QString::fromLatin1(cloud::kCurrentUserOwnerName));
            }
            // Returning here leaves the lambda before save(), so the objects already filled are
            // dropped with the context.
            if (auto applied = mapper.applyRecord(*object, record, true); !applied) {
                failure = applied.error().message;
                return;
            }
        }
        if (auto saved = context->save(); !saved)
            failure = saved.error().message;
    });
    return failure;
}

}  // namespace community
