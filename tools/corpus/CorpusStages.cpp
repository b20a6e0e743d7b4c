/*
 * Takes the bytes of one PDF through import into a note, reassembly from the store, drawing and
 * two exports, and returns at the first stage that fails. Errors of the various libraries all end
 * up as an Outcome that names the stage. The order matters: annotations are moved from the
 * document into records before its pages are stored, and the note is saved before it is assembled
 * and exported. The store and the exported files live in a temporary folder that lasts as long as
 * the run.
 */
#include "CorpusStages.h"
#include "PageFidelity.h"

#include "annotations/pdf/PageAnnotationImport.h"
#include "noteexport/NoteExport.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace corpus {

namespace {

using namespace persistence;

Outcome refusal(const QString &stage, const QString &message)
{
    // The values fill Outcome by position, in the order its fields are declared, so a field
    // inserted there has to be inserted here and in the other returns too.
    return {true, stage, message, {}, std::nullopt};
}

// Keeps the PDF library's own report as the detail, which the other overload leaves empty.
Outcome refusal(const QString &stage, const pdf::Error &error)
{
    return {true, stage, error.message, error.detail, std::nullopt};
}

void announce(const QString &stage)
{
    std::fprintf(stderr, "stage: %s\n", qPrintable(stage));
    // Flushed before the stage begins, so that the name is out even if the process is then killed.
    std::fflush(stderr);
}

// Page 1 of bytes drawn as the note shows it; a page the renderer cannot draw is shown as a
// placeholder, which is not a refusal. A drawing over its budget is given up from outside poppler
// (the refusal names it); it may go on running on its own thread until the process leaves.
std::optional<pdf::Error> drawFirstPage(const pdf::Document &document, const QByteArray &bytes)
{
    pdf::Result<pdf::PageRenderer> opened = pdf::PageRenderer::fromBytes(bytes);
    if (!opened)
        return opened.error();
    // A document without pages has nothing to draw and counts as a success.
    if (opened.value().pageCount() == 0)
        return std::nullopt;
    // A drawing that is given up may outlast this function, so the renderer is held by shared
    // ownership and not as a local value.
    const auto renderer = std::make_shared<const pdf::PageRenderer>(std::move(opened).value());
    pdf::RenderLimits limits;
    limits.budget = std::chrono::milliseconds(8000);
    // At most 2000 pixels across, as a window or a thumbnail would show it.
    double scale = 1;
    // If the geometry cannot be read, the scale stays 1 and the drawing is still tried.
    if (pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(0)) {
        const QSizeF points = geometry.value().cropBox.size();
        // The scale only ever shrinks: a page 4000 points wide gets 0.5, one of 600 points stays
        // at 1. The 1.0 inside max avoids a division by zero for an empty crop box.
        scale = std::min(1.0, 2000 / std::max({points.width(), points.height(), 1.0}));
    }
    pdf::Result<QImage> picture = pdf::renderGuarded(renderer, 0, scale, pdf::PageBox::Crop, limits);
    if (!picture && picture.error().code != pdf::Error::Code::PageUnreadable)
        return picture.error();
    return std::nullopt;
}

// Every page's annotations taken over into records of the note; the number of records, or nothing
// when a page's annotations cannot be read.
std::optional<int> importAnnotations(pdf::Document &document, const std::shared_ptr<Note> &note,
                                     store::ManagedObjectContext &context, EntityFactories &factories)
{
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document);
    int records = 0;
    for (int i = 0; i < layout.pageCount(); ++i) {
        const auto placement = annotations::NotePagePlacement::of(layout, i);
        // Adds records to the context but does not save them. If a later page fails, those of
        // earlier pages remain there unsaved, and runStages returns before its save.
        auto imported = annotations::importPageAnnotations(document, i, placement, note, context, factories, false);
        if (!imported)
            return std::nullopt;
        records += int(imported.value().records.size());
    }
    return records;
}

}  // namespace

