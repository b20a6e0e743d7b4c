#pragma once

#include "platform/pdf/PageRenderer.h"

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

namespace persistence {

class Note;

// Draws a note's pages straight from its slices, without assembling the note's document: what a view
// shows first when a note opens. Global page p is drawn from the slice that holds it, found by the
// slices' order and page counts as NotePDFStorage finds it; each slice is read only when one of its
// pages is first drawn. Keeps (shared) copies of the slices' bytes, so it is made on the note's
// context queue and may then be used on a worker thread, by one thread at a time. It shows the pages
// as they were when it was made: make a new one when the note's `pdftoken` changes.
class NotePageRenderer {
public:
    explicit NotePageRenderer(const Note &note);

    // The sum of the slices' page counts.
    int pageCount() const { return m_pageCount; }
    // The page as pdf::PageRenderer::render draws it. PageOutOfRange outside 0 .. pageCount() - 1;
    // when the page's slice has no data or cannot be read, that error (Damaged, Encrypted), and
    // PageUnreadable when it holds fewer pages than its count says. Callers show
    // pdf::PageRenderer::placeholder for a page that fails; the other pages keep their places.
    pdf::Result<QImage> render(int index, double scale, pdf::PageBox box = pdf::PageBox::Crop,
                               const pdf::RenderLimits &limits = {}) const;

private:
    struct Slice {
        std::optional<QByteArray> data;
        int start = 0;
        int pagecount = 0;
        mutable std::optional<pdf::Result<pdf::PageRenderer>> renderer;  // opened on first use
    };
    std::vector<Slice> m_slices;
    int m_pageCount = 0;
};

}  // namespace persistence
