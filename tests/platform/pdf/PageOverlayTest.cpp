/*
 * Lays drawings over the pages of small PDFs built in memory, writes each document out, and judges
 * the written bytes rather than the live object. The bytes are checked in two ways: rendered to a
 * small picture whose colours are probed, and read back with QPDF to look at streams and
 * resources. Probe points are fractions of the page as shown, measured from its upper left, so a
 * turned page needs no other coordinates for the drawing. The last test stands apart and compares
 * the number writer with the text QPDF gives for the same values.
 */
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/FormXObject_p.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/VectorDrawing.h"

#include <QPainter>

#include "DrawingFixtures.h"
#include "PdfChecks.h"
#include "DocumentHelpers.h"
#include "PdfFixtures.h"
#include "PixelProbe.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

using fixtures::FixturePage;
using fixtures::Ink;
using fixtures::inkAt;
using fixtures::makePdf;

using fixtures::openDocument;
using fixtures::renderQuarter;

namespace {

// A blue square near the lower-left corner of the page as shown.
QByteArray cornerDrawing(const QSizeF &shown)
{
    // The painter's y runs downwards, so 0.85 to 0.95 of the height is near the bottom edge. The
    // square's centre is at (0.1, 0.9), the point the tests probe for blue; moving the square
    // means moving those probes.
    return fixtures::drawingPdf(shown.toSize(), [&](QPainter &painter) {
        painter.fillRect(QRectF(0.05 * shown.width(), 0.85 * shown.height(), 0.1 * shown.width(),
                                0.1 * shown.height()),
                         Qt::blue);
    });
}

}  // namespace

TEST(PageOverlay, TheDrawingLandsOnThePageAsShownOverItsContent)
{
    struct Case {
        int rotation;
        QPointF red;  // where the page's own red quarter is shown
    };
    // A clockwise quarter turn takes a shown point (x, y) to (1 - y, x). Red at (0.25, 0.25)
    // therefore goes to (0.75, 0.25) at 90, then (0.75, 0.75) at 180 and (0.25, 0.75) at 270.
    const std::vector<Case> cases = {
        {0, {0.25, 0.25}}, {90, {0.75, 0.25}}, {180, {0.75, 0.75}}, {270, {0.25, 0.75}}};
    std::vector<FixturePage> pages;
    for (const Case &c : cases)
        pages.push_back(FixturePage(QRectF(0, 0, 400, 600), c.rotation));
    // This is the page turned by 270, so offset and rotation are tested together. Its page y runs
    // along the shown width, and a drawing placed without regard to the origin would be 70 points
    // off sideways. The square is only 60 points wide there, so the blue probe would miss it.
    pages.back().mediaBox = QRectF(-30, 70, 400, 600);  // a media box away from the origin
    pdf::Document document = openDocument(makePdf(pages));
    for (int i = 0; i < document.pageCount(); ++i) {
        // The drawing is made in the size the reader sees: a 400 by 600 page turned by 90 or 270
        // is shown as 600 by 400.
        const QSizeF shown = document.pageGeometry(i).value().displayedMediaSize();
        ASSERT_TRUE(document.overlayPage(i, cornerDrawing(shown)).ok()) << i;
    }
    const QByteArray bytes = document.toBytes().value();
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
    EXPECT_TRUE(check.clean()) << check.output;

    for (int i = 0; i < int(cases.size()); ++i) {
        SCOPED_TRACE(cases[size_t(i)].rotation);
        const QImage image = renderQuarter(bytes, i);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(inkAt(image, 0.1, 0.9), Ink::Blue);
        EXPECT_EQ(inkAt(image, cases[size_t(i)].red.x(), cases[size_t(i)].red.y()), Ink::Red);
        // The point opposite the red one through the page's centre must stay white. That catches
        // red content turned the wrong way, and also a drawing that brings an opaque background
        // with it.
        EXPECT_EQ(inkAt(image, 1 - cases[size_t(i)].red.x(), 1 - cases[size_t(i)].red.y()), Ink::White);
    }
}

TEST(PageOverlay, TheDrawingIsAFormOfVectorsNotAPicture)
{
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    ASSERT_TRUE(document.overlayPage(0, cornerDrawing(QSizeF(612, 792))).ok());
    const QByteArray bytes = document.toBytes().value();
    QPDF pdf;
    // QPDF reads from this buffer without taking a copy, so the bytes must outlive the QPDF
    // object. Declaring them first ensures that, as locals are destroyed in reverse order.
    pdf.processMemoryFile("overlaid", bytes.constData(), size_t(bytes.size()));
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
    std::map<std::string, QPDFObjectHandle> xobjects = page.getFormXObjects();
    ASSERT_EQ(xobjects.size(), 1u);
    QPDFObjectHandle form = xobjects.begin()->second;
    // The comparison is of PDF text, so it also requires whole numbers to be written without
    // decimals.
    EXPECT_EQ(form.getDict().getKey("/BBox").unparse(), "[ 0 0 612 792 ]");
    // A drawing flattened to pixels and placed on the page would be listed here as an image in the
    // page's resources.
    EXPECT_TRUE(page.getImages().empty());
}

