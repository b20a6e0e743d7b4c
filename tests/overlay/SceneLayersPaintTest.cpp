// A page of strokes layered at once paints every stroke's outline, whichever thread made it: the
// outlines go to the workers once the layers are made, and the paint takes each one as far as it got,
// making those the workers had not reached itself.

#include "OverlayStoreFixture.h"
#include "annotations/DrawInContext.h"
#include "ink/StrokeOutline.h"
#include "overlay/HostLayers.h"
#include "overlay/SceneLayers.h"
#include "support/InkBounds.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

using namespace overlay;
using testsupport::inkedPixels;

namespace {

constexpr QSize kPage(400, 600);

QImage blank()
{
    QImage image(kPage, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

}  // namespace

class SceneLayersPaintTest : public OverlayStoreFixture {
public:
    std::shared_ptr<persistence::Annotation> penStroke(const QRectF &rect)
    {
        QList<ink::LinePoint> points;
        for (int i = 0; i <= 30; ++i) {
            ink::LinePoint p;
            // In the record's own coordinates, from the top left of its rectangle.
            p.x = p.avx = i * rect.width() / 30;
            p.y = p.avy = rect.height() / 2 + rect.height() / 3 * std::sin(i / 4.0);
            p.size = p.avsize = 3;
            points.append(p);
        }
        auto a = annotation(annotations::kinds::BeautyInk, rect);
        a->setDrawpaths(values::dataFromFloatArray(ink::outlineListFromPoints(points)));
        a->setColor(values::stringFromColor(QColor(30, 60, 200)));
        a->setDrawbrushname(QStringLiteral("Pen"));
        return a;
    }
};

TEST_F(SceneLayersPaintTest, APageOfStrokesLayeredAtOncePaintsEveryOutline)
{
    QGraphicsScene scene;
    HostLayers hosts(scene);
    annotations::LayerEnvironment environment;
    environment.editor = editor.get();
    environment.mainContext = main().get();
    SceneLayers layers(hosts, environment);

    // More strokes than the workers take at once, in rows of separate boxes.
    QList<annotations::Moveable> records;
    QList<QRect> boxes;
    for (int i = 0; i < 30; ++i) {
        const QRectF rect(20 + (i % 3) * 125, 20 + (i / 3) * 56, 110, 40);
        records.append(penStroke(rect));
        boxes.append(rect.adjusted(-6, -6, 6, 6).toAlignedRect());
    }
    layers.reconcile(records);
    ASSERT_EQ(layers.size(), 30);

    QImage onCanvas = blank();
    {
        QPainter painter(&onCanvas);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF page(QPointF(0, 0), QSizeF(kPage));
        scene.render(&painter, page, page);
    }
    QImage drawn = blank();
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto &record : records)
            annotations::drawInContext(*std::dynamic_pointer_cast<persistence::Annotation>(record), painter,
                                       annotations::DrawOptions{});
    }
    for (int i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const int expected = inkedPixels(drawn, boxes[i]);
        ASSERT_GT(expected, 100);
        // The two differ only by antialiasing at the edges.
        EXPECT_NEAR(inkedPixels(onCanvas, boxes[i]), expected, expected / 10);
    }
}
