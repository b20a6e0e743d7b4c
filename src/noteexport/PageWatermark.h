#pragma once

#include <QSizeF>

class QPainter;

namespace persistence {
class Note;
}

namespace noteexport {

// Where the note's watermark is drawn into a page that the export draws anew (a page that receives
// flattened annotations is drawn with its watermark, as the note's pages show it). The watermark
// pages of the PDF view implement it; without one, no watermark is drawn.
class PageWatermark {
public:
    virtual ~PageWatermark() = default;
    // Draws the watermark of page `pageIndex` of the note; the painter is in points over the page as
    // shown (`pageSize`), y downwards. Runs on the queue of the note's context.
    virtual void drawWatermark(const persistence::Note &note, int pageIndex, QPainter &painter,
                               const QSizeF &pageSize) = 0;
};

}  // namespace noteexport
