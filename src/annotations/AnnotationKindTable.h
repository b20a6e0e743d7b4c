#pragma once

#include "annotations/AnnotationKinds.h"

#include <QRectF>

#include <functional>

class QPainter;

namespace persistence {
class Annotation;
}

namespace annotations {

struct DrawOptions;

// How a record's outline points (hit testing, lasso, connector snapping) are made.
enum class HitOutline {
    Shape,       // the shape model's outline, or the rectangle's for records without one
    InkSamples,  // the stroke's own sample points
};

// What a record becomes when a note is exported with its annotations as PDF annotations.
enum class PDFExportForm {
    Picture,      // an image stamp showing the drawn record
    FreeText,     // a free-text annotation (unturned), else a picture
    Square,       // a square annotation (unturned), else a picture
    Circle,       // a circle annotation (when round), else a picture
    Line,         // a line annotation
    Widget,       // a form field
    CustomStamp,  // a stamp annotation with its own appearance
    Markup,       // a text markup or link annotation of the same subtype
};

// Draws a record into a painter already turned about the record's origin; R is the record's rectangle
// moved by the page offset.
using DrawKind = void (*)(const persistence::Annotation &annotation, QPainter &painter, const QRectF &R,
                          const DrawOptions &options);
// The same drawing with what it reads of the record read now: the function paints it later, into any
// painter on any thread, without the record.
using DetachKind = std::function<void(QPainter &)> (*)(const persistence::Annotation &annotation, const QRectF &R,
                                                       const DrawOptions &options);

// One row per kind: everything that differs between kinds of records, so that the canvas, thumbnails,
// rendered pictures and export treat a record the same way.
struct AnnotationKindRow {
    AnnotationKind kind;
    // The stored `type` string; empty for None and Unknown.
    const char *type;
    // Text markup and links: they live with the PDF page and are shown by the page view.
    bool markup;
    // The record's contents hold a shape model.
    bool shape;
    // The drawing class (see drawingOrderClass); drawn ink of the highlighter marker is drawn earlier.
    int drawingClass;
    // Shown at scale 1 whatever scale is stored (text boxes and videos are laid out, not stretched).
    bool unscaledOnScreen;
    // Its on-screen content is filled from the record again when the record is reloaded.
    bool rebuiltOnReload;
    HitOutline hitOutline;
    PDFExportForm pdfExport;
    // The drawing of the kind; nothing for kinds that are drawn elsewhere or not at all.
    DrawKind draw;
    // The drawing places the record itself (turning included) instead of getting a turned painter.
    bool placesItself;
    // Shown on a layer whose opacity is the record's `opacity`; drawn at that opacity too.
    bool fadedByOpacity;
    // The drawing detached from the record (detachedDrawing), for kinds that place themselves; nothing
    // for kinds whose drawing reads the record while it paints.
    DetachKind detach = nullptr;
};

const AnnotationKindRow &kindRow(AnnotationKind kind);

}  // namespace annotations
