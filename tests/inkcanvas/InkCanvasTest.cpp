/*
 * Checks the live ink item by the pixels it paints, and the drawing views by feeding them touches
 * and reading their state. A stroke runs from touchBeganEvent through touchMovedEvent to
 * touchEndEvent: the view collects samples and adds pieces to its LiveStrokeItem, whose settled
 * segments go into tiles while a replaceable tail shows the newest part. Connectors go their own
 * way, from a start point to a snapped target on the outline of one of two boxes. The last tests
 * cover pen state kept in shared objects, which outlives a single test.
 */
#include "inkcanvas/BeautifulDrawingView.h"
#include "inkcanvas/ConnectorDemo.h"
#include "inkcanvas/LiveStrokeItem.h"
#include "inkcanvas/PenState.h"
#include "inkcanvas/PracticeViews.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace inkcanvas;

namespace {

CanvasTouch at(double x, double y)
{
    CanvasTouch c;
    c.location = QPointF(x, y);
    c.previousLocation = QPointF(x - 1, y);
    return c;
}

// Paints the item without a scene on white, so black ink shows as grey levels in the red channel:
// 255 is bare and 0 fully covered. The scale is in pixels per point, and the size counts pixels.
QImage render(const LiveStrokeItem &item, const QSize &size, double scale = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    item.paintInto(painter, QRectF());
    return image;
}

// Notes how many samples the view still holds at the moment it reports the end of a stroke. It
// keeps a reference, so the view has to outlive it.
class Recorder : public BeautifulDrawingViewDelegate {
public:
    explicit Recorder(BeautifulDrawingView &view) : m_view(view) {}
    void drawingViewDidEndStroke() override { seen = int(m_view.points().size()); }
    // Stays at −1 until the call comes, which tells a missing call from one that finds no samples.
    int seen = -1;

private:
    BeautifulDrawingView &m_view;
};

}  // namespace

TEST(LiveStrokeItem, OverlappingPiecesShowOneOpacity)
{
    LiveStrokeItem item(Qt::black, 0.5, 1);
    // A stroke folding back over itself: every covered pixel has the same grey.
    item.addSegment(QPointF(10, 20), 10, QPointF(90, 20), 10);
    item.addSegment(QPointF(90, 20), 10, QPointF(20, 22), 10);
    item.setTail({{QPointF(20, 22), 10, QPointF(50, 21), 10}});
    const QImage image = render(item, QSize(100, 40));
    // The tail and both segments cover this pixel. Half opacity applied once gives 255 · 0.5,
    // about 128, while applying it for two pieces would give about 64.
    const int grey = qRed(image.pixel(50, 20));
    EXPECT_NEAR(grey, 128, 3);
    EXPECT_EQ(qRed(image.pixel(30, 20)), grey);
    EXPECT_EQ(qRed(image.pixel(85, 20)), grey);
    // The lowest ink ends near y = 27, so this pixel stays white.
    EXPECT_EQ(qRed(image.pixel(50, 35)), 255);
}

TEST(LiveStrokeItem, TheTailShowsAndFinishingKeepsIt)
{
    LiveStrokeItem item(Qt::black, 1, 2);
    item.setTail({{QPointF(10, 10), 6, QPointF(40, 10), 6}});
    EXPECT_EQ(qRed(render(item, QSize(60, 20)).pixel(25, 10)), 0);
    // Finishing moves the tail into the tiles, so the pixel must stay black although the tail as
    // such is gone.
    item.finish();
    EXPECT_EQ(qRed(render(item, QSize(60, 20)).pixel(25, 10)), 0);
    EXPECT_GE(item.tileCount(), 1);
}

