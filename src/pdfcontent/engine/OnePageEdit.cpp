/*
 * Edits one PDF page by recording byte-range replacements against its decoded content streams and
 * applying them when the page is written. open loads the page and scans it once; the cut, move,
 * remove and replace methods look up text runs and images in that scan and add splices to
 * m_splices. The scan is not updated by edits, so image indexes and byte offsets stay valid
 * throughout. Each edit tries its merged splices on the stream before storing them, and toBytes
 * applies the stored ones and has qpdf write the file.
 */
#include "pdfcontent/engine/OnePageEdit.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>

namespace pdfcontent {

namespace {

pdf::Error refused(const QString &message, const QString &detail = {})
{
    return pdf::Error(pdf::Error::Code::InvalidArgument, message, detail);
}

const std::array<const char *, 14> standardFonts = {
    "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica", "Helvetica-Bold",
    "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier", "Courier-Bold", "Courier-Oblique",
    "Courier-BoldOblique", "Symbol", "ZapfDingbats"};

// A subset tag is six characters and a plus sign, so only a plus at index 6 counts:
// "/ABCDEF+Helvetica" becomes "Helvetica", while a name with a plus elsewhere keeps it.
QString withoutSubsetTag(const std::string &name)
{
    QString base = QString::fromStdString(name);
    if (base.startsWith(QLatin1Char('/')))
        base.remove(0, 1);
    const qsizetype plus = base.indexOf(QLatin1Char('+'));
    if (plus == 6)
        base.remove(0, 7);
    return base;
}

// Fixed notation matters because PDF numbers have no exponent form: 0.0000001 must come out as
// 0.00000, not 1e-07.
QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 5);
}

// QTransform and PDF both multiply row vectors from the left, so the six values go out in this
// order without transposing.
QByteArray matrixText(const QTransform &m)
{
    return number(m.m11()) + ' ' + number(m.m12()) + ' ' + number(m.m21()) + ' ' + number(m.m22()) + ' '
        + number(m.dx()) + ' ' + number(m.dy()) + " cm";
}

}  // namespace

// The header only forward-declares QPDF, so the members that may destroy the unique_ptr are
// defined here, where the type is complete.
OnePageEdit::OnePageEdit() : m_qpdf(std::make_unique<QPDF>()) {}
OnePageEdit::OnePageEdit(OnePageEdit &&) noexcept = default;
OnePageEdit &OnePageEdit::operator=(OnePageEdit &&) noexcept = default;
OnePageEdit::~OnePageEdit() = default;

pdf::Result<OnePageEdit> OnePageEdit::open(const QByteArray &onePagePdf)
{
    OnePageEdit edit;
    try {
        edit.m_qpdf->setSuppressWarnings(true);
        edit.m_source = onePagePdf;
        // qpdf keeps pointing into m_source, so the bytes are stored in the object first and must
        // not be modified afterwards. Moving the object is fine, since QByteArray hands over its
        // heap buffer without relocating it.
        edit.m_qpdf->processMemoryFile("page", edit.m_source.constData(), size_t(edit.m_source.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*edit.m_qpdf).getAllPages();
        if (pages.size() != 1)
            return pdf::Error(pdf::Error::Code::Damaged, QStringLiteral("The page cannot be read."));
        edit.m_page = pages.front().getObjectHandle();
        QPDFObjectHandle::Rectangle box = pages.front().getMediaBox(true).getArrayAsRectangle();
        // A box may name its corners in any order; normalizing gives it a positive width and
        // height.
        edit.m_mediaBox = QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)).normalized();
        QPDFObjectHandle rotate = edit.m_page.getKey("/Rotate");
        // The double modulo brings negative and oversized angles into 0 to 359: -90 becomes 270
        // and 450 becomes 90.
        edit.m_rotation = rotate.isInteger() ? int(((rotate.getIntValue() % 360) + 360) % 360) : 0;
    } catch (const std::exception &error) {
        return pdf::Error(pdf::Error::Code::Damaged, QStringLiteral("The page cannot be read."),
                          QString::fromStdString(error.what()));
    }
    pdf::Result<PageContentScan> scan = scanPageContent(*edit.m_qpdf, edit.m_page);
    if (!scan)
        return scan.error();
    edit.m_scan = std::move(scan).value();
    return edit;
}

