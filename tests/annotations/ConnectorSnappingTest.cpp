#include "AnnotationFixture.h"

#include "annotations/AnnotationValues.h"
#include "annotations/ConnectorSnapping.h"
#include "annotations/Connectors.h"
#include "values/PointListStrings.h"

using namespace annotations;

namespace {

// Stands in for the selection view: offers a fixed target and records what it was asked and shown.
class FakeSelection : public ConnectorSnapping {
public:
    // The connector is a bare pointer that keeps nothing alive; the tests compare it but do not
    // follow it.
    struct Ask {
        const persistence::Annotation *connector;
        QPointF point;
        double tolerance;
    };

    std::shared_ptr<persistence::Annotation> attachedConnectors(const persistence::Annotation *connector,
                                                                const QPointF &point,
                                                                double tolerance) override
    {
        // The target is returned whatever the point and tolerance are, so distance plays no part
        // in whether these tests snap.
        asks.append({connector, point, tolerance});
        return target;
    }
    void showConnectorFitIndicator(const QPointF &point, bool hidden) override
    {
        indicator = point;
        indicatorHidden = hidden;
    }

    std::shared_ptr<persistence::Annotation> target;
    QList<Ask> asks;
    // Empty until the marker is first requested, which tells no request from a marker at (0, 0).
    std::optional<QPointF> indicator;
    bool indicatorHidden = false;
};

QPointF placeOf(const std::optional<QString> &text)
{
    // A missing or empty text gives (-1, -1), which lies outside the 0 to 1 range of a place and
    // so cannot pass for a real one.
    return values::pointsFromListString(text.value_or(QString())).value(0, QPointF(-1, -1));
}

void expectNear(const QPointF &actual, const QPointF &expected, const char *why)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4) << why;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4) << why;
}

}  // namespace

class ConnectorSnappingTest : public AnnotationFixture {
public:
    std::shared_ptr<persistence::Annotation> line(const QPointF &p0, const QPointF &p1)
    {
        // The bounds are only a filler and do not fit the two points; snapping is what brings them
        // into line.
        auto record = annotation(kinds::Line, {0, 0, 1, 1});
        auto shape = MyCustomShape::initWithShapeType(ShapeType::kLine, {0, 0, 1, 1});
        shape.points = {p0, p1};
        setCustomShape(*record, shape);
        return record;
    }
    std::shared_ptr<persistence::Annotation> box(const QRectF &bounds)
    {
        auto record = annotation(kinds::Square, bounds);
        setCustomShape(*record, MyCustomShape::initWithShapeType(ShapeType::kRectangle, bounds));
        return record;
    }
    FakeSelection selection;
};

TEST_F(ConnectorSnappingTest, ADroppedEndAttachesToTheNearestOutlinePointOfItsTarget)
{
    // The box spans x 100 to 200 and y 0 to 50. Both drops end at the middle of its right edge,
    // (200, 25), which as a place is (100 / 100, 25 / 50) = (1, 0.5).
    auto target = box({100, 0, 100, 50});
    selection.target = target;
    struct Row {
        const char *why;
        int end;
        QPointF dropped, other;
    } rows[] = {{"the second end, dropped just right of the right edge", 1, {203, 27}, {300, 300}},
                {"the first end, dropped just inside it", 0, {198, 24}, {300, 300}}};
    for (const Row &row : rows) {
        // The dropped point goes to the index of the tested end, so the untouched end is at 1 -
        // row.end.
        auto connector = row.end == 0 ? line(row.dropped, row.other) : line(row.other, row.dropped);
        // A rotation and a scale are set beforehand so that the checks at the end of the loop can
        // see them reset to 0 and 1.
        connector->setRotateAngle(30.0f);
        connector->setScalex(2.0f);
        updateConnectorEnds(*connector, row.end, selection);

        ASSERT_FALSE(selection.asks.isEmpty());
        EXPECT_EQ(selection.asks.last().connector, connector.get()) << "the connector never snaps to itself";
        EXPECT_EQ(selection.asks.last().point, row.dropped);
        EXPECT_EQ(selection.asks.last().tolerance, 60);
        const auto name =
            row.end == 0 ? connector->connector1recordname() : connector->connector2recordname();
        const auto place = row.end == 0 ? connector->connector1pt() : connector->connector2pt();
        EXPECT_EQ(name, target->recordName()) << row.why;
        expectNear(placeOf(place), QPointF(1, 0.5), row.why);
        const auto shape = customShape(*connector);
        ASSERT_TRUE(shape);
        expectNear(shape->points[row.end], QPointF(200, 25), row.why);
        EXPECT_EQ(shape->points[1 - row.end], row.other) << row.why << ": the other end stays";
        ASSERT_TRUE(selection.indicator);
        expectNear(*selection.indicator, QPointF(200, 25), "the marker shows the new end");
        EXPECT_FALSE(selection.indicatorHidden);
        // The new bounds span the two ends, from the snapped (200, 25) to the untouched (300,
        // 300).
        expectNear(boundRect(*connector).topLeft(), QPointF(200, 25), row.why);
        expectNear(boundRect(*connector).bottomRight(), QPointF(300, 300), row.why);
        EXPECT_EQ(connector->rotateAngle(), 0.0f);
        EXPECT_EQ(scaleX(*connector), 1);
    }
}

