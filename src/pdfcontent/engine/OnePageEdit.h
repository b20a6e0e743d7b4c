#pragma once

#include "pdfcontent/engine/PDFEditor_Clean.h"
#include "pdfcontent/engine/PageContentScan.h"
#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <map>
#include <memory>
#include <vector>

class QPDF;

namespace pdfcontent {

// What was cut out of a page for a paragraph: the look of its text, for redrawing it.
struct CutParagraph {
    int runCount = 0;
    QString fontResource;  // /F1
    QString baseFont;      // the font's /BaseFont without subset tag: Helvetica-Bold
    bool standardFont = false;  // one of the fourteen every reader has
    double fontSize = 0;        // on the page, points
    QColor color = Qt::black;
    QPDFObjectHandle fontDictionary;
    QList<QPointF> origins;     // where each cut run starts (page space, y up): the lines' baselines
};

// Edits the content of a one-page PDF (a page copied out of a document) by splicing its content
// streams: text-showing operands emptied, image drawings wrapped in a new placement, replaced or taken
// out. Everything else of the stream stays byte for byte. toBytes() writes the page through qpdf, so
// stream lengths and the cross-reference table are right in the result.
class OnePageEdit {
public:
    static pdf::Result<OnePageEdit> open(const QByteArray &onePagePdf);

    OnePageEdit(OnePageEdit &&) noexcept;
    OnePageEdit &operator=(OnePageEdit &&) noexcept;
    ~OnePageEdit();

    const PageContentScan &scan() const { return m_scan; }
    // The page's media box (page space, y up) and /Rotate.
    QRectF mediaBox() const { return m_mediaBox; }
    int rotation() const { return m_rotation; }

    // The text runs that start inside rect (page space), in content order.
    std::vector<const MyPDFTextRef *> textRunsInRect(const QRectF &rect) const;
    // Empties every text operand starting in rect. Refused, with nothing changed: no text there ("Cannot
    // edit this text."), text drawn by more than one content stream, or a simple font without widths.
    pdf::Result<CutParagraph> cutParagraph(const QRectF &rect);

    // The images drawn under point (page space), smallest first.
    std::vector<int> imagesAtPoint(const QPointF &point) const;
    // Draws image i with its unit square mapped by placement (page space) instead of where it was: the
    // image's data is left as it is, only its drawing is wrapped in a new matrix.
    pdf::Result<void> moveImage(int i, const QTransform &placement);
    // Takes image i's drawing out of the content.
    pdf::Result<void> removeImage(int i);
    // Draws picture in image i's place (and at its placement) instead, as a new image of the page; a
    // move after it moves the new picture.
    pdf::Result<void> replaceImage(int i, const QImage &picture);

    // The page with its edits, as a PDF written by qpdf.
    pdf::Result<QByteArray> toBytes() const;

private:
    OnePageEdit();
    pdf::Result<void> spliceOperation(int streamIndex, ByteRange range, QByteArray replacement);

    QByteArray m_source;  // qpdf reads the file from this memory for as long as the edit lives
    std::unique_ptr<QPDF> m_qpdf;
    QPDFObjectHandle m_page;
    PageContentScan m_scan;
    QRectF m_mediaBox;
    int m_rotation = 0;
    std::map<int, std::vector<Splice>> m_splices;  // by stream index, in ascending order
    int m_nextImageName = 1;
    std::map<int, std::string> m_imageNames;  // images drawn from a new picture instead
};

// The image XObject of an image drawn on the page, decoded for showing (8-bit gray, RGB or CMYK,
// indexed, 1-bit; Flate with or without PNG predictor, or JPEG), its soft mask applied. A null image
// for what it cannot decode; the decoded size is bounded.
QImage decodeImageObject(QPDFObjectHandle image);

}  // namespace pdfcontent
