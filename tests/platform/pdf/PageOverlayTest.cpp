#include "platform/pdf/Document.h"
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
    const std::vector<Case> cases = {
        {0, {0.25, 0.25}}, {90, {0.75, 0.25}}, {180, {0.75, 0.75}}, {270, {0.25, 0.75}}};
    std::vector<FixturePage> pages;
    for (const Case &c : cases)
        pages.push_back(FixturePage(QRectF(0, 0, 400, 600), c.rotation));
    pages.back().mediaBox = QRectF(-30, 70, 400, 600);  // a media box away from the origin
    pdf::Document document = openDocument(makePdf(pages));
    for (int i = 0; i < document.pageCount(); ++i) {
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
        EXPECT_EQ(inkAt(image, 1 - cases[size_t(i)].red.x(), 1 - cases[size_t(i)].red.y()), Ink::White);
    }
}

TEST(PageOverlay, TheDrawingIsAFormOfVectorsNotAPicture)
{
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    ASSERT_TRUE(document.overlayPage(0, cornerDrawing(QSizeF(612, 792))).ok());
    const QByteArray bytes = document.toBytes().value();
    QPDF pdf;
    pdf.processMemoryFile("overlaid", bytes.constData(), size_t(bytes.size()));
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
    std::map<std::string, QPDFObjectHandle> xobjects = page.getFormXObjects();
    ASSERT_EQ(xobjects.size(), 1u);
    QPDFObjectHandle form = xobjects.begin()->second;
    EXPECT_EQ(form.getDict().getKey("/BBox").unparse(), "[ 0 0 612 792 ]");
    EXPECT_TRUE(page.getImages().empty());
}

TEST(PageOverlay, ADrawingThatIsNotAPdfChangesNothing)
{
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    for (const QByteArray &drawing : {QByteArray(), QByteArray("%PDF-1.7\nrubbish")}) {
        pdf::Result<void> overlaid = document.overlayPage(0, drawing);
        ASSERT_FALSE(overlaid.ok());
        EXPECT_EQ(overlaid.error().code, pdf::Error::Code::Damaged);
    }
    EXPECT_EQ(document.overlayPage(1, cornerDrawing(QSizeF(612, 792))).error().code,
              pdf::Error::Code::PageOutOfRange);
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
            pdf::Document direct = openDocument(makePdf({FixturePage(QRectF(0, 0, 400, 600), rotation)}));
            pdf::Document throughPdf = openDocument(makePdf({FixturePage(QRectF(0, 0, 400, 600), rotation)}));
            const QSizeF shown = direct.pageGeometry(0).value().displayedMediaSize();
            pdf::VectorDrawing drawing(shown);
            drawing.setPathNumbers(c.numbers);
            {
                QPainter painter(&drawing);
                painter.fillRect(QRectF(0.05 * shown.width(), 0.85 * shown.height(), 0.1 * shown.width(),
                                        0.1 * shown.height()),
                                 Qt::blue);
                painter.setOpacity(0.5);
                painter.fillRect(QRectF(0.8 * shown.width(), 0.05 * shown.height(), 0.15 * shown.width(),
                                        0.1 * shown.height()),
                                 Qt::black);
            }
            std::optional<pdf::VectorDrawingParts> parts = drawing.takeParts();
            ASSERT_TRUE(parts);
            if (c.packed) {
                ASSERT_TRUE(parts->compress());
            }
            ASSERT_TRUE(direct.overlayPage(0, *parts).ok());
            ASSERT_TRUE(throughPdf.overlayPage(0, parts->pdf()).ok());
            parts.reset();
            const QByteArray bytes = direct.toBytes().value();
            const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
            EXPECT_TRUE(check.clean()) << check.output;
            const QImage image = renderQuarter(bytes, 0), expected = renderQuarter(throughPdf.toBytes().value(), 0);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(inkAt(image, 0.1, 0.9), Ink::Blue);
            EXPECT_EQ(image, expected);
        }
    }
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    pdf::VectorDrawingParts empty;
    EXPECT_EQ(document.overlayPage(0, empty).error().code, pdf::Error::Code::InvalidArgument) << "no page size";
}
