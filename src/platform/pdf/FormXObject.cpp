/*
 * Builds form XObjects in a target document, either from the page of a PDF or from a vector
 * drawing held in memory, and writes numbers, matrices and colours as PDF text. importDrawing
 * opens the bytes and passes the first page to importDrawingPage, which dresses the page's content
 * as a form inside the source document and then copies it across. drawingForm creates its stream
 * in the target directly. Both finish with the same dictionary keys, and exceptions thrown on the
 * way come back as Damaged results.
 */
#include "platform/pdf/FormXObject_p.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <charconv>
#include <cmath>
#include <exception>
#include <memory>

namespace pdf::detail {

namespace {

// Takes std::exception rather than QPDFExc, so a logic error or a failed allocation is reported
// the same way; the what() text travels along as the detail.
Error damaged(const std::exception &exception)
{
    return {Error::Code::Damaged, QStringLiteral("The drawing could not be read."),
            QString::fromStdString(exception.what())};
}

// A buffer over the bytes without copying them, holding them for as long as qpdf keeps the buffer.
// qpdf only reads a stream's data.
std::shared_ptr<Buffer> bufferHolding(const QByteArray &bytes)
{
    // The member order matters: buffer points into the storage of bytes, so bytes must be
    // initialised first. The copy shares the QByteArray's storage, which also keeps a temporary's
    // bytes alive after the caller's expression ends.
    struct Held {
        explicit Held(const QByteArray &held)
            : bytes(held),
              buffer(reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData())), size_t(bytes.size()))
        {
        }
        // Const, so that nothing here can detach it and move the storage away from under buffer.
        const QByteArray bytes;
        Buffer buffer;
    };
    const auto held = std::make_shared<Held>(bytes);
    // The aliasing constructor: the pointer leads to the buffer, but the reference count is that
    // of the whole Held, so the bytes go when the last user of the buffer does.
    return std::shared_ptr<Buffer>(held, &held->buffer);
}

}  // namespace

Result<ImportedForm> importDrawingPage(QPDF &target, QPDFPageObjectHelper &page)
{
    try {
        // qpdf gives a rectangle of zeros when the entry is not an array of four numbers, so a
        // malformed media box ends in the area check below.
        const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        const QRectF mediaBox = QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)).normalized();
        if (!std::isfinite(mediaBox.width()) || !std::isfinite(mediaBox.height()) || !(mediaBox.width() > 0) ||
            !(mediaBox.height() > 0))
            return Error{Error::Code::InvalidArgument, QStringLiteral("The drawing's page has no area.")};

        QPDFObjectHandle pageObject = page.getObjectHandle();
        QPDFObjectHandle contents = pageObject.getKey("/Contents");
        QPDFObjectHandle form;
        if (contents.isStream() && contents.isIndirect()) {
            // The page's own stream, dressed as a form: its stored bytes are copied, not re-encoded.
            form = contents;
        } else {
            // Reached when /Contents is an array of streams, a direct object or absent. With
            // false, qpdf leaves the page's rotation and scaling out of the form's matrix, which
            // matches the branch above.
            form = page.getFormXObjectForPage(false);
        }
        // For a page's own stream this is the source's dictionary, changed in place; the keys must
        // be set before the copy below, which takes them along.
        QPDFObjectHandle dict = form.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        // Replaces a box qpdf may have set, so the form is clipped to the same rectangle that is
        // returned as mediaBox, whichever branch made it.
        dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                     mediaBox.left(), mediaBox.top(), mediaBox.right(), mediaBox.bottom())));
        // Resources may be inherited from a parent node of the page tree, so getAttribute is used
        // and not getKey. A form does not inherit them that way and needs its own entry.
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        dict.replaceKey("/Resources", resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
        // copyForeignObject wants an indirect object of another QPDF and brings over what the form
        // refers to, such as fonts and images.
        return ImportedForm{target.copyForeignObject(form), mediaBox};
    } catch (const std::exception &exception) {
        return damaged(exception);
    }
}

