#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/Annotation.h"
#include "platform/pdf/Document.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace annotations {

// Where a record's page lies, to turn the record's note-space rectangle (y downwards) into the page's
// PDF space (y upwards): x + xOffset, pageHeight - (y - pageTop) - height. With `page`, the result is
// then turned into the page's own space when the page is turned or its media box does not start at
// the origin, and drawings are made upright on the page as shown.
struct PDFPagePlacement {
    double xOffset = 0;   // note x to page x: minus the page's horizontal offset
    double pageTop = 0;   // the page's top in note space
    double pageHeight = 0;  // the page's height as shown
    std::optional<pdf::PageGeometry> page;

    QPointF toPage(const QPointF &notePoint) const;
    QRectF toPage(const QRectF &noteRect) const;
};

// The record as a PDF annotation for the page (`Annotation.makePDFAnnotation`), not yet on any page;
// the caller adds it (pdf::Document::addAnnotation). `document` is the one it goes into: go-to actions
// point at its pages. Nothing for a record without type.
//
// Free text, unturned squares, true circles, lines (with /L and /LE from the shape), widgets, text
// stamps and markup become annotations of their own kind; everything else becomes a stamp whose
// appearance is the record drawn as vectors (images stay images). Free text loses the text-box padding
// on every side, and a pop-up choice field gets back the 3 points its font lost on import, so that
// importing the result gives the record back. Password fields keep their flag. Reads the record only;
// runs on the queue of its context; logs nothing.
std::optional<pdf::Annotation> makePDFAnnotation(const persistence::Annotation &record, const pdf::Document &document,
                                                 const PDFPagePlacement &placement);

// The same without page geometry: an unturned page whose media box starts at the origin.
std::optional<pdf::Annotation> makePDFAnnotation(const persistence::Annotation &record, const pdf::Document &document,
                                                 double xOffset, double pageTop, double pageHeight);

}  // namespace annotations
