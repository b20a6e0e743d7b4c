#pragma once

#include "ink/LinePoint.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/Annotation.h"
#include "platform/pdf/Document.h"
#include "platform/store/ManagedObjectContext.h"

#include <chrono>
#include <memory>

namespace annotations {

// Where a PDF annotation being imported comes from.
struct PDFImportPage {
    // The annotation's document and page, for the pictures of stamps and push buttons, the one-page
    // copy of a push button and the go-to targets of links. Null for a carrier that is on no page.
    const pdf::Document *document = nullptr;
    int pageIndex = -1;
    // The page's clockwise quarter turns (/Rotate), applied to the pictures so they show as on the page.
    int rotation = 0;
    // The main context, whose copies of changed records lose their cached outlines.
    std::weak_ptr<store::ManagedObjectContext> mainContext;
    // How long a stamp's picture may take to draw; one that overruns is given up and the stamp not taken.
    std::chrono::milliseconds appearanceBudget = pdf::Document::kAppearanceBudget;
};

// Fills a new record from one PDF annotation and says whether it was taken over. Runs on the queue of
// the record's context; saves nothing and never writes to the console.
//
// The annotation's geometry is in its page's PDF space as the page shows (y growing upwards from the
// page's lower edge); pageTop and pageHeight place that page in the note's page space (y growing
// downwards), so the record's rectangle is (x, pageTop + pageHeight - y - height, width, height).
// The caller moves it right by the page's horizontal offset afterwards (setBounds).
//
// Nothing is written, and the result is false, for an annotation without subtype, with a rectangle
// without area or with more than kMaximumImportPixels square points. Otherwise `type` ("/" + subtype)
// and the rectangle are written first, and by subtype:
// - FreeText: the rectangle grown by freeTextBoxPadding on every side; contents = the archived text
//   with the /DA font (family = its font name, size = its size, 12 when none or automatic) and colour,
//   and /Q as the paragraph alignment when not left.
// - Square, Circle, Line: color, linewidth (the border width, 1 without a border), overlaycolor
//   (interior colour) and the shape model in contents.
// - Highlight, Underline, StrikeOut: color. Link: color, then the action (ActionImport.h); false
//   without an action.
// - Ink: a "/BeautyInk" stroke of the first non-empty path (pen brush, width = border width or 1,
//   color = overlaycolor); without any path it is taken as a Stamp. Ink painting with a blend mode on
//   an unturned page also keeps a copy of the annotation (pdfAnnotData), as a blending stamp does.
// - Stamp: the picture of its appearance at 1 pixel per point (setImage); false without one.
// - Widget: the form-field attributes (WidgetImport.h); false for a go-to whose page is known while the
//   annotation belongs to no document.
// - anything else (Text, Watermark, FileAttachment, ...) that has an appearance of its own: a Stamp of
//   its picture, keeping a copy of the annotation (pdfAnnotData) on an unturned page, so the exports
//   draw its own appearance; a Popup, or any of them without an appearance: false.
bool importPDFAnnotation(persistence::Annotation &record, const pdf::Annotation &annotation, double pageTop,
                         double pageHeight, const PDFImportPage &page = {});

// The values an ink annotation's stroke is imported with, so a later look can tell whether a record
// still holds them: its colour string (/C with /CA as alpha; nothing without /C), its width, and the
// samples of one of its paths, relative to the top-left corner of its rectangle, y downwards.
std::optional<QString> importedColor(const pdf::Annotation &annotation);
double importedInkWidth(const pdf::Annotation &annotation);
QList<ink::LinePoint> inkSamples(const pdf::Annotation &annotation, const QPolygonF &path);

}  // namespace annotations