TEST(LiveStrokeItem, AnOpaqueTailOverItsInkLooksAsOnceFinished)
{
    for (const double opacity : {1.0, 0.6}) {
        LiveStrokeItem item(QColor(20, 40, 200), opacity, 2);
        item.addSegment(QPointF(10, 20), 8, QPointF(60, 24), 8);
        item.addSegment(QPointF(60, 24), 8, QPointF(30, 30), 9);
        // The tail crosses ink that is already settled, where blending it separately would darken
        // the overlap at opacity 0.6.
        item.setTail({{QPointF(30, 30), 9, QPointF(15, 22), 7}, {QPointF(15, 22), 7, QPointF(70, 18), 7}});
        // At the buffer's resolution, where the tail and the tiles are drawn alike.
        const QImage live = render(item, QSize(180, 100), 2);
        item.finish();
        const QImage finished = render(item, QSize(180, 100), 2);
        int differing = 0, inked = 0;
        for (int y = 0; y < live.height(); ++y)
            for (int x = 0; x < live.width(); ++x) {
                // Counting inked pixels guards against two blank images passing as equal.
                inked += finished.pixel(x, y) != qRgb(255, 255, 255);
                const QColor a = live.pixelColor(x, y), b = finished.pixelColor(x, y);
                // Compares the summed change of red and blue with 64, so small rounding
                // differences in blending are not counted.
                differing += std::abs(a.red() - b.red()) + std::abs(a.blue() - b.blue()) > 64;
            }
        EXPECT_GT(inked, 300) << opacity;
        EXPECT_LE(differing, inked / 50) << "at most edge pixels differ, opacity " << opacity;
    }
}

TEST(LiveStrokeItem, APieceCoversARoundCappedSegment)
{
    // Widths are diameters. In the last row the circle of radius 15 reaches beyond the far side of
    // the small one, 2 + 3 = 5 from its centre, so the expected shape is the large circle alone.
    const struct {
        const char *why;
        QPointF from, to;
        double fromWidth, toWidth, scale;
    } rows[] = {
        {"a thin pen piece", {10, 10}, {14, 11}, 4, 4, 2},
        {"a long wide piece", {10, 20}, {70, 40}, 16, 16, 1},
        {"a dot", {30, 30}, {30, 30}, 12, 12, 2},
        {"widening", {10, 30}, {60, 20}, 4, 14, 2},
        {"one end's circle holds the other", {30, 30}, {32, 30}, 30, 6, 1},
    };
    for (const auto &row : rows) {
        LiveStrokeItem item(Qt::black, 1, row.scale);
        item.addSegment(row.from, row.fromWidth, row.to, row.toWidth);
        // Both at the buffer's resolution.
        const QSize size = (QSizeF(90, 70) * row.scale).toSize();
        const QImage drawn = render(item, size, row.scale);
        // The same shape drawn the plain way, a circle round each end and the band between them, eight
        // times finer without smoothing, then averaged down: exact coverage to within 1/64 of a pixel.
        constexpr int kFine = 8;
        QImage fine(size * kFine, QImage::Format_ARGB32_Premultiplied);
        fine.fill(Qt::white);
        QPainter painter(&fine);
        painter.scale(row.scale * kFine, row.scale * kFine);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const double r0 = row.fromWidth / 2, r1 = row.toWidth / 2;
        painter.drawEllipse(row.from, r0, r0);
        painter.drawEllipse(row.to, r1, r1);
        const QPointF d = row.to - row.from;
        // A dot has no direction, so the band is left out, and the division by zero with it. The
        // two equal circles already give the shape.
        if (const double length = std::hypot(d.x(), d.y()); length > 0) {
            // The unit normal carries each end's own radius, so the band narrows or widens from
            // one width to the other.
            const QPointF n(-d.y() / length, d.x() / length);
            const QPointF band[] = {row.from + n * r0, row.to + n * r1, row.to - n * r1, row.from - n * r0};
            painter.drawPolygon(band, 4);
        }
        // Painting has to end before the pixels are read below.
        painter.end();
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                int sum = 0;
                for (int j = 0; j < kFine; ++j)
                    for (int i = 0; i < kFine; ++i)
                        sum += qRed(fine.pixel(x * kFine + i, y * kFine + j));
                // Each fine pixel is either black or white, so the mean over 64 of them is the
                // share of the pixel left bare, in steps of about four grey levels.
                const int grey = sum / (kFine * kFine);
                expected.setPixel(x, y, qRgb(grey, grey, grey));
            }
        int inked = 0, differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                inked += qRed(expected.pixel(x, y)) < 128;
                // A difference of 40 is about a sixth of full coverage, more than ordinary
                // smoothing of an edge should cause.
                differing += std::abs(qRed(drawn.pixel(x, y)) - qRed(expected.pixel(x, y))) > 40;
            }
        EXPECT_GT(inked, 0) << row.why;
        // The fixed 2 leaves the small shapes some room, where a fiftieth of the inked pixels
        // rounds down to almost nothing.
        EXPECT_LE(differing, 2 + inked / 50) << row.why;
        EXPECT_EQ(qRed(drawn.pixel((row.to * row.scale).toPoint())), 0) << row.why;
    }
}