// The returned pointers refer to elements of m_scan and own nothing, so they must not be kept
// longer than this object.
std::vector<const MyPDFTextRef *> OnePageEdit::textRunsInRect(const QRectF &rect) const
{
    // A run is placed by its baseline origin, which lies a little inside the paragraph's box.
    const QRectF area = rect.adjusted(-2, -2, 2, 2);
    std::vector<const MyPDFTextRef *> runs;
    for (const MyPDFTextRef &run : m_scan.texts)
        if (area.contains(run.origin))
            runs.push_back(&run);
    return runs;
}

pdf::Result<CutParagraph> OnePageEdit::cutParagraph(const QRectF &rect)
{
    const std::vector<const MyPDFTextRef *> runs = textRunsInRect(rect);
    if (runs.empty())
        return refused(QStringLiteral("Cannot edit this text."), QStringLiteral("no text starts in the rectangle"));
    // Splices are kept per stream and this method updates a single list, so all runs have to share
    // one stream.
    for (const MyPDFTextRef *run : runs)
        if (run->streamIndex != runs.front()->streamIndex)
            return refused(QStringLiteral("This paragraph is drawn by more than one content stream and cannot be edited."));
    CutParagraph cut;
    // The look reported for redrawing comes from the first run in content order, even if later
    // runs differ; the font checks below still cover every run.
    const MyPDFTextRef &first = *runs.front();
    cut.fontResource = QString::fromStdString(first.fontResource);
    cut.fontSize = first.fontSizeOnPage;
    cut.color = first.fillColor;
    cut.fontDictionary = first.fontDictionary;
    cut.runCount = int(runs.size());
    for (const MyPDFTextRef *run : runs)
        cut.origins.append(run->origin);
    for (const MyPDFTextRef *run : runs) {
        QPDFObjectHandle font = run->fontDictionary;
        if (!font.isDictionary())
            return refused(QStringLiteral("The font of this text cannot be read; it cannot be edited."));
        const std::string base = font.getKey("/BaseFont").isName() ? font.getKey("/BaseFont").getName() : "";
        const QString name = withoutSubsetTag(base);
        const bool standard = std::find(standardFonts.begin(), standardFonts.end(), name) != standardFonts.end();
        const bool simple = !font.getKey("/Subtype").isNameAndEquals("/Type0");
        // A simple font outside the standard fourteen must bring its own widths. Type 0 fonts are
        // exempt because theirs are stored in the descendant font.
        if (simple && !standard && !font.getKey("/Widths").isArray())
            return refused(QStringLiteral("The font of this text has no widths; it cannot be edited."),
                           QStringLiteral("font %1 has no /Widths").arg(name));
        if (run == runs.front()) {
            cut.baseFont = name;
            cut.standardFont = standard;
        }
    }
    // Cut every run, or none: splices are gathered first and only then applied.
    std::vector<Splice> pieces;
    // Only the operand is replaced, by an empty one of the type its operator expects, so "(Hello)
    // Tj" becomes "() Tj". The operator stays, and the stream remains well formed.
    for (const MyPDFTextRef *run : runs)
        pieces.push_back({{run->textOperand.offset, run->textOperand.offset + run->textOperand.length},
                          run->op == "TJ" ? QByteArray("[]") : QByteArray("()")});
    std::vector<Splice> &existing = m_splices[first.streamIndex];
    std::vector<Splice> merged = existing;
    merged.insert(merged.end(), pieces.begin(), pieces.end());
    std::sort(merged.begin(), merged.end(), [](const Splice &a, const Splice &b) { return a.range.begin < b.range.begin; });
    // A trial run whose output is discarded. The stored list is replaced only if all pieces, old
    // and new, can be applied together, so a failure leaves earlier edits intact.
    if (pdf::Result<QByteArray> checked = PDFEditor_Clean::splice(m_scan.streams[size_t(first.streamIndex)].decoded, merged);
        !checked)
        return checked.error();
    existing = std::move(merged);
    return cut;
}

