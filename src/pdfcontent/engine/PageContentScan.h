#pragma once

#include "pdfcontent/engine/ContentOperations.h"
#include "platform/pdf/Result.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <string>
#include <vector>

class QPDF;

namespace pdfcontent {

// One content stream the scan read: a stream of the page's /Contents, or of a form XObject it draws.
struct ContentStreamRef {
    QPDFObjectHandle stream;
    QPDFObjectHandle resources;  // the resources its names are looked up in
    QByteArray decoded;
    std::vector<ContentOperation> operations;
    int formDepth = 0;  // 0 for the page's own content
};

// One text-showing operation (Tj, TJ, ' or ") and the state it shows its text in.
struct MyPDFTextRef {
    int streamIndex = 0;
    size_t operationIndex = 0;
    std::string op;
    // The operand holding the text: its bytes give way to an empty string or array when it is cut.
    ContentOperand textOperand;
    // Where the text starts on the page (page space, y up): the text matrix's origin through the CTM.
    QPointF origin;
    // The text's height on the page: the font size scaled by the text matrix and the CTM.
    double fontSizeOnPage = 0;
    std::string fontResource;  // /F1
    QPDFObjectHandle fontDictionary;
    QColor fillColor = Qt::black;
};

// One image XObject drawn by Do, with the matrix that maps its unit square onto the page.
struct MyPDFImageRef {
    int streamIndex = 0;
    size_t operationIndex = 0;
    std::string name;  // /Im1
    QPDFObjectHandle imageObject;
    QTransform ctm;
    QRectF bound;  // the unit square mapped by ctm, page space
};

// What a page's content draws, found by following the content's graphics state: q/Q nesting, cm
// concatenated onto the CTM, the text matrices of BT, Tm, Td, TD, T*, ' and ", the font of Tf, the fill
// colour, and form XObjects entered with their /Matrix (depth and cycles bounded).
struct PageContentScan {
    std::vector<ContentStreamRef> streams;
    std::vector<MyPDFTextRef> texts;
    std::vector<MyPDFImageRef> images;
};

// Scans page (a page object of qpdf). Damaged when a stream cannot be decoded or parsed; a stream
// whose encoding the editor does not write (anything but none or plain Flate) is Damaged too.
pdf::Result<PageContentScan> scanPageContent(QPDF &qpdf, QPDFObjectHandle page);

// The decoded bytes of a content stream: unfiltered, or Flate without predictor, within the codec's cap.
pdf::Result<QByteArray> decodeContentStream(QPDFObjectHandle stream);

}  // namespace pdfcontent