TEST(PageOverlay, ADrawingThatIsNotAPdfChangesNothing)
{
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    // One input has no bytes at all, the other a valid header with nothing readable behind it;
    // both must give the same error code.
    for (const QByteArray &drawing : {QByteArray(), QByteArray("%PDF-1.7\nrubbish")}) {
        pdf::Result<void> overlaid = document.overlayPage(0, drawing);
        ASSERT_FALSE(overlaid.ok());
        EXPECT_EQ(overlaid.error().code, pdf::Error::Code::Damaged);
    }
    // Page indexes start at 0, so 1 is just past the end of this one-page document. The drawing
    // itself is good, which leaves the index as the only reason to refuse.
    EXPECT_EQ(document.overlayPage(1, cornerDrawing(QSizeF(612, 792))).error().code,
              pdf::Error::Code::PageOutOfRange);
    // Rendered after all three refusals: the spot where the square would have landed must still be
    // blank.
    const QImage image = renderQuarter(document.toBytes().value(), 0);
    EXPECT_EQ(inkAt(image, 0.1, 0.9), Ink::White);
}

TEST(PageOverlay, AVectorDrawingLaidInDirectlyLandsAsItsPdfDoes)
{
    // Compressed or not, its paths written as drawn or left for the packing, with a graphics state of
    // its own (half opacity), on a turned page too. The parts are dropped before the document is
    // written: what the document laid in must not lean on them.
    const struct {
        const char *name;
        pdf::VectorDrawing::PathNumbers numbers;
        bool packed;
    } cases[] = {
        {"written as drawn", pdf::VectorDrawing::PathNumbers::Now, false},
        {"written as drawn, packed", pdf::VectorDrawing::PathNumbers::Now, true},
        {"paths left unwritten", pdf::VectorDrawing::PathNumbers::Later, false},
        {"paths written by the packing", pdf::VectorDrawing::PathNumbers::Later, true},
    };
    for (const int rotation : {0, 90}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "rotation " << rotation << ", " << c.name);
            // Three equal documents take the same drawing by different routes: its parts directly,
            // a PDF made from those parts, and the parts with a geometry supplied by the caller.
            // The PDF route gives the picture the other two are measured against.
            pdf::Document direct = openDocument(makePdf({FixturePage(QRectF(0, 0, 400, 600), rotation)}));
            pdf::Document throughPdf = openDocument(makePdf({FixturePage(QRectF(0, 0, 400, 600), rotation)}));
            // Its geometry read beforehand, as an export reads every page's once.
            pdf::Document placed = openDocument(makePdf({FixturePage(QRectF(0, 0, 400, 600), rotation)}));
            const QSizeF shown = direct.pageGeometry(0).value().displayedMediaSize();
            pdf::VectorDrawing drawing(shown);
            drawing.setPathNumbers(c.numbers);
            {
                // The inner scope ends the painter before the parts are taken, since a QPainter
                // finishes its painting in its destructor.
                QPainter painter(&drawing);
                painter.fillRect(QRectF(0.05 * shown.width(), 0.85 * shown.height(), 0.1 * shown.width(),
                                        0.1 * shown.height()),
                                 Qt::blue);
                // Set only after the blue square, which has to stay fully opaque to be recognised
                // as blue. The half-transparent black bar has no probe of its own; the comparison
                // of whole pictures covers it.
                painter.setOpacity(0.5);
                painter.fillRect(QRectF(0.8 * shown.width(), 0.05 * shown.height(), 0.15 * shown.width(),
                                        0.1 * shown.height()),
                                 Qt::black);
            }
            std::optional<pdf::VectorDrawingParts> parts = drawing.takeParts();
            ASSERT_TRUE(parts);
            if (c.packed) {
                // Compression changes the parts in place, so the packed cases use the packed data
                // on all three routes.
                ASSERT_TRUE(parts->compress());
            }
            ASSERT_TRUE(direct.overlayPage(0, *parts).ok());
            ASSERT_TRUE(throughPdf.overlayPage(0, parts->pdf()).ok());
            // The same parts are laid in a second time here, so laying them into one document must
            // not use them up.
            ASSERT_TRUE(placed.overlayPage(0, *parts, pdf::NoteLayout::of(placed).geometry(0)).ok());
            // A geometry handed in by the caller does not replace the check of the page index.
            EXPECT_EQ(placed.overlayPage(1, *parts, placed.pageGeometry(0).value()).error().code,
                      pdf::Error::Code::PageOutOfRange);
            parts.reset();
            const QByteArray bytes = direct.toBytes().value();
            const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
            EXPECT_TRUE(check.clean()) << check.output;
            const QImage image = renderQuarter(bytes, 0), expected = renderQuarter(throughPdf.toBytes().value(), 0);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(inkAt(image, 0.1, 0.9), Ink::Blue);
            // Pixel for pixel equality is a fair demand because both pictures come from the same
            // renderer at the same scale.
            EXPECT_EQ(image, expected);
            EXPECT_EQ(renderQuarter(placed.toBytes().value(), 0), expected);
        }
    }
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    pdf::VectorDrawingParts empty;
    EXPECT_EQ(document.overlayPage(0, empty).error().code, pdf::Error::Code::InvalidArgument) << "no page size";
}