Outcome runStages(const QByteArray &bytes)
{
    announce(QStringLiteral("open"));
    pdf::Result<pdf::Document> opened = pdf::Document::fromBytes(bytes);
    if (!opened)
        return refusal(QStringLiteral("open"), opened.error());
    // A reference and not a copy: the import of annotations changes this document, and the changed
    // one is stored below.
    pdf::Document &document = opened.value();

    // Removes the folder when it is destroyed. Locals go in reverse order, so being declared
    // before the manager and the exporter lets it outlive both.
    QTemporaryDir folder;
    auto created = PersistenceManager::create(folder.path(), {});
    if (!created)
        return refusal(QStringLiteral("store"), created.errorMessage());
    std::shared_ptr<PersistenceManager> manager = created.value();
    store::ManagedObjectContext &context = *manager->mainThreadManagedObjectContext();
    NotePDFStorage storage(manager->factories());

    std::shared_ptr<Note> note = manager->factories().createNote(nullptr, context, false);
    note->setIsNotebook(false);
    // The annotations become records and leave the pages, as the PDF import of a window does.
    announce(QStringLiteral("annotations"));
    std::optional<int> records = importAnnotations(document, note, context, manager->factories());
    if (!records)
        return refusal(QStringLiteral("annotations"), QStringLiteral("a page's annotations cannot be read"));
    announce(QStringLiteral("import"));
    if (pdf::Result<void> saved = storage.savePDFDocument(*note, document, 0, true); !saved)
        return refusal(QStringLiteral("import"), saved.error());
    // The note and its records were made in the main-thread context, while the exporter below is
    // handed the private one; the save comes before that.
    if (auto saved = context.save(); !saved)
        return refusal(QStringLiteral("save"), saved.error().message);

    announce(QStringLiteral("assemble"));
    pdf::Result<pdf::Document> assembled = storage.pdfDocument(*note);
    if (!assembled)
        return refusal(QStringLiteral("assemble"), assembled.error());
    // Only page 1 is drawn, so a page lost or doubled further on would go unnoticed without this
    // count.
    if (assembled.value().pageCount() != document.pageCount())
        return refusal(QStringLiteral("assemble"),
                       QStringLiteral("the note has %1 pages, the file %2")
                           .arg(assembled.value().pageCount())
                           .arg(document.pageCount()));
    pdf::Result<QByteArray> assembledBytes = assembled.value().toBytes();
    if (!assembledBytes)
        return refusal(QStringLiteral("assemble"), assembledBytes.error());
    announce(QStringLiteral("draw page 1"));
    // The drawing opens the serialised bytes afresh; the document itself only supplies the page
    // size for the scale.
    if (std::optional<pdf::Error> drawn = drawFirstPage(assembled.value(), assembledBytes.value()))
        return refusal(QStringLiteral("draw page 1"), *drawn);

    // Exported with every record drawn into the pages, and with records as PDF annotations; each export
    // must open again and show its first page.
    noteexport::NoteExporter exporter(manager->privateObjectContext(), storage);
    // Filled in by the flattened export alone; the export with annotations is not measured.
    std::optional<double> difference;
    const struct {
        const char *stage;
        bool flattenAll;
    } exports[] = {{"export flattened", true}, {"export as annotations", false}};
    for (const auto &each : exports) {
        const QString stage = QString::fromLatin1(each.stage);
        announce(stage);
        const std::optional<QUrl> url = exporter.exportPDF(*note, each.flattenAll, false, folder.path());
        if (!url)
            return refusal(stage, QStringLiteral("the export wrote no file"));
        QFile written(url->toLocalFile());
        if (!written.open(QIODevice::ReadOnly))
            return refusal(stage, written.errorString());
        const QByteArray exported = written.readAll();
        pdf::Result<pdf::Document> reopened = pdf::Document::fromBytes(exported);
        if (!reopened)
            return refusal(stage + QStringLiteral(" (reopen)"), reopened.error());
        announce(stage + QStringLiteral(" (draw page 1)"));
        // Warnings about the input are let pass, since the file may be damaged, but the program's
        // own export must cause none.
        if (!reopened.value().warnings().isEmpty())
            return refusal(stage, QStringLiteral("qpdf warns about the export: ") + reopened.value().warnings().first());
        // The count of the original document serves as the note's, as the two were found equal
        // after assembling.
        if (reopened.value().pageCount() != document.pageCount())
            return refusal(stage, QStringLiteral("the export has %1 pages, the note %2")
                                      .arg(reopened.value().pageCount())
                                      .arg(document.pageCount()));
        if (std::optional<pdf::Error> drawn = drawFirstPage(reopened.value(), exported))
            return refusal(stage + QStringLiteral(" (draw page 1)"), *drawn);
        if (each.flattenAll) {
            announce(stage + QStringLiteral(" (compare page 1)"));
            // Compared with the bytes as they came in, not with the document, whose annotations
            // have been moved out of its pages by now.
            difference = firstPageDifference(bytes, exported);
        }
    }

    // The record count can be read without a check, because a missing one has already led to a
    // refusal above.
    return {false, QStringLiteral("done"),
            QStringLiteral("%1 pages, %2 annotation records").arg(document.pageCount()).arg(*records), {},
            difference};
}

}  // namespace corpus