TEST(LiveStrokeItem, TilesFollowTheStrokeNotItsLength)
{
    LiveStrokeItem item(Qt::black, 1, 1);
    // The stroke runs over the same 200 points ten times. At one pixel a point it stays inside one
    // 256 pixel tile, so storage depends on the area covered, not on the number of pieces.
    for (int i = 0; i < 2000; ++i)
        item.addSegment(QPointF(10 + (i % 200), 10), 4, QPointF(11 + (i % 200), 10), 4);
    EXPECT_EQ(item.tileCount(), 1);
    // The ink starts at 10 − 2 = 8, and the margin allows for a pixel of smoothing at the edge.
    EXPECT_NEAR(item.strokeBounds().left(), 8, 1.1);
}

TEST(LiveStrokeItem, ItsShapeChangesOnlyWhenTheStrokeEntersANewTile)
{
    // A changed shape repaints the whole item: a stroke written rightwards over 300 points must not
    // change it at every sample, only when it reaches the second tile (256 pixels at one pixel a point).
    QGraphicsScene scene;
    auto *item = new LiveStrokeItem(Qt::black, 1, 1);
    // The scene takes ownership of the item and deletes it.
    scene.addItem(item);
    QList<QRectF> shapes;
    for (int i = 0; i < 300; ++i) {
        item->addSegment(QPointF(20 + i, 40), 4, QPointF(21 + i, 40), 4);
        item->setTail({{QPointF(21 + i, 40), 4, QPointF(22 + i, 40), 4}});
        // Only changes are recorded, so the list shows how often the shape changed, not how many
        // samples came.
        if (shapes.isEmpty() || shapes.last() != item->boundingRect())
            shapes.append(item->boundingRect());
    }
    EXPECT_EQ(shapes, (QList<QRectF>{QRectF(0, 0, 256, 256), QRectF(0, 0, 512, 256)}));
    // The last tail ends at x = 22 + 299 = 321, and half the width of 4 brings its edge to 323.
    EXPECT_NEAR(item->strokeBounds().right(), 323, 1.1) << "the covered area itself stays exact";
    // Without this flag Qt hands the paint method the whole bounding rectangle as exposed, and
    // every small update would redraw all tiles.
    EXPECT_TRUE(item->flags() & QGraphicsItem::ItemUsesExtendedStyleOption) << "paints what is exposed only";
}

TEST(BeautifulDrawingView, ATapLeavesADotAndTheDelegateSeesItsSample)
{
    BeautifulDrawingView view;
    view.resize(100, 100);
    auto brush = ink::BrushBase::penPreset(QString());
    brush->defaultBrushSize = 10;
    brush->color = Qt::black;
    view.setSelectedBrush(brush);
    Recorder recorder(view);
    view.setDelegate(&recorder);
    view.touchBeganEvent(at(50, 50));
    // No move comes in between, so the dot has to be made from the first sample alone.
    view.touchEndEvent();
    // The delegate is called while the sample is still held, and the points are empty once the
    // call to end the stroke returns. A delegate that saves the stroke depends on this order.
    EXPECT_EQ(recorder.seen, 1);
    EXPECT_TRUE(view.points().isEmpty());
    ASSERT_NE(view.curlayer(), nullptr);
    const QRectF dot = view.curlayer()->strokeBounds();
    EXPECT_GE(dot.width(), 10);
    // The width is the brush size 10 plus at most a small margin for smoothing.
    EXPECT_LE(dot.width(), 12.5);
    EXPECT_NEAR(dot.center().x(), 50, 0.01);
}

