#include "mainwindow/PdfImport.h"

#include "annotations/WatermarkPage.h"
#include "annotations/pdf/PageAnnotationImport.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/DocumentNoteRegistry.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "mainwindow/OfficeConversion.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/foundation/ClaimableWork.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "thumbnails/PageThumbnail.h"

#include <QDebug>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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
    // The import's steps run after the caller's call returned: a manager gone meanwhile (the process
    // ending) ends the import without touching it.
    std::weak_ptr<persistence::PersistenceManager> manager;
    std::atomic<int> pending{0};

    std::mutex holdMutex;
    std::condition_variable holdChanged;
    bool held = false;

    // On the import's queue, before the pages are stored: waits while they are held back, at most
    // a few minutes, so a hold never left off cannot keep an import from ending.
    void waitWhileHeld()
    {
        std::unique_lock lock(holdMutex);
        holdChanged.wait_for(lock, std::chrono::minutes(3), [this] { return !held; });
    }

    // Ends an import whose manager is gone, on the main queue like every other end.
    static void abandon(const std::shared_ptr<State> &state)
    {
        foundation::DispatchQueue::main().async([state] { state->pending.fetch_sub(1); });
    }
};

// The file's pages packed into slices, and the document they were split from: letting go of a long
// document takes tens of milliseconds, so it is kept until the slices are stored.
struct SplitResult {
    pdf::Result<QList<persistence::FilledSlice>> slices;
    std::shared_ptr<const pdf::Document> pages;
};

// The split of the pages, work of the scheduler that the import's queue does itself when no worker has
// taken it by the time the slices are wanted. Dropping it skips a split not started yet and waits for
// one under way.
struct PdfImporter::SplitPages {
    std::unique_ptr<foundation::ClaimableWork<SplitResult>> result;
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
// The thumbnail's page is drawn at the picture's own resolution (its device pixel ratio is 2): a
// raster twice as fine, scaled down, looks the same at this size and costs four times the pixels.
constexpr double kThumbnailRasterFactor = kThumbnailScale * 2;

// The document to import, or why there is none, naming the file.
std::variant<pdf::Document, ImportOutcome> openForImport(const QByteArray &data, const QString &sourcePath)
{
    const QString name = importedFileName(sourcePath);
    if (!looksLikePDF(data))
        return refusal(QStringLiteral("Cannot open document. %1 is not a PDF.").arg(name));
    auto opened = pdf::Document::fromBytes(data);
    if (!opened.ok()) {
        if (opened.error().code == pdf::Error::Code::Encrypted)
            return refusal(QStringLiteral("%1 is protected by a password and cannot be added.").arg(name));
        return refusal(QStringLiteral("Cannot open document. %1 is damaged.").arg(name));
    }
    if (opened.value().pageCount() == 0)
        return refusal(QStringLiteral("%1 has no pages, so there is nothing to add.").arg(name));
    return std::move(opened.value());
}

// What the first page's thumbnail is drawn from: when the first page is the widest, a document of that
// page alone, so poppler need not load the whole file and the picture can be drawn while the pages are
// split from the whole document on another thread; otherwise none (the annotations' shift to the column
// needs the whole layout, and the picture is drawn from the whole document first).
std::optional<pdf::Document> firstPageAlone(const pdf::Document &document, const pdf::NoteLayout &layout)
{
    if (layout.pageRect(0).width() < layout.widestWidth())
        return std::nullopt;
    auto single = document.singlePageBytes(0);
    if (!single.ok())
        return std::nullopt;
    auto page = pdf::Document::fromBytes(single.value(), pdf::Document::Origin::OwnCopy);
    if (!page.ok())
        return std::nullopt;
    return std::move(page.value());
}

// The pages of the file as they are stored: without annotations and form fields (those are taken over
// as records; the ones a viewer leaves off the screen stay as the file has them), packed into slices. Any thread: the document is read here for this alone.
SplitResult splitForSlices(const QByteArray &data)
{
    pdf::Result<pdf::Document> opened = pdf::Document::fromBytes(data);
    if (!opened)
        return {opened.error(), nullptr};
    auto pages = std::make_shared<pdf::Document>(std::move(opened).value());
    // Removed in this document of its own, so the split need not strip a copy.
    if (pdf::Result<void> removed = pages->removeShownAnnotationsAndFormFields(); !removed)
        return {removed.error(), pages};
    // A content stream the file holds damaged is stored as it stands; whatever decodes it from the slices
    // later names the file's object in its error.
    pages->markStreamOrigins();
    return {persistence::fillSlices(*pages), pages};
}

}  // namespace

