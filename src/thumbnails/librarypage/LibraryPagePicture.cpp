/*
 * Prepares a note's first page and hands it to pageThumbnailImage. Notebook text must be laid into
 * the document before that call, because the picture is made from the page as it then stands.
 */
#include "thumbnails/librarypage/LibraryPagePicture.h"

#include "annotations/WatermarkPage.h"
#include "persistence/entities/Note.h"
#include "platform/pdf/NoteLayout.h"
#include "textnotes/NotebookPageText.h"
#include "thumbnails/PageThumbnail.h"

namespace thumbnails {

std::optional<QImage> libraryFirstPagePicture(const persistence::Note &note, pdf::Document &document, LibraryPictureSize size)
{
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document);
    // Written as a negation so that a NaN width is refused as well as zero; the width is a divisor
    // below.
    if (layout.pageCount() == 0 || !(layout.pageRect(0).width() > 0))
        return std::nullopt;
    if (note.isNotebook().value_or(false)) {
        const textnotes::NotebookPageText text(note, layout.widestWidth());
        const QByteArray typed = text.pageDrawing(layout.pageRect(0));
        // A page that takes no drawing is shown without the text rather than not at all.
        if (!typed.isEmpty())
            (void)document.overlayPage(0, typed);
    }
    annotations::WatermarkPage watermark;
    ThumbnailOptions options;
    options.decoration = &watermark;
    options.layout = &layout;
    // The picture has two pixels per point at scale 1, hence the 2: 300 pixels for a 600 point
    // page gives 0.25.
    const double scale = size.width > 0 ? size.width / (2 * layout.pageRect(0).width()) : size.scale;
    return pageThumbnailImage(note, document, 0, scale, options);
}

}  // namespace thumbnails
