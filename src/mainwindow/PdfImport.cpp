#include "mainwindow/PdfImport.h"

#include "annotations/pdf/PageAnnotationImport.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/DocumentNoteRegistry.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/store/ManagedObjectContext.h"
#include "thumbnails/PageThumbnail.h"

#include <QDebug>
#include <QFileInfo>

#include <atomic>
#include <variant>

namespace mainwindow {

namespace {

ImportOutcome refusal(const QString &message)
{
    ImportOutcome outcome;
    outcome.title = QStringLiteral("Error");
    outcome.message = message;
    return outcome;
}

}  // namespace

struct PdfImporter::State {
    persistence::PersistenceManager *manager = nullptr;
    std::atomic<int> pending{0};
};

QString importedDocumentName(const QString &sourcePath)
{
    if (sourcePath.isEmpty())
        return QStringLiteral("untitled");
    const QString name = QFileInfo(sourcePath).completeBaseName();
    return name.isEmpty() ? QStringLiteral("untitled") : name;
}

namespace {

constexpr double kThumbnailScale = 0.5;

// The document to import, or why there is none.
std::variant<pdf::Document, ImportOutcome> openForImport(const QByteArray &data)
{
    auto opened = pdf::Document::fromBytes(data);
    if (!opened.ok()) {
        if (opened.error().code == pdf::Error::Code::Encrypted)
            return refusal(QStringLiteral("This PDF is protected by a password and cannot be added."));
        return refusal(QStringLiteral("Cannot open document."));
    }
    if (opened.value().pageCount() == 0)
        return refusal(QStringLiteral("This PDF has no pages, so there is nothing to add."));
    return std::move(opened.value());
}

// The first page's thumbnail, at half the page's size: the library shows it far smaller, and drawing
// the page at full size costs more than splitting the whole file. When the first page is the widest,
// it is drawn from a document of that page alone, so poppler need not load the whole file; otherwise
// the annotations' shift to the column needs the whole layout.
std::optional<QImage> firstPageThumbnail(const persistence::Note &note, pdf::Document &document,
                                         const pdf::NoteLayout &layout)
{
    if (layout.pageRect(0).width() >= layout.widestWidth()) {
        if (auto single = document.singlePageBytes(0); single.ok()) {
            if (auto page = pdf::Document::fromBytes(single.value()); page.ok())
                return thumbnails::pageThumbnailImage(note, page.value(), 0, kThumbnailScale);
        }
    }
    return thumbnails::pageThumbnailImage(note, document, 0, kThumbnailScale);
}

}  // namespace

std::optional<ImportOutcome> importRefusal(const QByteArray &data)
{
    auto opened = openForImport(data);
    if (auto *refused = std::get_if<ImportOutcome>(&opened))
        return *refused;
    return std::nullopt;
}

PdfImporter::PdfImporter(persistence::PersistenceManager &manager) : m_state(std::make_shared<State>())
{
    m_state->manager = &manager;
}

PdfImporter::~PdfImporter() = default;

int PdfImporter::pendingImports() const
{
    return m_state->pending.load();
}

void PdfImporter::importPDFData(const ImportRequest &request, std::function<void(const ImportOutcome &)> opened,
                                std::function<void(bool stored)> finished)
{
    auto checked = openForImport(request.data);
    if (auto *refused = std::get_if<ImportOutcome>(&checked)) {
        if (opened)
            opened(*refused);
        if (finished)
            finished(false);
        return;
    }
    auto document = std::make_shared<pdf::Document>(std::move(std::get<pdf::Document>(checked)));
    const std::shared_ptr<State> state = m_state;
    persistence::PersistenceManager &manager = *state->manager;
    std::shared_ptr<store::ManagedObjectContext> context = manager.newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(true);
    state->pending.fetch_add(1);

    context->perform([state, context, document, request, opened, finished] {
        persistence::PersistenceManager &manager = *state->manager;
        persistence::EntityFactories &factories = manager.factories();
        bool folderMissing = false;
        std::shared_ptr<persistence::Folder> folder;
        if (!request.folderRecordName.isEmpty()) {
            folder = persistence::fetchObjectByRecordName<persistence::Folder>(request.folderRecordName, *context);
            folderMissing = !folder;
        }
        auto group = factories.availableFolderGroup(folder, *context, false);
        auto note = factories.createNote(group, *context, false);
        note->setOrder(0);
        note->setParenttag(folder ? request.folderRecordName : QString());

        const pdf::NoteLayout layout = pdf::NoteLayout::of(*document);
        const pdf::Document::Permissions permissions = document->permissions();
        note->setLocked(!permissions.allowsChanges);
        note->setAllowsFormFieldEntry(permissions.allowsFormFieldEntry);
        note->setIsNotebook(false);
        note->setName(importedDocumentName(request.sourcePath));
        note->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
        if (!request.sourcePath.isEmpty())
            note->setOrgpath(request.sourcePath);
        for (int page = 0; page < document->pageCount(); ++page) {
            const auto imported = annotations::importPageAnnotations(
                *document, page, annotations::NotePagePlacement::of(layout, page), note, *context, factories, false);
            if (!imported.ok())
                qWarning().noquote() << "Annotations of page" << page + 1 << "not imported:" << imported.error().message;
        }
        if (auto thumbnail = firstPageThumbnail(*note, *document, layout))
            note->saveThumbnail(*thumbnail);

        // What the note shows until its slices are written: the file as it came (pages are drawn with
        // their annotations and form fields hidden, so those taken over as records do not show twice).
        auto shown = pdf::Document::fromBytes(request.data);
        std::shared_ptr<pdf::Document> preOpened =
            shown.ok() ? std::make_shared<pdf::Document>(std::move(shown.value())) : nullptr;
        (void)context->obtainPermanentIDs({note});  // a failure is ignored: the save still runs
        const store::ObjectID noteID = note->objectID();
        const QString recordName = note->recordName().value_or(QString());

        manager.saveBackgroundManagedObjectContext(context, false, {}, {}, [=](const persistence::Result<void> &saved) {
            // On the main queue.
            if (!saved.ok()) {
                context->perform([context] { context->rollback(); });
                state->pending.fetch_sub(1);
                if (opened)
                    opened(refusal(QStringLiteral("Cannot open document.")));
                if (finished)
                    finished(false);
                return;
            }
            auto &mainContext = *state->manager->mainThreadManagedObjectContext();
            auto found = mainContext.existingObjectWithID(noteID);
            auto mainNote = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
            if (mainNote && preOpened) {
                persistence::documentNoteRegistry().enter(*preOpened, recordName);
                mainNote->preOpenedPDF = preOpened;
            }
            ImportOutcome outcome;
            outcome.noteID = noteID;
            outcome.recordName = recordName;
            outcome.folderWasMissing = folderMissing;
            if (opened)
                opened(outcome);

            context->perform([=] {
                persistence::NotePDFStorage storage(state->manager->factories());
                const auto written = storage.savePDFDocument(*note, *document, 0, true);
                if (!written.ok()) {
                    // The note cannot have its pages: it goes again, so nothing half-made stays.
                    qWarning().noquote() << "Pages of" << recordName << "not written:" << written.error().message;
                    context->rollback();
                    context->deleteObject(note);
                }
                state->manager->saveBackgroundManagedObjectContext(
                    context, false, {}, {}, [=](const persistence::Result<void> &stored) {
                        context->perform([context] { context->reset(); });
                        state->pending.fetch_sub(1);
                        const bool ok = written.ok() && stored.ok();
                        if (finished)
                            finished(ok);
                    });
            });
        });
    });
}

}  // namespace mainwindow
