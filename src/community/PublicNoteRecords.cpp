#include "community/PublicNoteRecords.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/library/NoteDuplicate.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/records/RecordMapper.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QUuid>

namespace community {

namespace {

void appendTree(persistence::Note &note, persistence::RecordMapper &mapper, QList<cloud::Record> &records)
{
    auto add = [&](persistence::CoreObject &object) { records.append(mapper.recordFromObject(object, std::nullopt, true)); };
    add(note);
    for (const auto &group : note.pdfgroups()) {
        add(*group);
        for (const auto &slice : group->pdfs())
            add(*slice);
    }
    for (const auto &group : note.annotationgroups()) {
        add(*group);
        for (const auto &annotation : group->annotations())
            add(*annotation);
    }
    for (const auto &block : note.blocks()) {
        add(*block);
        for (const auto &column : block->columns()) {
            add(*column);
            for (const auto &paragraphs : column->paragraphgroups()) {
                add(*paragraphs);
                for (const auto &paragraph : paragraphs->paragraphs())
                    add(*paragraph);
            }
        }
    }
}

}  // namespace

std::optional<PublicNoteCopy> publicCopyOfNote(persistence::PersistenceManager &manager, const store::ObjectID &noteID,
                                               const QString &deviceID, const QString &assetFolder)
{
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       manager.coordinator().shared_from_this());
    context->setName(QStringLiteral("PublicNoteCopy"));
    std::optional<PublicNoteCopy> result;
    context->performAndWait([&] {
        auto note = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(noteID));
        if (!note)
            return;
        const QString suffix = QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        auto copy = persistence::duplicate(*note, manager.factories(), false, true, suffix);
        if (!copy)
            return;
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
        appendTree(*copy, mapper, made.records);
        result = std::move(made);
        // The copy is never saved: the library stays as it was.
        context->rollback();
    });
    return result;
}

}  // namespace community