std::vector<int> OnePageEdit::imagesAtPoint(const QPointF &point) const
{
    std::vector<int> found;
    for (int i = 0; i < int(m_scan.images.size()); ++i) {
        const MyPDFImageRef &image = m_scan.images[size_t(i)];
        // The image's own parallelogram, not its bounding box: a turned image is hit where it is drawn.
        bool invertible = false;
        // The inverse CTM takes the point into the image's unit square. For an image 200 by 100
        // placed at (50, 50), the point (150, 100) maps to (0.5, 0.5) and hits. An image flattened
        // to no area has no inverse and is skipped.
        const QPointF unit = image.ctm.inverted(&invertible).map(point);
        if (invertible && unit.x() >= 0 && unit.x() < 1 && unit.y() >= 0 && unit.y() < 1)
            found.push_back(i);
    }
    // Smallest first lets a picture lying on a large background be picked before the background.
    // Images with equal bounding areas keep their content order.
    std::stable_sort(found.begin(), found.end(), [this](int a, int b) {
        const QRectF &ra = m_scan.images[size_t(a)].bound, &rb = m_scan.images[size_t(b)].bound;
        return ra.width() * ra.height() < rb.width() * rb.height();
    });
    return found;
}

pdf::Result<void> OnePageEdit::spliceOperation(int streamIndex, ByteRange range, QByteArray replacement)
{
    // A later edit of the same drawing (moved after it was replaced) takes the earlier one's place.
    std::vector<Splice> merged;
    for (const Splice &piece : m_splices[streamIndex])
        if (piece.range.begin != range.begin || piece.range.end != range.end)
            merged.push_back(piece);
    merged.push_back({range, std::move(replacement)});
    std::sort(merged.begin(), merged.end(), [](const Splice &a, const Splice &b) { return a.range.begin < b.range.begin; });
    if (pdf::Result<QByteArray> checked = PDFEditor_Clean::splice(m_scan.streams[size_t(streamIndex)].decoded, merged);
        !checked)
        return refused(QStringLiteral("This image was edited already."));
    m_splices[streamIndex] = std::move(merged);
    return {};
}

namespace {

// Covers the whole drawing, name operand and operator together, as offsets into the decoded
// stream. The range is the same for each edit of an image, which is how spliceOperation recognises
// a repeated edit.
ByteRange operationRange(const PageContentScan &scan, const MyPDFImageRef &image)
{
    const ContentOperation &operation = scan.streams[size_t(image.streamIndex)].operations[image.operationIndex];
    return {operation.offset, operation.offset + operation.length};
}

}  // namespace

pdf::Result<void> OnePageEdit::moveImage(int i, const QTransform &placement)
{
    if (i < 0 || i >= int(m_scan.images.size()))
        return refused(QStringLiteral("There is no such image on the page."));
    const MyPDFImageRef &image = m_scan.images[size_t(i)];
    bool invertible = false;
    const QTransform inverse = image.ctm.inverted(&invertible);
    if (!invertible || !placement.isInvertible())
        return refused(QStringLiteral("This image cannot be moved."));
    // The new matrix is put in front of the CTM the drawing already has, so that the two together map the
    // image's unit square as placement does.
    const QTransform wrapper = placement * inverse;
    // After replaceImage the drawing uses the new resource name; falling back to the scanned name
    // would bring the old picture back.
    const auto renamed = m_imageNames.find(i);
    const std::string name = renamed == m_imageNames.end() ? image.name : renamed->second;
    // The q and Q pair confines the extra matrix to this drawing, so content after it keeps its
    // coordinates.
    const QByteArray text = "q " + matrixText(wrapper) + ' ' + QByteArray::fromStdString(name) + " Do Q";
    return spliceOperation(image.streamIndex, operationRange(m_scan, image), text);
}

pdf::Result<void> OnePageEdit::removeImage(int i)
{
    if (i < 0 || i >= int(m_scan.images.size()))
        return refused(QStringLiteral("There is no such image on the page."));
    const MyPDFImageRef &image = m_scan.images[size_t(i)];
    // An empty replacement deletes the drawing but leaves the image's entry in m_scan, so other
    // indexes do not shift. A later move of the same image supersedes the removal and draws it
    // again.
    return spliceOperation(image.streamIndex, operationRange(m_scan, image), QByteArray());
}