TEST_F(ConnectorSnappingTest, ASnappedEndThenFollowsItsTarget)
{
    auto target = box({100, 0, 100, 50});
    selection.target = target;
    auto connector = line({300, 300}, {203, 27});
    updateConnectorEnds(*connector, 1, selection);
    // Fetching fills the target's list, here with the single connector snapped above, before the
    // update moves its ends.
    fetchLinkedConnectors(*target, *context);
    ASSERT_EQ(target->connectors_linked.size(), 1);
    setRotationAngle(*target, 90);
    updateLinkedConnectors(*target, *context);
    const auto shape = customShape(*connector);
    ASSERT_TRUE(shape);
    // The box turns about its top-left corner (100, 0). The end lies (100, 25) from it, a quarter
    // turn makes that (-25, 100), and the end arrives at (75, 100).
    EXPECT_NEAR(shape->points[1].x(), 75, 1e-3);
    EXPECT_NEAR(shape->points[1].y(), 100, 1e-3);
}

TEST_F(ConnectorSnappingTest, AnEndOnALineIsPlacedByItsFractionAlongIt)
{
    auto target = line({0, 100}, {100, 100});
    selection.target = target;
    auto connector = line({50, 300}, {52, 104});
    updateConnectorEnds(*connector, 1, selection);
    const QPointF place = placeOf(connector->connector2pt());
    // On a line, x holds the fraction of the way from its first point to its second, and y is 0.
    EXPECT_EQ(place.y(), 0);
    // The drop at x = 52 may land a little off the exact fraction, so later checks use the place
    // actually stored.
    EXPECT_NEAR(place.x(), 0.5, 0.05);
    const auto shape = customShape(*connector);
    ASSERT_TRUE(shape);
    EXPECT_NEAR(shape->points[1].y(), 100, 1e-9) << "on the target line itself, not on its outline";
    EXPECT_NEAR(shape->points[1].x(), 100 * place.x(), 1e-3);

    // The end keeps its fraction when the target line moves.
    auto moved = *customShape(*target);
    // The line is now twice as long and 100 lower: a fraction of 0.5 moves from (50, 100) to (100,
    // 200).
    moved.points = {QPointF(0, 200), QPointF(200, 200)};
    setCustomShape(*target, moved);
    fetchLinkedConnectors(*target, *context);
    updateLinkedConnectors(*target, *context);
    EXPECT_NEAR(customShape(*connector)->points[1].x(), 200 * place.x(), 1e-3);
    EXPECT_NEAR(customShape(*connector)->points[1].y(), 200, 1e-3);
}

TEST_F(ConnectorSnappingTest, AnEndDroppedOnEmptySpaceIsFreedWhereItLies)
{
    auto target = box({100, 0, 100, 50});
    auto connector = line({300, 300}, {203, 27});
    selection.target = target;
    updateConnectorEnds(*connector, 1, selection);
    ASSERT_TRUE(connector->connector2recordname());

    auto shape = *customShape(*connector);
    // Imitates a drag by moving the point in the shape alone; the bounds still belong to the
    // snapped position, and freeing the end leaves them so.
    shape.points[1] = QPointF(500, 500);
    setCustomShape(*connector, shape);
    const QRectF boundsBefore = boundRect(*connector);
    selection.target = nullptr;
    updateConnectorEnds(*connector, 1, selection);
    EXPECT_FALSE(connector->connector2recordname());
    EXPECT_FALSE(connector->connector2pt());
    EXPECT_EQ(customShape(*connector)->points[1], QPointF(500, 500)) << "the line stays as dragged";
    EXPECT_EQ(boundRect(*connector), boundsBefore);
    EXPECT_TRUE(selection.indicatorHidden);
}

TEST_F(ConnectorSnappingTest, OnlyTheEndsOfConnectorLinesSnap)
{
    // A target is on offer throughout, so a missing refusal would show as an attached end.
    selection.target = box({100, 0, 100, 50});
    auto square = box({0, 0, 10, 10});
    updateConnectorEnds(*square, 0, selection);
    auto connector = line({300, 300}, {203, 27});
    // A line's ends are 0 and 1, so 2 names none of them.
    updateConnectorEnds(*connector, 2, selection);
    // This line has no custom shape and therefore no end points to snap. All three cases are
    // turned away before the selection is asked.
    auto bare = annotation(kinds::Line, {0, 0, 10, 10});
    updateConnectorEnds(*bare, 0, selection);
    EXPECT_TRUE(selection.asks.isEmpty());
    EXPECT_FALSE(square->connector1recordname());
    EXPECT_FALSE(connector->connector1recordname());
    EXPECT_FALSE(connector->connector2recordname());
}