Result<ImportedForm> drawingForm(QPDF &target, const VectorDrawingParts &drawing)
{
    // Checked before anything is created, so a refused drawing adds no object to the target.
    const QSizeF size = drawing.pageSize;
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || !(size.width() > 0) || !(size.height() > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The drawing's page has no area.")};
    try {
        // Already an indirect object of the target, so no copying step follows. The filter given
        // with the data describes how the bytes are stored: /FlateDecode for compressed content,
        // null for plain.
        QPDFObjectHandle form = QPDFObjectHandle::newStream(&target);
        // The content goes in without a copy: a page's drawing is large, and its memory is fresh.
        form.replaceStreamData(bufferHolding(drawing.compressed ? drawing.content : drawing.writtenContent()),
                               drawing.compressed ? QPDFObjectHandle::newName("/FlateDecode")
                                                  : QPDFObjectHandle::newNull(),
                               QPDFObjectHandle::newNull());
        QPDFObjectHandle dict = form.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        dict.replaceKey("/BBox", pdfRectangleArray(QRectF(QPointF(0, 0), size)));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        // The text holds bare dictionary entries, so it is wrapped in << and >> before parsing.
        resources.replaceKey("/ExtGState", drawing.graphicsStates.isEmpty()
                                               ? QPDFObjectHandle::newDictionary()
                                               : QPDFObjectHandle::parse("<< " + drawing.graphicsStates.toStdString() + ">>"));
        dict.replaceKey("/Resources", resources);
        return ImportedForm{form, QRectF(QPointF(0, 0), size)};
    } catch (const std::exception &exception) {
        return damaged(exception);
    }
}

Result<ImportedForm> importDrawing(QPDF &target, const QByteArray &drawing)
{
    QPDF source;
    source.setSuppressWarnings(true);
    // The source goes away when this returns: copies must carry their stream data.
    source.setImmediateCopyFrom(true);
    try {
        // qpdf reads from this memory without copying it; drawing outlives source, which is local.
        source.processMemoryFile("drawing", drawing.constData(), size_t(drawing.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(source).getAllPages();
        if (pages.empty())
            return Error{Error::Code::Damaged, QStringLiteral("The drawing has no page.")};
        return importDrawingPage(target, pages.front());
    } catch (const std::exception &exception) {
        return damaged(exception);
    }
}

QTransform wholePagePlacement(const QRectF &box, const PageGeometry &geometry)
{
    // Scaled to the displayed size, then turned back into the page's own space.
    const QSizeF shown = geometry.displayedMediaSize();
    // QTransform applies the leftmost factor first. With a box of 200 by 100 at (10, 20) and a
    // shown size of 400 by 300, the corner (210, 120) moves to (200, 100) and is scaled by 2 and 3
    // to (400, 300). Proportions are not kept, and the box must have an area because its sides are
    // divisors.
    return QTransform::fromTranslate(-box.left(), -box.top()) *
           QTransform::fromScale(shown.width() / box.width(), shown.height() / box.height()) *
           geometry.uprightTransform().inverted();
}

// The name is not escaped, so it must hold just characters that a PDF name may contain as they
// are.
std::string pdfName(const std::string &name)
{
    std::string result;
    result.reserve(name.size() + 1);
    result += '/';
    result += name;
    return result;
}

std::string pdfNumber(double value)
{
    // PDF has no notation for infinity or NaN.
    if (!std::isfinite(value))
        value = 0;
    // As qpdf writes a real of six decimals without trailing zeros, but without the string stream qpdf
    // makes for every number (a page laid over writes a dozen).
    char digits[400];
    // The largest double takes 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, which fits.
    const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    if (failed != std::errc())
        return QPDFObjectHandle::newReal(value, 6, true).unparse();
    std::string text(digits, end);
    // The point stops this loop, so zeros of the whole part stay: 100.000000 becomes "100." and
    // then "100", while 0.500000 becomes "0.5".
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (text.size() > 1 && text.back() == '.')
        text.pop_back();
    return text;
}

QPDFObjectHandle pdfRectangleArray(const QRectF &rect)
{
    return QPDFObjectHandle::newArray({QPDFObjectHandle::newReal(pdfNumber(rect.left())),
                                       QPDFObjectHandle::newReal(pdfNumber(rect.top())),
                                       QPDFObjectHandle::newReal(pdfNumber(rect.right())),
                                       QPDFObjectHandle::newReal(pdfNumber(rect.bottom()))});
}

// Writes the affine part; a perspective transform would lose its projection.
std::string pdfMatrix(const QTransform &m)
{
    return pdfNumber(m.m11()) + " " + pdfNumber(m.m12()) + " " + pdfNumber(m.m21()) + " " + pdfNumber(m.m22()) +
           " " + pdfNumber(m.dx()) + " " + pdfNumber(m.dy()) + " cm";
}

std::string pdfColorComponents(const QColor &color)
{
    // Converts HSV or CMYK colours once for all three components. Alpha is dropped, and the caller
    // adds the colour operator.
    const QColor rgb = color.toRgb();
    return pdfNumber(rgb.redF()) + " " + pdfNumber(rgb.greenF()) + " " + pdfNumber(rgb.blueF());
}

}  // namespace pdf::detail
