/*
 * Draws each golden fixture record by two routes, through the layer's items in a scene and through
 * drawInContext, and compares the two pictures. SetUp pins the fonts that both routes resolve, so
 * text is laid out with the same metrics in each. Both routes start from a white page of the same
 * size and move the content up by the case's page offset. The canvas route runs first and may
 * change the record, and the drawing route then reads that same record.
 */
#include "GoldenFixtures.h"
#include "GoldenImage.h"
#include "LayerFixture.h"
#include "Screenshot.h"

#include "annotations/DrawInContext.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

using namespace annotations;

// Every record of the drawing goldens drawn twice, as the canvas shows it (its layer object's items in
// a scene) and as drawInContext draws it for page pictures, rendered pictures and export: the two
// agree but for antialiasing.
class CanvasMatchesDrawingTest : public LayerFixture {
public:
    void SetUp() override
    {
        LayerFixture::SetUp();
        ASSERT_TRUE(QFontDatabase::hasFamily(goldens::kTestFont)) << "scripts/bootstrap installs fonts-dejavu-core";
        QFont::insertSubstitution(QStringLiteral("Helvetica"), goldens::kTestFont);
        // The application font and the substitution table belong to the whole process. The old
        // font is kept so that TearDown can put it back, or later tests in the same program would
        // run with this one.
        m_font = QGuiApplication::font();
        QGuiApplication::setFont(QFont(goldens::kTestFont, 12));
    }
    void TearDown() override
    {
        QGuiApplication::setFont(m_font);
        QFont::removeSubstitutions(QStringLiteral("Helvetica"));
        LayerFixture::TearDown();
    }

    static QImage blankPage()
    {
        QImage image(goldens::kPictureSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }

    QImage onCanvas(const std::shared_ptr<persistence::Annotation> &record, double pageOffset)
    {
        IAnnotLayer layer(environment());
        EXPECT_TRUE(layer.attachMediaOrCoverView(record, false, 2));
        // Added from back to front: items of equal depth paint in the order they were added, so
        // the view ends up over the layer and the layer over the back layer. A record without one
        // of the three gives null, which is skipped.
        for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(layer.backlayer()),
                                    static_cast<QGraphicsItem *>(layer.layer()),
                                    static_cast<QGraphicsItem *>(layer.view())})
            if (item)
                scene.addItem(item);
        QImage image = blankPage();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF page(QPointF(0, 0), QSizeF(goldens::kPictureSize));
        // Source and target have the same size, so nothing is scaled. With a page offset of 100
        // the strip of the scene starting at y = 100 lands on the top row of the picture.
        scene.render(&painter, page, page.translated(0, pageOffset));
        painter.end();
        return image;
    }

    static QImage drawn(const persistence::Annotation &record, double pageOffset)
    {
        QImage image = blankPage();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(QFont(goldens::kTestFont, 12));
        // The counterpart of the shifted source rectangle in onCanvas: with an offset of 100,
        // content at y = 100 is drawn on row 0.
        painter.translate(0, -pageOffset);
        drawInContext(record, painter, DrawOptions{});
        painter.end();
        return image;
    }

private:
    QFont m_font;
};

TEST_F(CanvasMatchesDrawingTest, EveryGoldenFixtureLooksTheSameOnTheCanvas)
{
    for (const goldens::GoldenCase &c : goldens::goldenCases()) {
        auto record = annotation(c.type, c.bounds);
        c.fill(*record);
        // The canvas is drawn first: setting up a text box fits the record's height to its text.
        const QImage canvas = onCanvas(record, c.pageOffset);
        const QImage drawing = drawn(*record, c.pageOffset);
        testsupport::saveImage(canvas, QStringLiteral("annotation-canvas-") + c.name);
        EXPECT_TRUE(goldens::matchesPicture(canvas, drawing, QStringLiteral("canvas-") + c.name, {64, 0.004}))
            << c.name.toStdString();
    }
}