TEST(BeautifulDrawingView, ClearPointsKeepsTheInkAndClearCanvasRemovesIt)
{
    QGraphicsScene scene;
    auto *host = scene.addRect(QRectF());
    BeautifulDrawingView view;
    // The view puts its ink items under this host, so the host's children show what is on the
    // canvas.
    view.setAnnotationViewLayer(host);
    view.touchBeganEvent(at(10, 10));
    view.touchMovedEvent(std::nullopt, {at(30, 10), at(50, 12)});
    view.touchEndEvent();
    // Drops only the collected samples. The finished ink is a layer of its own and stays until the
    // canvas is cleared.
    view.clearPoints();
    EXPECT_EQ(view.liveLayerCount(), 1);
    EXPECT_EQ(host->childItems().size(), 1);
    view.clearCanvas();
    EXPECT_EQ(view.liveLayerCount(), 0);
    EXPECT_TRUE(host->childItems().isEmpty());
}

TEST(BeautifulDrawingView, HighlighterAndPenDrawsAWiderBandBelowThePen)
{
    BeautifulDrawingView view;
    auto brush = ink::BrushBase::penPreset(QString());
    // The name selects this way of drawing; the two sizes then give the pen and the band their
    // widths.
    brush->name = values::BrushName::HighlighterAndPen;
    brush->defaultBrushSize = 4;
    brush->highlighterSize = 20;
    view.setSelectedBrush(brush);
    view.touchBeganEvent(at(10, 50));
    view.touchMovedEvent(std::nullopt, {at(40, 50), at(80, 50)});
    // The stroke is still in progress here, so both layers exist while drawing, not only once it
    // ends.
    ASSERT_NE(view.strokelayer(), nullptr);
    EXPECT_LT(view.strokelayer()->zValue(), view.curlayer()->zValue());
    // Both layers follow the same level line, so the margins round the ink cancel out and the
    // heights differ by the brush sizes alone: 20 − 4 = 16.
    EXPECT_NEAR(view.strokelayer()->strokeBounds().height() - view.curlayer()->strokeBounds().height(), 16, 0.01);
}

TEST(ConnectorDemo, BoxesSnapWithinTheSquaredLimitAndExcludeTheStart)
{
    const ConnectorDemo demo(QSizeF(400, 300));
    ASSERT_FALSE(demo.outline(0).isEmpty());

    // The boxes are placed for a canvas of 400 by 300. The first spans x from 50 to 139 and y from
    // 170 to 209, and the points below are chosen from these edges.
    EXPECT_EQ(demo.boxes()[0], QRectF(50, 170, 89, 39));
    EXPECT_EQ(demo.boxes()[1], QRectF(271, 126, 90, 39));
    // Near the left edge of the first box, inside it.
    EXPECT_EQ(demo.target(std::nullopt, QPointF(52, 190)), 0);
    EXPECT_NEAR(demo.nearestOutlinePoint(0, QPointF(52, 190)).x(), 50, 1e-4);
    // In the middle of a box, far from its outline; outside both.
    EXPECT_FALSE(demo.target(std::nullopt, QPointF(94, 190)));
    EXPECT_FALSE(demo.target(std::nullopt, QPointF(10, 10)));
    // This point snaps when there is no start, but box 0 is the start here, so a connector cannot
    // end on the box it came from.
    EXPECT_FALSE(demo.target(0, QPointF(52, 190)));
    EXPECT_EQ(demo.target(0, QPointF(273, 140)), 1);
}

TEST(ConnectorDemo, ShapeTakesTheBrushsEndsAndTheMarkPulses)
{
    ink::BrushBase brush;
    brush.defaultBrushSize = 3.7;
    brush.connectorEndType = 3;
    brush.connectorType = 1;
    const auto shape = ConnectorDemo::connectorShape(brush, QRectF(0, 0, 400, 300), QPointF(10, 10), QPointF(100, 10));
    // The brush size 3.7 loses its fraction and is not rounded up to 4.
    EXPECT_EQ(shape.strokeSize, 3);
    // The single end type 3 of the brush turns into 1 at both the start and the end.
    EXPECT_EQ(shape.startType, 1);
    EXPECT_EQ(shape.endType, 1);
    EXPECT_EQ(shape.lineType, 1);
    EXPECT_FALSE(shape.shapePath.isEmpty());
    SnapMarkPhase phase;
    // The radius grows by 5 a tick, so nine ticks give 45 and an opacity of about 0.08. The next
    // step would pass 49, where the mark has faded out, so it starts again at 0.
    for (int i = 0; i < 9; ++i)
        phase.tick();
    EXPECT_EQ(phase.radius(), 45);
    EXPECT_NEAR(phase.opacity(), 1 - 45 / 49.0, 1e-12);
    phase.tick();
    EXPECT_EQ(phase.radius(), 0);
}