TEST(PageOverlay, PagesLaidOverShareTheStreamsAroundTheirContentAndEachShowsItsOwnDrawing)
{
    // Three upright pages and a turned one; the second page is laid over twice.
    pdf::Document document =
        openDocument(makePdf({FixturePage(), FixturePage(), FixturePage(), FixturePage(QRectF(0, 0, 612, 792), 90)}));
    // Here x is the square's left edge as a fraction of the width, so its centre lies at x + 0.05.
    // Pages 0 to 3 get centres at 0.1, 0.3, 0.5 and 0.7, and the extra drawing on the second page
    // gets 0.9.
    const auto squareAt = [](double x, const QSizeF &shown) {
        return fixtures::drawingPdf(shown.toSize(), [&](QPainter &painter) {
            painter.fillRect(QRectF(x * shown.width(), 0.85 * shown.height(), 0.1 * shown.width(), 0.1 * shown.height()),
                             Qt::blue);
        });
    };
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(document.overlayPage(i, squareAt(0.05 + 0.2 * i, document.pageGeometry(i).value().displayedMediaSize())).ok());
    ASSERT_TRUE(document.overlayPage(1, squareAt(0.85, QSizeF(612, 792))).ok());
    const QByteArray bytes = document.toBytes().value();
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
    EXPECT_TRUE(check.clean()) << check.output;

    QPDF pdf;
    pdf.processMemoryFile("overlaid", bytes.constData(), size_t(bytes.size()));
    // Object numbers tell whether two pages refer to one stream or to equal copies of it, which
    // comparing the contents could not.
    std::vector<std::vector<QPDFObjGen>> contents;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        contents.emplace_back();
        for (QPDFObjectHandle &stream : page.getPageContents())
            contents.back().push_back(stream.getObjGen());
    }
    ASSERT_EQ(contents[0].size(), 3u) << "opening, the page's own, closing with the drawing";
    // Each overlay adds two streams around what is already there: 1 + 2 + 2 = 5.
    ASSERT_EQ(contents[1].size(), 5u);
    EXPECT_EQ(contents[0].front(), contents[2].front()) << "one opening stream";
    // The drawings differ although this stream is shared, so the name it draws must lead to a
    // different form through each page's own resources.
    EXPECT_EQ(contents[0].back(), contents[2].back()) << "one closing stream for pages placed alike";
    EXPECT_NE(contents[0].back(), contents[3].back()) << "the turned page's drawing is placed by its own";

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QImage image = renderQuarter(bytes, i);
        // All four places are probed on each page, so a shared stream that drew another page's
        // form would show up. Page 2, for example, may be blue at x = 0.5 only.
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(inkAt(image, 0.1 + 0.2 * j, 0.9), i == j ? Ink::Blue : Ink::White) << "square " << j;
        EXPECT_EQ(inkAt(image, 0.9, 0.9), i == 1 ? Ink::Blue : Ink::White) << "the second drawing, on page 2 alone";
        // The last page is turned by 90, which moves its red quarter to the right.
        EXPECT_EQ(inkAt(image, i == 3 ? 0.75 : 0.25, 0.25), Ink::Red) << "the page's own content";
    }
}

TEST(ContentNumbers, AreWrittenAsQpdfWritesItsReals)
{
    // At most six decimals, trailing zeros and a bare point dropped, never an exponent; what is not a
    // number is 0.
    const double values[] = {0.0,      -0.0,       1.0,        -1.0,     0.5,         -0.125,    595.276,
                             841.8898, 1e-7,       -4e-7,      5e-7,     0.0000015,   123456.5,  1e12,
                             -3.4e15,  1.0 / 3.0,  2.0 / 3.0,  1.999999, 1.9999995,   0.1 + 0.2, 72.000001};
    for (const double value : values) {
        SCOPED_TRACE(value);
        // QPDF is asked for six decimals with trailing zeros trimmed, and its own text is the
        // expectation. Values such as 5e-7 and 1.9999995 sit at the edge of rounding in the last
        // decimal kept, where two writers could easily differ.
        EXPECT_EQ(pdf::detail::pdfNumber(value), QPDFObjectHandle::newReal(value, 6, true).unparse());
    }
    for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(pdf::detail::pdfNumber(value), "0");
    // A PDF rectangle lists two corners, not a corner and a size. This one is 622.5 wide, yet its
    // third number must be -10.5 + 622.5 = 612.
    EXPECT_EQ(pdf::detail::pdfRectangleArray(QRectF(QPointF(-10.5, 0), QPointF(612, 792.25))).unparse(),
              QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(-10.5, 0, 612, 792.25)).unparse());
}
