/*
 * Rebuilds a document by redrawing its pages one by one into a new one, then writes that to bytes
 * and returns the document read back from them. Page measuring is left to the layout class.
 */
#include "persistence/PdfHelpers.h"

#include "environment/Environment.h"
#include "platform/pdf/NoteLayout.h"

#include <algorithm>

namespace persistence {

pdf::Result<pdf::Document> redrawnPDFDocument(const pdf::Document &document, bool drawAllPages,
                                              QList<int> *failedPages)
{
    pdf::Document redrawn = pdf::Document::createEmpty();
    const int count = (drawAllPages || document.pageCount() == 0) ? document.pageCount() : 1;
    const QSizeF defaultSize(app::Environment::PAGEWIDTH, app::Environment::PAGEHEIGHT);
    for (int index = 0; index < count; ++index) {
        // Unreadable geometry does not stop the loop: the page skips redrawing and becomes a blank
        // one of the default size.
        pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(index);
        QSizeF size = geometry ? geometry.value().displayedMediaSize() : defaultSize;
        // A page without a size of its own takes the default page size of a new document.
        if (size.isEmpty())
            size = defaultSize;
        if (geometry && redrawn.appendRedrawnPage(document, index, size).ok())
            continue;
        if (failedPages)
            failedPages->append(index);
        // Failing to add even the blank page ends the whole call, since going on would shift the
        // later pages.
        if (pdf::Result<void> blank = redrawn.appendBlankPage(size); !blank)
            return blank.error();
    }
    pdf::Result<QByteArray> bytes = redrawn.toBytes();
    if (!bytes)
        return bytes.error();
    return pdf::Document::fromBytes(bytes.value());
}

double maximumPageWidth(const pdf::Document &document)
{
    return pdf::NoteLayout::of(document).widestWidth();
}

}  // namespace persistence
