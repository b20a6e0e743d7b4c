#include "ImportFixture.h"
#include "Screenshot.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/DrawInContext.h"

#include <QPainter>

#include <poppler/qt6/poppler-qt6.h>

#include <gtest/gtest.h>

using namespace annotations;

namespace {

// Both drawings are made at four pixels per page unit, so that a unit's worth of error shows.
constexpr int kPixelsPerUnit = 4;
const QSizeF kPage(200, 100);

// A page with one text field showing "HHH" whose own appearance draws it in Helvetica at `size`, the size
// its /DA names.
QByteArray fieldPage(int size)
{
    fixtures::AnnotatedPdf pdf({QRectF(QPointF(0, 0), kPage)});
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    const std::string points = std::to_string(size);
    QPDFObjectHandle appearance =
        pdf.form("/Tx BMC q BT /Helvetica " + points + " Tf 0 g 2 10 Td (HHH) Tj ET Q EMC\n", QRectF(0, 0, 160, 40));
    appearance.getDict().replaceKey("/Resources", fixtures::AnnotatedPdf::object("<< /Font << /Helvetica " + font +
                                                                                 " >> >>"));
    QPDFObjectHandle field = pdf.annotate(0, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (HHH) "
                                             "/Rect [20 30 180 70] /DA (/Helvetica " +
                                                 points + " Tf 0 g) >>");
    fixtures::AnnotatedPdf::setNormalAppearance(field, appearance);
    pdf.addField(field);
    pdf.acroForm().replaceKey("/DR", fixtures::AnnotatedPdf::object("<< /Font << /Helvetica " + font + " >> >>"));
    return pdf.bytes();
}

// The height of the dark pixels' bounds, in pixels.
int inkHeight(const QImage &image)
{
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < 0 ? 0 : bottom + 1 - top;
}

}  // namespace

// A field's value is drawn at its /DA size in page units: its capitals are as high as in the file's own
// appearance drawn by poppler at the same scale.
TEST_F(ImportFixture, FieldTextIsAsHighAsInTheFilesOwnAppearance)
{
    for (const int size : {12, 18}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = fieldPage(size);

        std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
        ASSERT_TRUE(poppler);
        poppler->setRenderHint(Poppler::Document::Antialiasing);
        poppler->setRenderHint(Poppler::Document::TextAntialiasing);
        const QImage theirs = poppler->page(0)->renderToImage(72.0 * kPixelsPerUnit, 72.0 * kPixelsPerUnit);
        ASSERT_FALSE(theirs.isNull());
        // The field's rectangle, away from the page contents' one-unit mark in the corner.
        const QRect field(20 * kPixelsPerUnit, 30 * kPixelsPerUnit, 160 * kPixelsPerUnit, 40 * kPixelsPerUnit);

        pdf::Document document = open(bytes);
        const PageImport imported = importPage(document);
        ASSERT_EQ(imported.records.size(), 1u);
        const auto &record = *imported.records.front();
        ASSERT_EQ(annotationKind(record), AnnotationKind::Widget);
        EXPECT_EQ(record.fontSize(), float(size));
        QImage ours(QSize(int(kPage.width()), int(kPage.height())) * kPixelsPerUnit, QImage::Format_RGB32);
        ours.fill(Qt::white);
        QPainter painter(&ours);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kPixelsPerUnit, kPixelsPerUnit);
        drawInContext(record, painter, {});
        painter.end();
        testsupport::saveImage(ours, QStringLiteral("field-text-%1-ours").arg(size));
        testsupport::saveImage(theirs, QStringLiteral("field-text-%1-poppler").arg(size));

        const int theirHeight = inkHeight(theirs.copy(field));
        ASSERT_GT(theirHeight, 0);
        EXPECT_NEAR(inkHeight(ours.copy(field)), theirHeight, 1) << "capitals' height in pixels";
    }
}
