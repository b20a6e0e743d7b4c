#pragma once

#include <QSizeF>

class QPainter;

namespace persistence {
class Note;
}

namespace annotations {

// What a note draws over each of its pages besides the PDF content and its annotation records: its
// watermark. Every drawing of a note's page calls it after the page content and before the records:
// the page thumbnails, the pages the export draws anew, and the note canvas.
class PageDecoration {
public:
    virtual ~PageDecoration() = default;
    // Draws over page pageIndex (0-based, in the note's document) of the note. The painter is in points
    // over the page as shown (pageSize, the media box with its rotation applied), its origin at the page's
    // upper-left corner, y downwards; its state is restored by the caller. Runs on the queue of the
    // note's context.
    virtual void decoratePage(const persistence::Note &note, int pageIndex, QPainter &painter,
                              const QSizeF &pageSize) = 0;
    // Whether decoratePage draws anything over page pageIndex of the note; decoratePage is called only
    // for pages answered true. A drawing with nothing else to draw over a page (an exported page
    // without flattened objects, a thumbnail without records) is made only for such a page, so the
    // pages of a note without a watermark come out as they were. A decoration that does not tell draws
    // on every page. Runs on the queue of the note's context.
    virtual bool decoratesPage(const persistence::Note & /*note*/, int /*pageIndex*/) { return true; }
};

}  // namespace annotations