TEST(BeautifulDrawingView, SelfDrivenConnectorSnapsAndKeepsTheLine)
{
    IApplePencilPracticeView view;
    view.resize(400, 300);
    auto brush = ink::BrushBase::penPreset(QString());
    brush->name = values::BrushName::Connector;
    view.setSelectedBrush(brush);
    // The start is 2 points inside the first box, so it snaps to the left edge at x = 50 and the
    // mark is placed there, not under the pen.
    view.connectorBegan(QPointF(52, 190));
    EXPECT_TRUE(view.isSnapMarkShown());
    EXPECT_NEAR(view.snapMarkPosition().x(), 50, 1e-4);
    // Far from both boxes the mark goes away, though the connector goes on.
    view.connectorMoved(QPointF(200, 50));
    EXPECT_FALSE(view.isSnapMarkShown());
    view.connectorMoved(QPointF(273, 140));
    EXPECT_TRUE(view.isSnapMarkShown());
    view.connectorEnded();
    EXPECT_FALSE(view.isSnapMarkShown());
    // Ending hides the mark but keeps the line.
    EXPECT_EQ(view.connectorPaths().size(), 1);
    // A connector that neither snaps nor moves is still kept, which makes two.
    view.connectorBegan(QPointF(10, 10));
    view.connectorEnded();
    EXPECT_EQ(view.connectorPaths().size(), 2);
    // In driven mode connectors draw nothing.
    QGraphicsScene scene;
    // Attaching a layer switches the view to driven mode. The two lines kept before stay, and the
    // snapping start below adds none.
    view.setAnnotationViewLayer(scene.addRect(QRectF()));
    view.connectorBegan(QPointF(52, 190));
    EXPECT_EQ(view.connectorPaths().size(), 2);
}

TEST(PracticeViews, BackgroundDrawsTheTwoBoxes)
{
    IApplePencilPracticeConnectorAnnotationView view;
    view.resize(400, 300);
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    view.render(&image);
    // This point lies inside the second box, which is filled, while the first one below is only
    // outlined.
    EXPECT_EQ(image.pixelColor(300, 140), QColor::fromRgbF(0, 173 / 255.0, 239 / 255.0).toRgb());
    EXPECT_GT(image.pixelColor(50, 190).green(), 100);
    EXPECT_EQ(image.pixelColor(90, 190), image.pixelColor(10, 10)) << "inside the outline box: background";
}

TEST(PenState, ReachabilityCallsItsOneListener)
{
    auto &reach = ApplePencilReachability1::shared();
    // The object is shared by the whole process, so a listener left by other code is removed
    // before the state is set to a known value.
    reach.pencilReachabilityDidChangeClosure = nullptr;
    reach.setPencilReachable(false);
    EXPECT_FALSE(reach.isPencilReachable());
    QList<bool> seen;
    reach.pencilReachabilityDidChangeClosure = [&](bool value) { seen.append(value); };
    reach.setPencilReachable(true);
    EXPECT_EQ(seen, QList<bool>{true});
    // The listener captures a local list by reference and must not stay in the shared object after
    // the test returns.
    reach.pencilReachabilityDidChangeClosure = nullptr;
    reach.setPencilReachable(false);
    EXPECT_FALSE(AnnotationView_FlashAnimationOnText::shared().isFlashing(QStringLiteral("Annotation.X")));
}

TEST(PenState, BlueViewPaintsAFillAndABarAndPassesEvents)
{
    iOSZoomBlueView view;
    view.resize(100, 40);
    QImage image(100, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    view.render(&image);
    const QColor fill = image.pixelColor(50, 5);
    // The bar sits at the left edge at half the height. It is darker than the fill and does not
    // reach up to y = 5.
    const QColor bar = image.pixelColor(0, 20);
    EXPECT_GT(fill.blue(), fill.red());
    EXPECT_LT(bar.red(), fill.red());
    EXPECT_EQ(image.pixelColor(0, 5).red(), 255);  // above the bar, left of the fill
    // Mouse events go to the widget beneath, so the overlay does not block drawing.
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
}
