#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/Annotation.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace annotations {

// Where a record's page lies, to turn the record's note-space rectangle (y downwards) into the page's
// own PDF space (y upwards, the page's turn and media-box origin undone). With `page`, drawings are made
// upright on the page as shown.
struct PDFPagePlacement {
    QTransform noteToPage;  // note space to the page's PDF user space
    std::optional<pdf::PageGeometry> page;

    // Page index of the layout.
    static PDFPagePlacement of(const pdf::NoteLayout &layout, int index);

    QPointF toPage(const QPointF &notePoint) const { return noteToPage.map(notePoint); }
    QRectF toPage(const QRectF &noteRect) const { return noteToPage.mapRect(noteRect); }
};

// The record as a PDF annotation for the page (`Annotation.makePDFAnnotation`), not yet on any page;
// the caller adds it (pdf::Document::addAnnotation). `document` is the one it goes into: go-to actions
// point at its pages. Nothing for a record without type.
//
// Free text, unturned squares, true circles, lines (with /L and /LE from the shape), widgets, text
// stamps and markup become annotations of their own kind; everything else becomes a stamp whose
// appearance is the record drawn as vectors (images stay images). Free text loses the text-box padding
// on every side, and a pop-up choice field gets back the 3 points its font lost on import, so that
// importing the result gives the record back. Password fields keep their flag. A widget without field
// type comes back as a bare Widget, which pdf::Document::addAnnotation refuses. Reads the record only;
// runs on the queue of its context; logs nothing.
std::optional<pdf::Annotation> makePDFAnnotation(const persistence::Annotation &record, const pdf::Document &document,
                                                 const PDFPagePlacement &placement);

// The same without page geometry: an unturned page whose media box starts at the origin.
std::optional<pdf::Annotation> makePDFAnnotation(const persistence::Annotation &record, const pdf::Document &document,
                                                 double xOffset, double pageTop, double pageHeight);

}  // namespace annotations
