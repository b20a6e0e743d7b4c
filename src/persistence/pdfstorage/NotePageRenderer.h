#pragma once

#include "platform/pdf/PageRenderer.h"

#include <QByteArray>
#include <QImage>

#include <memory>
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
    // PageUnreadable when it holds fewer pages than its count says. The budget is kept from outside
    // poppler too (pdf::renderGuarded): a drawing that overruns it gives TimedOut ("Page N took too long
    // to draw and was given up.", N the note's page counted from 1) after at most the budget and its
    // allowance, and the slice's next pages are drawn by a renderer of their own while it finishes.
    // Blocks its caller: use it on a worker thread. Callers show pdf::PageRenderer::placeholder for a
    // page that fails; the other pages keep their places.
    pdf::Result<QImage> render(int index, double scale, pdf::PageBox box = pdf::PageBox::Crop,
                               const pdf::RenderLimits &limits = {}) const;

private:
    struct Slice {
        std::optional<QByteArray> data;
        int start = 0;
        int pagecount = 0;
        // Opened on first use; a drawing given up shares it until poppler returns.
        mutable std::shared_ptr<const pdf::PageRenderer> renderer;
        mutable std::optional<pdf::Error> unreadable;  // why it could not be opened
    };
    static pdf::Result<std::shared_ptr<const pdf::PageRenderer>> rendererOf(const Slice &slice);
    std::vector<Slice> m_slices;
    int m_pageCount = 0;
};

}  // namespace persistence
