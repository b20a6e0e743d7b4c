#pragma once

// Internal to platform/pdf (AnnotationWriting.cpp and PageOverlay.cpp): pages of drawings made with
// QPdfWriter turned into form XObjects of another document, and small content-stream helpers.

#include "platform/pdf/Document.h"
#include "platform/pdf/Result.h"
#include "platform/pdf/VectorDrawing.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QTransform>

#include <string>

namespace pdf::detail {

// A form XObject drawing a page of another document, owned by the target document.
struct ImportedForm {
    QPDFObjectHandle form;  // an indirect stream of the target
    QRectF mediaBox;        // the page's media box, which is the form's /BBox (y up)
};

// A vector drawing made straight into a form XObject of `target`, its content stored as it is (Flate
// when compressed): nothing written out and read back. InvalidArgument for a page without area.
Result<ImportedForm> drawingForm(QPDF &target, const VectorDrawingParts &drawing);

// The first page of `drawing` (bytes of a PDF, as QPdfWriter writes them) as a form XObject of `target`:
// its content and resources, /BBox its media box. A page with one content stream keeps it as it is
// stored (no decoding and encoding again). Damaged when the bytes are not a PDF without pages;
// InvalidArgument for a media box that is not finite or has no area.
Result<ImportedForm> importDrawing(QPDF &target, const QByteArray &drawing);
// The same for one page of a document already open (`page` belongs to a QPDF other than target, which
// has immediate copying on). The page's content stream becomes the form: use each page once.
Result<ImportedForm> importDrawingPage(QPDF &target, QPDFPageObjectHelper &page);

// Maps a form whose /BBox is `box` onto the whole page as shown (displayedMediaSize at the origin), in
// the page's own space.
QTransform wholePagePlacement(const QRectF &box, const PageGeometry &geometry);

// "/name". (Built by appending: g++ 12 warns wrongly about "/" + std::string in optimised builds.)
std::string pdfName(const std::string &name);
// A number as content streams and dictionaries want it: at most six decimals, no exponent.
std::string pdfNumber(double value);
// The rectangle as a PDF array [left top right bottom], numbers as pdfNumber (in PDF space, y up, a
// QRectF's top is the lower edge).
QPDFObjectHandle pdfRectangleArray(const QRectF &rect);
// "a b c d e f cm" for the matrix (QTransform's m11 m12 m21 m22 dx dy are PDF's a b c d e f).
std::string pdfMatrix(const QTransform &matrix);
// "r g b" of the colour's sRGB components.
std::string pdfColorComponents(const QColor &color);

}  // namespace pdf::detail
