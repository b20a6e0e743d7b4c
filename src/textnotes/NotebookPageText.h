#pragma once

#include "textnotes/CellFrames.h"
#include "textnotes/ITextParams.h"
#include "textnotes/TextSnapshot.h"

#include <QByteArray>
#include <QRectF>

namespace persistence {
class Note;
}

namespace textnotes {

// A notebook's typed text as its written pages carry it: laid out as the text list lays it out in a view
// of the width (HeadlessTextLayout's rules: the note's stored width first), each shown paragraph drawn
// as its cell on the canvas draws it, list marker and all. Reads the note in its context: made and used
// on that context's queue.
class NotebookPageText {
public:
    NotebookPageText(const persistence::Note &note, double width);

    // A one-page PDF of the page rectangle's size (points) holding every shown paragraph whose cell
    // overlaps the rectangle (in the note's space, where the canvas shows the page), placed as on the
    // canvas and cut at the page's edges; empty when no cell overlaps it. The text stays text.
    QByteArray pageDrawing(const QRectF &pageRect) const;

    const CellFrames &frames() const { return m_frames; }

private:
    ITextParams m_param;
    TextSnapshot m_snapshot;
    CellFrames m_frames;
};

}  // namespace textnotes
