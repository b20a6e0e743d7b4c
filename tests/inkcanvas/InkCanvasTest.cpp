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

QImage render(const LiveStrokeItem &item, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    item.paintInto(painter, QRectF());
    return image;
}

class Recorder : public BeautifulDrawingViewDelegate {
public:
    explicit Recorder(BeautifulDrawingView &view) : m_view(view) {}
    void drawingViewDidEndStroke() override { seen = int(m_view.points().size()); }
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
    const int grey = qRed(image.pixel(50, 20));
    EXPECT_NEAR(grey, 128, 3);
    EXPECT_EQ(qRed(image.pixel(30, 20)), grey);
    EXPECT_EQ(qRed(image.pixel(85, 20)), grey);
    EXPECT_EQ(qRed(image.pixel(50, 35)), 255);
}

TEST(LiveStrokeItem, TheTailShowsAndFinishingKeepsIt)
{
    LiveStrokeItem item(Qt::black, 1, 2);
    item.setTail({{QPointF(10, 10), 6, QPointF(40, 10), 6}});
    EXPECT_EQ(qRed(render(item, QSize(60, 20)).pixel(25, 10)), 0);
    item.finish();
    EXPECT_EQ(qRed(render(item, QSize(60, 20)).pixel(25, 10)), 0);
    EXPECT_GE(item.tileCount(), 1);
}

TEST(LiveStrokeItem, TilesFollowTheStrokeNotItsLength)
{
    LiveStrokeItem item(Qt::black, 1, 1);
    for (int i = 0; i < 2000; ++i)
        item.addSegment(QPointF(10 + (i % 200), 10), 4, QPointF(11 + (i % 200), 10), 4);
    EXPECT_EQ(item.tileCount(), 1);
    EXPECT_NEAR(item.strokeBounds().left(), 8, 1.1);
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
    view.touchEndEvent();
    EXPECT_EQ(recorder.seen, 1);
    EXPECT_TRUE(view.points().isEmpty());
    ASSERT_NE(view.curlayer(), nullptr);
    const QRectF dot = view.curlayer()->strokeBounds();
    EXPECT_GE(dot.width(), 10);
    EXPECT_LE(dot.width(), 12.5);
    EXPECT_NEAR(dot.center().x(), 50, 0.01);
}

TEST(BeautifulDrawingView, ClearPointsKeepsTheInkAndClearCanvasRemovesIt)
{
    QGraphicsScene scene;
    auto *host = scene.addRect(QRectF());
    BeautifulDrawingView view;
    view.setAnnotationViewLayer(host);
    view.touchBeganEvent(at(10, 10));
    view.touchMovedEvent(std::nullopt, {at(30, 10), at(50, 12)});
    view.touchEndEvent();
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
    brush->name = values::BrushName::HighlighterAndPen;
    brush->defaultBrushSize = 4;
    brush->highlighterSize = 20;
    view.setSelectedBrush(brush);
    view.touchBeganEvent(at(10, 50));
    view.touchMovedEvent(std::nullopt, {at(40, 50), at(80, 50)});
    ASSERT_NE(view.strokelayer(), nullptr);
    EXPECT_LT(view.strokelayer()->zValue(), view.curlayer()->zValue());
    EXPECT_NEAR(view.strokelayer()->strokeBounds().height() - view.curlayer()->strokeBounds().height(), 16, 0.01);
}

TEST(ConnectorDemo, BoxesSnapWithinTheSquaredLimitAndExcludeTheStart)
{
    const ConnectorDemo demo(QSizeF(400, 300));
    ASSERT_FALSE(demo.outline(0).isEmpty());

    EXPECT_EQ(demo.boxes()[0], QRectF(50, 170, 89, 39));
    EXPECT_EQ(demo.boxes()[1], QRectF(271, 126, 90, 39));
    // Near the left edge of the first box, inside it.
    EXPECT_EQ(demo.target(std::nullopt, QPointF(52, 190)), 0);
    EXPECT_NEAR(demo.nearestOutlinePoint(0, QPointF(52, 190)).x(), 50, 1e-4);
    // In the middle of a box, far from its outline; outside both.
    EXPECT_FALSE(demo.target(std::nullopt, QPointF(94, 190)));
    EXPECT_FALSE(demo.target(std::nullopt, QPointF(10, 10)));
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
    EXPECT_EQ(shape.strokeSize, 3);
    EXPECT_EQ(shape.startType, 1);
    EXPECT_EQ(shape.endType, 1);
    EXPECT_EQ(shape.lineType, 1);
    EXPECT_FALSE(shape.shapePath.isEmpty());
    SnapMarkPhase phase;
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
    view.connectorBegan(QPointF(52, 190));
    EXPECT_TRUE(view.isSnapMarkShown());
    EXPECT_NEAR(view.snapMarkPosition().x(), 50, 1e-4);
    view.connectorMoved(QPointF(200, 50));
    EXPECT_FALSE(view.isSnapMarkShown());
    view.connectorMoved(QPointF(273, 140));
    EXPECT_TRUE(view.isSnapMarkShown());
    view.connectorEnded();
    EXPECT_FALSE(view.isSnapMarkShown());
    EXPECT_EQ(view.connectorPaths().size(), 1);
    view.connectorBegan(QPointF(10, 10));
    view.connectorEnded();
    EXPECT_EQ(view.connectorPaths().size(), 2);
    // In driven mode connectors draw nothing.
    QGraphicsScene scene;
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
    EXPECT_EQ(image.pixelColor(300, 140), QColor::fromRgbF(0, 173 / 255.0, 239 / 255.0).toRgb());
    EXPECT_GT(image.pixelColor(50, 190).green(), 100);
    EXPECT_EQ(image.pixelColor(90, 190), image.pixelColor(10, 10)) << "inside the outline box: background";
}

TEST(PenState, ReachabilityCallsItsOneListener)
{
    auto &reach = ApplePencilReachability1::shared();
    reach.pencilReachabilityDidChangeClosure = nullptr;
    reach.setPencilReachable(false);
    EXPECT_FALSE(reach.isPencilReachable());
    QList<bool> seen;
    reach.pencilReachabilityDidChangeClosure = [&](bool value) { seen.append(value); };
    reach.setPencilReachable(true);
    EXPECT_EQ(seen, QList<bool>{true});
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
    const QColor bar = image.pixelColor(0, 20);
    EXPECT_GT(fill.blue(), fill.red());
    EXPECT_LT(bar.red(), fill.red());
    EXPECT_EQ(image.pixelColor(0, 5).red(), 255);  // above the bar, left of the fill
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
}