pdf::Result<void> OnePageEdit::replaceImage(int i, const QImage &picture)
{
    if (i < 0 || i >= int(m_scan.images.size()))
        return refused(QStringLiteral("There is no such image on the page."));
    if (picture.isNull())
        return refused(QStringLiteral("The picture cannot be read."));
    QImage scaled = picture;
    // Larger pictures are shrunk to fit 1024 by 1024 with their proportions kept, so 4000 by 2000
    // becomes 1024 by 512. Smaller ones are not enlarged.
    if (scaled.width() > 1024 || scaled.height() > 1024)
        scaled = scaled.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // This format stores the bytes as R, G, B, A on every platform, which the copying of the first
    // three bytes and the fourth below relies on.
    const QImage rgba = scaled.convertToFormat(QImage::Format_RGBA8888);
    std::string rgb, alpha;
    bool translucent = false;
    rgb.reserve(size_t(rgba.width() * rgba.height() * 3));
    alpha.reserve(size_t(rgba.width() * rgba.height()));
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar *line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            rgb.append(reinterpret_cast<const char *>(line + 4 * x), 3);
            alpha.push_back(char(line[4 * x + 3]));
            translucent = translucent || line[4 * x + 3] != 255;
        }
    }
    const MyPDFImageRef &image = m_scan.images[size_t(i)];
    // The new image must be registered with the resources of the stream that draws it, since its
    // name is looked up there. The handle refers to the shared dictionary, so changes through it
    // reach the document.
    QPDFObjectHandle resources = m_scan.streams[size_t(image.streamIndex)].resources;
    if (!resources.isDictionary())
        return refused(QStringLiteral("This image cannot be replaced."));
    try {
        auto describe = [&](QPDFObjectHandle dictionary, const char *space) {
            dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(rgba.width()));
            dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(rgba.height()));
            dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName(space));
        };
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(m_qpdf.get(), rgb);
        describe(stream.getDict(), "/DeviceRGB");
        // A fully opaque picture gets no soft mask; a single alpha value below 255 is enough to
        // add one.
        if (translucent) {
            QPDFObjectHandle mask = QPDFObjectHandle::newStream(m_qpdf.get(), alpha);
            describe(mask.getDict(), "/DeviceGray");
            stream.getDict().replaceKey("/SMask", mask);
        }
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            xobjects = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
        }
        std::string name;
        // The counter only moves forward, and names already in the dictionary are skipped, so an
        // existing image resource is not overwritten.
        do
            name = "/IwIm" + std::to_string(m_nextImageName++);
        while (xobjects.hasKey(name));
        xobjects.replaceKey(name, stream);
        // Recorded so that a later moveImage draws the new picture.
        m_imageNames[i] = name;
        return spliceOperation(image.streamIndex, operationRange(m_scan, image),
                               QByteArray::fromStdString(name) + " Do");
    } catch (const std::exception &error) {
        return refused(QStringLiteral("This image cannot be replaced."), QString::fromStdString(error.what()));
    }
}

pdf::Result<QByteArray> OnePageEdit::toBytes() const
{
    try {
        for (const auto &[index, pieces] : m_splices) {
            const ContentStreamRef &stream = m_scan.streams[size_t(index)];
            // Splicing starts from the scanned bytes rather than from an earlier result, so
            // calling toBytes again, or after further edits, does not apply a splice twice.
            pdf::Result<QByteArray> edited = PDFEditor_Clean::splice(stream.decoded, pieces);
            if (!edited)
                return edited.error();
            QPDFObjectHandle handle = stream.stream;
            // The new data is plain, so the old filter and its parameters are cleared; otherwise
            // readers would try to decode it. The writer compresses it again on output.
            handle.replaceStreamData(edited.value().toStdString(), QPDFObjectHandle::newNull(),
                                     QPDFObjectHandle::newNull());
        }
        QPDFWriter writer(*m_qpdf);
        writer.setOutputMemory();
        writer.setCompressStreams(true);
        writer.write();
        // The writer hands ownership of the buffer to the caller, so the unique_ptr frees it after
        // QByteArray has copied the bytes.
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &error) {
        return pdf::Error(pdf::Error::Code::WriteFailed, QStringLiteral("The edited page could not be written."),
                          QString::fromStdString(error.what()));
    }
}

}  // namespace pdfcontent
