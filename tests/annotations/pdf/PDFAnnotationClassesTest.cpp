/*
 * Checks the annotation classes that draw themselves with a QPainter and hand a pdf::Annotation to
 * the PDF writer. Most tests paint on a small clear image and then look at single pixels or at the
 * painter's transform. The page geometry set on an annotation decides how it is turned, and an
 * annotation without a page is drawn unturned. The last test takes the whole path instead: the
 * stamp's drawing goes into a PDF, and poppler's rendering of that file shows whether it stands
 * upright.
 */
#include "annotations/MyCustomShape.h"
#include "annotations/pdf/PDFAnnotationClasses.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"

#include <QPainter>

#include <poppler/qt6/poppler-qt6.h>

#include <gtest/gtest.h>

using namespace annotations;

namespace {

// The media and crop boxes are the same rectangle, so a test gets the same geometry whichever box
// the drawing asks for.
pdf::PageGeometry letterPage(int rotation, QRectF box = QRectF(0, 0, 612, 792))
{
    pdf::PageGeometry page;
    page.mediaBox = page.cropBox = box;
    page.rotation = rotation;
    return page;
}

// Starts with alpha 0 everywhere, so that a pixel with another alpha must have been painted by the
// code under test.
QImage transparent(int w = 100, int h = 100)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Looks at alpha alone: white paint counts as a drawing, fully clear paint does not.
bool isEmpty(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

}  // namespace

// The transform maps the page's own coordinates to those of the page as shown. It is compared
// through mapped points rather than by matrix entries, so rounding in the turn does not matter.
TEST(PDFAnnotationClasses, ThePageTurnTakesThePageAsShownToItsOwnSpace)
{
    struct Case {
        int rotation;
        QRectF box;
        QTransform expected;
    };
    // The last translate of an expected transform applies to a point first. For the plain 90 case,
    // (0, 0) moves to (-612, 0) and then turns to (0, 612). With the box at (10, 20), its corner
    // first moves to the origin and from there to (0, 600).
    const std::vector<Case> cases = {
        {90, {0, 0, 612, 792}, QTransform().rotate(-90).translate(-612, 0)},
        {180, {0, 0, 612, 792}, QTransform().rotate(180).translate(-612, -792)},
        {270, {0, 0, 612, 792}, QTransform().rotate(90).translate(0, -792)},
        {0, {10, 20, 600, 800}, QTransform().translate(-10, -20)},
        {90, {10, 20, 600, 800}, QTransform().rotate(-90).translate(-600, 0).translate(-10, -20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotation);
        IMyAnnotation annotation(QRectF(0, 0, 10, 10), "Square");
        annotation.page = letterPage(c.rotation, c.box);
        QImage image = transparent();
        QPainter painter(&image);
        annotation.applyPageRotation(pdf::PageBox::Media, painter);
        const QTransform t = painter.worldTransform();
        // Three points that are not on one line settle an affine transform completely.
        for (const QPointF &p : {QPointF(0, 0), QPointF(100, 0), QPointF(30, 700)}) {
            EXPECT_NEAR(t.map(p).x(), c.expected.map(p).x(), 1e-9);
            EXPECT_NEAR(t.map(p).y(), c.expected.map(p).y(), 1e-9);
        }
    }
    // A page turned by 90 maps its own upper-left corner to the upper-right of the page as shown.
    IMyAnnotation annotation(QRectF(0, 0, 10, 10), "Square");
    annotation.page = letterPage(90);
    QImage image = transparent();
    QPainter painter(&image);
    annotation.applyPageRotation(pdf::PageBox::Media, painter);
    EXPECT_EQ(painter.worldTransform().inverted().map(QPointF(792, 612)), QPointF(0, 792));
    painter.end();

    // No page is set here, so there is no rotation to apply and the painter must be left as it
    // was.
    IMyAnnotation offPage(QRectF(0, 0, 10, 10), "Square");
    QImage other = transparent();
    QPainter unturned(&other);
    offPage.applyPageRotation(pdf::PageBox::Media, unturned);
    EXPECT_TRUE(unturned.worldTransform().isIdentity());
}

// The order matters: the drawing on a page comes first and must leave the width at 0, because the
// one off the page changes the annotation itself for good.
TEST(PDFAnnotationClasses, ThePlainAnnotationLeavesItsLookToTheWriter)
{
    IMyAnnotation annotation(QRectF(10, 10, 50, 50), "Square");
    annotation.values.color = QColor(Qt::red);
    annotation.values.borderWidth = 0;
    annotation.page = letterPage(0);
    QImage image = transparent();
    QPainter painter(&image);
    annotation.drawWithBox(pdf::PageBox::Media, painter);
    EXPECT_EQ(annotation.values.borderWidth, 0.0) << "on a page nothing happens";
    annotation.page.reset();
    annotation.drawWithBox(pdf::PageBox::Media, painter);
    painter.end();
    EXPECT_TRUE(isEmpty(image));
    EXPECT_EQ(annotation.values.borderWidth, 1.0) << "off a page a border of width 0 becomes 1, and stays";
    EXPECT_TRUE(annotation.appearanceDrawing().isEmpty());
    EXPECT_TRUE(annotation.pdfAnnotation().appearanceDrawing.isEmpty());
}

// The page is turned, so a transform that was not undone after drawing would show in the
// comparison.
TEST(PDFAnnotationClasses, AStampWithoutPictureDrawsNothingAndRestoresThePainter)
{
    IStampAnnotation stamp(QRectF(10, 10, 50, 50), "Stamp");
    stamp.page = letterPage(90);
    QImage image = transparent();
    QPainter painter(&image);
    // A start other than the identity tells a painter that was restored from one that was merely
    // reset.
    painter.translate(5, 5);
    const QTransform before = painter.worldTransform();
    stamp.drawWithBox(pdf::PageBox::Media, painter);
    EXPECT_EQ(painter.worldTransform(), before);
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    EXPECT_TRUE(isEmpty(image));
}

// The width 2.7 is cut to 2, and the 100 by 100 bounds are inset by 2 on each side. The left
// stroke is centred on x = 2 and covers 1 to 3, so pixel 2 is red while pixels 0 and 4 stay clear.
TEST(PDFAnnotationClasses, AShapeDrawsWithItsBorderTruncatedAndInsetByIt)
{
    // The model's frame is only 10 by 10. The stroke found at y = 50 shows that the shape is drawn
    // to the annotation's bounds and not to the frame in its archive.
    MyCustomShape model = MyCustomShape::initWithShapeType(ShapeType::kRectangle, QRectF(0, 0, 10, 10));
    IShapeAnnotation shape(QRectF(0, 0, 100, 100), "Square");
    shape.values.contents = QString::fromLatin1(model.archivedData().toBase64());
    shape.values.color = QColor(Qt::red);
    shape.values.interiorColor = QColor(Qt::transparent);
    shape.values.borderWidth = 2.7;
    ASSERT_TRUE(shape.decodedShape());
    QImage image = transparent();
    QPainter painter(&image);
    shape.drawWithBox(pdf::PageBox::Media, painter);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(0, 50)), 0) << "outside the inset frame";
    EXPECT_EQ(image.pixelColor(2, 50), QColor(Qt::red)) << "the stroke of width 2 on the frame inset by 2";
    EXPECT_EQ(qAlpha(image.pixel(4, 50)), 0);
    EXPECT_EQ(qAlpha(image.pixel(50, 50)), 0) << "a clear interior";

