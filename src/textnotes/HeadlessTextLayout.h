#pragma once

#include "persistence/pdfstorage/NotePageGeometry.h"
#include "textnotes/CellFrames.h"
#include "textnotes/ITextParams.h"
#include "textnotes/TextMeasurer.h"

namespace textnotes {

// A notebook's text laid out without a view, as the text list lays it out when it opens the note in a
// view of the given width: the note's stored page width when it has one (else the given width, else
// 612), collapsed toggles hiding their deeper paragraphs, every paragraph measured. For the page
// frames and paragraph cells of a notebook that is not shown. Reads the note's blocks, columns and
// paragraphs in their context and writes nothing to the store; the paragraphs' transient measurement
// fields (`tempWidth`, `tempHeight`) are updated as every layout updates them. Runs on the queue of the
// note's context; a note outside a context lays out as an empty one.
class HeadlessTextLayout final : public persistence::NotebookTextLayout {
public:
    struct Layout {
        ITextParams param;  // cvWidth and cvHeight: the laid-out text's width and height
        CellFrames frames;
    };
    Layout layOut(const persistence::Note &note, double width);

    // (cvWidth, cvHeight) of layOut.
    QSizeF laidOutTextSize(const persistence::Note &note, double width) override;
    persistence::TextLayoutFrames textLayoutFrames(const persistence::Note &note, double width) override;

private:
    // Heights kept per text and width across layouts.
    TextMeasurer m_measurer;
};

}  // namespace textnotes