QString importedFileName(const QString &sourcePath)
{
    const QString name = QFileInfo(sourcePath).fileName();
    return name.isEmpty() ? QStringLiteral("This file") : QStringLiteral("\u201C%1\u201D").arg(name);
}

std::optional<ImportOutcome> importRefusal(const QByteArray &data, const QString &sourcePath)
{
    auto opened = openForImport(data, sourcePath);
    if (auto *refused = std::get_if<ImportOutcome>(&opened))
        return *refused;
    return std::nullopt;
}

PdfImporter::PdfImporter(persistence::PersistenceManager &manager) : m_state(std::make_shared<State>())
{
    m_state->manager = manager.weak_from_this();
    Q_ASSERT(!m_state->manager.expired());  // the manager is owned by a shared pointer
}

PdfImporter::~PdfImporter() = default;

int PdfImporter::pendingImports() const
{
    return m_state->pending.load();
}

void PdfImporter::holdPageWriting(bool held)
{
    {
        const std::lock_guard lock(m_state->holdMutex);
        m_state->held = held;
    }
    m_state->holdChanged.notify_all();
}

void PdfImporter::importPDFData(const ImportRequest &request, std::function<void(const ImportOutcome &)> opened,
                                std::function<void(bool stored)> finished)
{
    const std::shared_ptr<State> state = m_state;
    const std::shared_ptr<persistence::PersistenceManager> owner = state->manager.lock();
    if (!owner)
        return;
    std::shared_ptr<store::ManagedObjectContext> context = owner->newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(true);
    state->pending.fetch_add(1);

    // The file is read on the import's queue: a long file never holds up the window.
    context->perform([state, context, request, opened, finished] {
        // The pages are split into slices from a document of their own, on a worker, while the file
        // is checked, the annotations are taken over and the note is saved here: nothing of that changes
        // the stored pages, which keep neither annotations nor form fields. A file refused below fails
        // its split as well, or has it thrown away.
        auto split = std::make_shared<SplitPages>(SplitPages{std::make_unique<foundation::ClaimableWork<SplitResult>>(
            foundation::WorkPriority::Visible, [data = request.data] { return splitForSlices(data); })});
        auto checked = openForImport(request.data, request.sourcePath);
        if (auto *refused = std::get_if<ImportOutcome>(&checked)) {
            const ImportOutcome outcome = *refused;
            foundation::DispatchQueue::main().async([state, outcome, opened, finished] {
                state->pending.fetch_sub(1);
                if (opened)
                    opened(outcome);
                if (finished)
                    finished(false);
            });
            return;
        }
        auto document = std::make_shared<pdf::Document>(std::move(std::get<pdf::Document>(checked)));
        // What the note shows until its slices are written: the file as it came (pages are drawn with
        // their annotations and form fields hidden, so those taken over as records do not show twice).
        // The main thread reads it while this queue writes the pages, so it is a document of its own,
        // read on a worker while the annotations are taken over here.
        foundation::ClaimableWork<std::shared_ptr<pdf::Document>> shownDocument(
            foundation::WorkPriority::Visible, [data = request.data]() -> std::shared_ptr<pdf::Document> {
                auto shown = pdf::Document::fromBytes(data);
                return shown.ok() ? std::make_shared<pdf::Document>(std::move(shown.value())) : nullptr;
            });
        const std::shared_ptr<persistence::PersistenceManager> owner = state->manager.lock();
        if (!owner) {
            State::abandon(state);
            return;
        }
        persistence::PersistenceManager &manager = *owner;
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

        const auto layout = std::make_shared<const pdf::NoteLayout>(pdf::NoteLayout::of(*document));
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
                *document, page, annotations::NotePagePlacement::of(*layout, page), note, *context, factories, false);
            if (!imported.ok())
                qWarning().noquote() << "Annotations of page" << page + 1 << "not imported:" << imported.error().message;
        }

        std::shared_ptr<pdf::Document> preOpened = shownDocument.take();
        (void)context->obtainPermanentIDs({note});  // a failure is ignored: the save still runs
        const store::ObjectID noteID = note->objectID();
        const QString recordName = note->recordName().value_or(QString());

        // Saved before its thumbnail is drawn, so the library lists it at once (with a placeholder picture
        // until the pages and the thumbnail are stored together).
        manager.saveBackgroundManagedObjectContext(context, false, {}, {}, [=](const persistence::Result<void> &saved) {
            // On the main queue.
            if (!saved.ok()) {
                // The split is waited for on the import's queue, never here.
                context->perform([context, split] {
                    split->result.reset();
                    context->rollback();
                });
                state->pending.fetch_sub(1);
                if (opened)
                    opened(refusal(QStringLiteral("Cannot open document.")));
                if (finished)
                    finished(false);
                return;
            }
            const std::shared_ptr<persistence::PersistenceManager> owner = state->manager.lock();
            if (!owner) {
                state->pending.fetch_sub(1);
                return;
            }
            auto &mainContext = *owner->mainThreadManagedObjectContext();
            auto found = mainContext.existingObjectWithID(noteID);
            auto mainNote = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
            if (mainNote && preOpened) {
                persistence::documentNoteRegistry().enter(*preOpened, recordName);
                mainNote->preOpenedPDF = preOpened;
                mainNote->preOpenedPDFBytes = request.data;
            }
            ImportOutcome outcome;
            outcome.noteID = noteID;
            outcome.recordName = recordName;
            outcome.folderWasMissing = folderMissing;
            if (opened)
                opened(outcome);

            // Once the pages are stored (or the note went again), readers take them from the slices: the
            // copy in memory is let go.
            auto release = [state, noteID, preOpened, finished](bool stored) {
                if (preOpened)
                    persistence::documentNoteRegistry().remove(*preOpened);
                const std::shared_ptr<persistence::PersistenceManager> owner = state->manager.lock();
                if (!owner)
                    return;
                auto &mainContext = *owner->mainThreadManagedObjectContext();
                auto again = mainContext.existingObjectWithID(noteID);
                auto shown = again.ok() ? std::dynamic_pointer_cast<persistence::Note>(again.value()) : nullptr;
                if (shown && preOpened && shown->preOpenedPDF == preOpened) {
                    shown->preOpenedPDF.reset();
                    shown->preOpenedPDFBytes.clear();
                }
                if (finished)
                    finished(stored);
            };
            context->perform([=] { writeImportedPages(state, context, note, document, layout, split, release); });
        });
    });
}

