#pragma once

#include "platform/pdf/NoteLayout.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace canvas {

// Where a worker finds a page to draw: a PDF's bytes (a whole document or one slice of a note's pages),
// the page's index in them, and the token under which workers keep the opened renderer of those bytes.
struct PageSource {
    QString rendererToken;
    QByteArray bytes;
    int index = 0;
    std::optional<int> qpdfPageCount;  // when the bytes were written by this program: a faster opening
};

// One shown page: where it lies in note space, where its crop box (what the renderer draws) lies on it,
// and where its picture comes from.
struct CanvasPage {
    QRectF noteRect;
    QRectF cropInPage;  // in page points, origin at the page's upper-left corner
    PageSource source;
};

// What the canvas shows: the pages of one note, placed by the note's layout, under the token of the
// shown bytes (the note's `pdftoken`); a new token means new pictures.
struct CanvasDocument {
    QString token;
    pdf::NoteLayout layout;
    std::vector<CanvasPage> pages;

    // The pages placed by the layout, page i drawn from sources[i]; the layout and sources agree in
    // length (extra sources are ignored, missing ones leave the page blank).
    static CanvasDocument fromLayout(const QString &token, const pdf::NoteLayout &layout,
                                     std::vector<PageSource> sources);
    // One whole document's bytes shown as they are: each page drawn from the same bytes.
    static CanvasDocument fromBytes(const QString &token, const pdf::NoteLayout &layout, const QByteArray &bytes);

    int pageCount() const { return int(pages.size()); }
};

}  // namespace canvas