    // Text that does not decode to a shape and empty text both give no shape.
    shape.values.contents = "not base64 of a shape!";
    EXPECT_FALSE(shape.decodedShape());
    shape.values.contents.clear();
    EXPECT_FALSE(shape.decodedShape());
}

// Drawing has a side effect here: it moves tempBound into the bounds and clears it. The second
// drawing finds nothing pending and must keep the bounds it was given.
TEST(PDFAnnotationClasses, APendingBoundBecomesTheBoundsOnTheNextDrawing)
{
    IFreeTextAnnotation text(QRectF(0, 0, 100, 40), "FreeText");
    text.values.contents = "Hi";
    text.tempBound = QRectF(5, 5, 80, 30);
    QImage image = transparent();
    QPainter painter(&image);
    text.drawWithBox(pdf::PageBox::Media, painter);
    EXPECT_EQ(text.bounds(), QRectF(5, 5, 80, 30));
    EXPECT_TRUE(text.tempBound.isNull());
    text.drawWithBox(pdf::PageBox::Media, painter);
    EXPECT_EQ(text.bounds(), QRectF(5, 5, 80, 30));
}

TEST(PDFAnnotationClasses, DrawingsStandUprightOnATurnedPage)
{
    fixtures::FixturePage turned(QRectF(0, 0, 612, 792), 90);
    turned.markUpperLeft = false;
    pdf::Document document = pdf::Document::fromBytes(fixtures::makePdf({turned})).value();
    // In the page's own space; shown 300 wide and 100 high, from (200, 100) down from the top left.
    IStampAnnotation stamp(QRectF(100, 200, 100, 300), "Stamp");
    stamp.page = document.pageGeometry(0).value();
    stamp.drawing = [](QPainter &painter, const QRectF &frame) {
        // The upper half of the frame (y upwards).
        painter.fillRect(QRectF(frame.left(), frame.center().y(), frame.width(), frame.height() / 2), Qt::blue);
    };
    ASSERT_TRUE(document.addAnnotation(0, stamp.pdfAnnotation()).ok());
    const QByteArray bytes = document.toBytes().value();
    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
    // At 72 dpi one pixel is one point, so the pixels below are page coordinates as shown, counted
    // from the top left.
    const QImage image = poppler->page(0)->renderToImage(72, 72);
    ASSERT_EQ(image.size(), QSize(792, 612));
    EXPECT_EQ(image.pixelColor(350, 120), QColor(Qt::blue)) << "the upper half as shown";
    EXPECT_EQ(image.pixelColor(350, 180), QColor(Qt::white)) << "the lower half as shown";
    // Had the drawing turned along with the page, its upper half would show as the right half,
    // from x = 350 to 500, and this pixel near the left edge would be white.
    EXPECT_EQ(image.pixelColor(210, 120), QColor(Qt::blue)) << "the whole width as shown";
}