void PdfImporter::writeImportedPages(const std::shared_ptr<State> &state,
                                     const std::shared_ptr<store::ManagedObjectContext> &context,
                                     const std::shared_ptr<persistence::Note> &note,
                                     const std::shared_ptr<pdf::Document> &document,
                                     const std::shared_ptr<const pdf::NoteLayout> &layout,
                                     const std::shared_ptr<SplitPages> &split,
                                     const std::function<void(bool)> &finished)
{
    const std::shared_ptr<persistence::PersistenceManager> owner = state->manager.lock();
    if (!owner) {
        split->result.reset();
        State::abandon(state);
        return;
    }
    // The thumbnail is drawn while the split goes on: from the first page alone when it is the widest,
    // so poppler need not load the whole file.
    std::optional<pdf::Document> firstPage = firstPageAlone(*document, *layout);
    annotations::WatermarkPage watermark;
    thumbnails::ThumbnailOptions options;
    options.rasterFactor = kThumbnailRasterFactor;
    options.decoration = &watermark;
    const std::optional<QImage> thumbnail =
        thumbnails::pageThumbnailImage(*note, firstPage ? *firstPage : *document, 0, kThumbnailScale, options);
    const SplitResult splitResult = split->result->take();
    state->waitWhileHeld();
    const pdf::Result<QList<persistence::FilledSlice>> &slices = splitResult.slices;
    // Let go of on this queue once the pages are stored, not between storing them and the save.
    auto finishedWith = std::make_shared<std::vector<std::shared_ptr<const pdf::Document>>>(
        std::vector<std::shared_ptr<const pdf::Document>>{document, splitResult.pages});

    const QString recordName = note->recordName().value_or(QString());
    // The user may have deleted the new document while its pages were split: nothing is stored for it
    // (the store is asked, since the deletion may not have reached this context yet).
    if (note->isDeleted() || !persistence::fetchObjectByRecordName<persistence::Note>(recordName, *context)) {
        context->reset();
        foundation::DispatchQueue::main().async([state, finished] {
            state->pending.fetch_sub(1);
            if (finished)
                finished(true);  // nothing failed: there is nothing left to store
        });
        return;
    }
    if (slices.ok()) {
        if (thumbnail)
            note->saveThumbnail(*thumbnail);
        persistence::NotePDFStorage(owner->factories()).storeSplit(*note, slices.value());
    } else {
        // The note cannot have its pages: it goes again, so nothing half-made stays.
        qWarning().noquote() << "Pages of" << recordName << "not written:" << slices.error().message;
        context->rollback();
        context->deleteObject(note);
    }
    const bool written = slices.ok();
    auto completion = [state, context, written, finished, finishedWith](const persistence::Result<void> &stored) {
        context->perform([context, finishedWith] {
            context->reset();
            finishedWith->clear();
        });
        state->pending.fetch_sub(1);
        if (finished)
            finished(written && stored.ok());
    };
    owner->saveBackgroundManagedObjectContext(context, false, {}, {}, std::move(completion));
}

}  // namespace mainwindow
