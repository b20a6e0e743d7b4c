#pragma once

#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/OverlayUpdate.h"
#include "platform/store/ManagedObjectContext.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace annotations {
class PageDecoration;
}

namespace persistence {
class Annotation;
class Note;
}

namespace noteexport {

class Leftovers;
class WrittenAhead;
struct ExportItem;

// A note written out as one PDF with its annotations: drawn into the pages where they must be, as PDF
// annotations elsewhere.
//
// The annotations are read in a new private-queue child of `parentContext` (the persistence
// manager's privateObjectContext), which sees what has been saved there: the note must have been
// saved. Nothing is saved; the child is dropped afterwards. The calls block until the drawing is done
// and may be made from any thread; the note passed in is read only on its own context's queue, for its
// object ID and name.
// Whether an export keeps the encryption and owner's permissions of the document the note's pages
// came from (the default), or is written without them, as the user may choose.
enum class ExportProtection { Keep, Remove };

// How far a long export has come, and a way to stop it. `pagesDone` hears (done, total) in rising order,
// on the exporting thread, ending with (total, total); a page counts half done once its drawing is in the
// document and done once its annotations are. `cancelled` is read between pages and between the
// compression jobs of their drawings; once it is set the export stops with Error::Code::Cancelled.
struct ExportProgress {
    std::function<void(int done, int total)> pagesDone;
    const std::atomic<bool> *cancelled = nullptr;

    bool isCancelled() const { return cancelled && cancelled->load(std::memory_order_relaxed); }
};

class NoteExporter {
public:
    // `storage` reads the note's pages; `decoration` (optional, not owned) draws the note's watermark over
    // the pages it decorates, as page content under the objects drawn there; pages it leaves alone and
    // that have nothing else drawn over them keep their content as it was. Without one no watermark is
    // drawn.
    NoteExporter(std::shared_ptr<store::ManagedObjectContext> parentContext, const persistence::NotePDFStorage &storage,
                 annotations::PageDecoration *decoration = nullptr);

    // Reports the progress of the exports that follow and lets them be cancelled.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }

    // `Note.pdfDocumentWithAnnotations`: the note's pages, their own annotations and form removed. Pages
    // lie as pdf::NoteLayout places them: stacked from the top, each centred on the widest page as shown. An annotation reaching above or
    // below the page it overlaps, a captioned form field, one marked to be flattened, or every one with
    // `flattenAll`, is drawn over that page as vectors (`asImages`: as its rendered picture); the others
    // become PDF annotations of the page that holds their top edge (a non-link with a web address also
    // gets a link over it). Text markup and links, which have no drawing, are always PDF annotations.
    // Objects inside grouping groups are left out. Drawn in `annotationDrawOrder`.
    // A page whose geometry cannot be read becomes a blank US Letter page at its place.
    // An error when the note cannot be found in the child context (never saved, deleted) or its pages
    // cannot be assembled or drawn on.
    pdf::Result<pdf::Document> pdfDocumentWithAnnotations(const persistence::Note &note, bool flattenAll,
                                                          bool asImages) const;

    // `Note.exportPDF`: that document written as exportFileName(note's name) in `folder` (the user's cache
    // folder when empty). The bytes go to a new file of a unique name in the folder, which then takes the
    // place of any file of that name: a failure leaves no partial file and an earlier export of the name
    // as it was. The written file's URL, or nothing when building or writing failed. Pages of a protected
    // document are written with its protection unless `protection` says Remove.
    std::optional<QUrl> exportPDF(const persistence::Note &note, bool flattenAll, bool asImages,
                                  const QString &folder = {}, ExportProtection protection = ExportProtection::Keep) const;

    // The drawing and annotating of pdfDocumentWithAnnotations, into `document` (the note's pages, their
    // own annotations already removed) whose pages lie as `layout` says. A page the layout cannot read is
    // first replaced by a blank page of its slot, at its place, and then drawn on like any other, so no
    // page below it moves. Runs on the queue of the note's context. An error when a page cannot be drawn
    // on; the document may then hold some of the drawings.
    pdf::Result<void> putAnnotations(persistence::Note &note, pdf::Document &document, const pdf::NoteLayout &layout,
                                     bool flattenAll, bool asImages) const;

private:
    // pdfDocumentWithAnnotations, keeping what it no longer reads in `leftovers` rather than freeing it.
    // With `update`, a flattened export as vectors may hand back the pages written ahead and their
    // drawings as an update of those bytes (pdf::OverlayUpdate), the returned document then lacking
    // the drawings.
    pdf::Result<pdf::Document> documentWithAnnotations(const persistence::Note &note, bool flattenAll, bool asImages,
                                                       Leftovers &leftovers,
                                                       std::optional<pdf::OverlayUpdate> *update) const;
    // The same, with the note's records already read (ungrouped, in drawing order) and made into `items`,
    // which it then keeps in `leftovers`.
    // With `ahead` (the document being written), drawings are kept for its update as long as nothing
    // else changes the document; otherwise it is given up and they go into the document.
    pdf::Result<void> putAnnotations(persistence::Note &note, pdf::Document &document, const pdf::NoteLayout &layout,
                                     std::vector<ExportItem> &items, bool flattenAll, bool asImages,
                                     Leftovers &leftovers, WrittenAhead *ahead) const;
    pdf::Result<pdf::Document> build(persistence::Note &note, bool flattenAll, bool asImages, Leftovers &leftovers,
                                     std::optional<pdf::OverlayUpdate> *update) const;

    std::shared_ptr<store::ManagedObjectContext> m_parentContext;
    const persistence::NotePDFStorage &m_storage;
    annotations::PageDecoration *m_decoration;
    ExportProgress m_progress;
};

// The note's name, or "share" without one (or with an empty one), every "/" and ":" turned into "-",
// then ".pdf".
QString exportFileName(const std::optional<QString> &noteName);

}  // namespace noteexport
