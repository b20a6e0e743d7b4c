/*
 * Builds the canvas's page list from a note's layout. fromBytes makes one source per page and
 * hands them to fromLayout, which places the pages.
 */
#include "platform/canvas/CanvasDocument.h"

namespace canvas {

CanvasDocument CanvasDocument::fromLayout(const QString &token, const pdf::NoteLayout &layout,
                                          std::vector<PageSource> sources)
{
    CanvasDocument document;
    document.token = token;
    document.layout = layout;
    document.pages.reserve(size_t(layout.pageCount()));
    for (int i = 0; i < layout.pageCount(); ++i) {
        CanvasPage page;
        page.noteRect = layout.pageRect(i);
        const QRectF crop = layout.userSpaceToPage(i).mapRect(layout.geometry(i).cropBox);
        // The crop box arrives in PDF user space, hence the mapping above; an empty one falls back
        // to the whole page.
        page.cropInPage = crop.isEmpty() ? QRectF(QPointF(0, 0), page.noteRect.size()) : crop;
        if (size_t(i) < sources.size())
            page.source = std::move(sources[size_t(i)]);
        document.pages.push_back(std::move(page));
    }
    return document;
}

CanvasDocument CanvasDocument::fromBytes(const QString &token, const pdf::NoteLayout &layout, const QByteArray &bytes)
{
    std::vector<PageSource> sources;
    // QByteArray shares its data implicitly, so these sources do not multiply the document's
    // bytes.
    for (int i = 0; i < layout.pageCount(); ++i)
        sources.push_back(PageSource{token, bytes, i, layout.pageCount()});
    return fromLayout(token, layout, std::move(sources));
}

}  // namespace canvas
