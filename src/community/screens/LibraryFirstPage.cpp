#include "community/screens/LibraryFirstPage.h"

#include "annotations/WatermarkPage.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "textnotes/NotebookPageText.h"
#include "thumbnails/PageThumbnail.h"

namespace community::screens {

namespace {

// The page's picture on the queue of the note's context.
QImage drawFirstPage(persistence::PersistenceManager &manager, const persistence::Note &note, int width)
{
    persistence::NotePDFStorage storage(manager.factories());
    auto document = storage.pdfDocument(note);
    if (!document)
        return {};
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document.value());
    if (layout.pageCount() == 0 || !(layout.pageRect(0).width() > 0))
        return {};
    // A notebook's typed text lies over its paper and under its annotations, as on the canvas: it goes
    // into the page, which the picture then draws the annotations over.
    if (note.isNotebook().value_or(false)) {
        const textnotes::NotebookPageText text(note, layout.widestWidth());
        const QByteArray typed = text.pageDrawing(layout.pageRect(0));
        // A page that takes no drawing is shown without the text rather than not at all.
        if (!typed.isEmpty())
            (void)document.value().overlayPage(0, typed);
    }
    annotations::WatermarkPage watermark;
    thumbnails::ThumbnailOptions options;
    options.decoration = &watermark;
    options.layout = &layout;
    // The picture is scale x 2 pixels per point of the page as shown.
    const double scale = width / (2 * layout.pageRect(0).width());
    const std::optional<QImage> picture = thumbnails::pageThumbnailImage(note, document.value(), 0, scale, options);
    if (!picture)
        return {};
    QImage image = *picture;
    image.setDevicePixelRatio(1);
    return image;
}

}  // namespace

QImage libraryFirstPage(persistence::PersistenceManager &manager, const store::ObjectID &noteID, int width)
{
    if (width <= 0)
        return {};
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       manager.coordinator().shared_from_this());
    context->setName(QStringLiteral("LibraryFirstPage"));
    QImage image;
    context->performAndWait([&] {
        const auto note = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(noteID));
        if (note && !note->isDeleted())
            image = drawFirstPage(manager, *note, width);
    });
    return image;
}

}  // namespace community::screens
