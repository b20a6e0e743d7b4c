/*
 * Checks the shape model on its own, then shapes, connectors and outlines held in annotation
 * records. The model tests build a MyCustomShape with initWithShapeType, change its fields or drag
 * its control points, and compare the resulting points, path or archive. The record tests make
 * their annotations through the fixture. A connector names its target record and a place on it,
 * and fetchLinkedConnectors gathers such records on the target before they are updated or
 * detached. The last tests read outlines through boundPoints, which keeps its result between
 * calls, and the size of the rendered picture.
 */
#include "AnnotationFixture.h"

#include "annotations/AnnotationArchives.h"
#include "annotations/AnnotationValues.h"
#include "annotations/Connectors.h"
#include "annotations/InkRecords.h"
#include "annotations/MyCustomShape.h"
#include "values/PointListStrings.h"
#include "platform/foundation/archive/ArchiveCodec.h"
#include "values/RecordAngles.h"

#include <cmath>

using namespace annotations;

// The kind asked for need not be the kind stored: kLineArrow becomes a kLine with endType 1. The
// two also start with different points. The arrow gets the unit corners, while the plain line gets
// real positions from its frame: bottom left (10, 20 + 50) and top right (10 + 100, 20).
TEST(ShapeModelTest, KindDefaults)
{
    const auto arrow = MyCustomShape::initWithShapeType(ShapeType::kLineArrow, {10, 20, 100, 50});
    EXPECT_EQ(arrow.shapeType, ShapeType::kLine);
    EXPECT_EQ(arrow.endType, 1);
    EXPECT_EQ(arrow.points, (QList<QPointF>{{0, 0}, {1, 1}}));
    const auto line = MyCustomShape::initWithShapeType(ShapeType::kLine, {10, 20, 100, 50});
    EXPECT_EQ(line.points, (QList<QPointF>{{10, 70}, {110, 20}}));
    EXPECT_EQ(line.strokeSize, 6);
    EXPECT_EQ(MyCustomShape::initWithShapeType(ShapeType::kRectangle, {}).strokeSize, 1);
    MyCustomShape framed;
    // A width of 200 ends as 100 and a height of 100 as 200. The factors 2 and 0.5 are
    // reciprocals, so these numbers alone do not tell whether a factor multiplies one side or
    // divides the other.
    framed.setFrame({0, 0, 200, 100}, 2, 0.5);
    EXPECT_EQ(framed.frame, QRectF(0, 0, 100, 200));
}

TEST(ShapeModelTest, EveryKindSurvivesItsArchive)
{
    // The raw values 0 to 15 must all decode again; the next test has 16 refused. A new kind means
    // moving both limits together.
    for (int raw = 0; raw <= 15; ++raw) {
        MyCustomShape shape = MyCustomShape::initWithShapeType(ShapeType(raw), {1.5, 2.5, 40, 30});
        shape.rotationAngle = 12.3;
        // The remainders by 2 and 3 pair up differently over six kinds in a row, so every mix of
        // shadow and line type is archived at least once.
        shape.hasShadow = raw % 2 == 0;
        shape.lineType = raw % 3;
        const auto back = MyCustomShape::fromArchivedData(shape.archivedData());
        ASSERT_TRUE(back) << "kind " << raw;
        EXPECT_EQ(back->rotationAngle, double(12.3f)) << "the angle comes back as a 32-bit float";
        // 12.3 has no exact 32-bit form, so the copy differs from the original in this one field.
        // Taking over the decoded angle lets the comparison of the whole shape below hold for
        // everything else.
        shape.rotationAngle = back->rotationAngle;
        EXPECT_TRUE(*back == shape) << "kind " << raw;
    }
}

TEST(ShapeModelTest, ArchivesThatAreNotShapesDoNotDecode)
{
    const auto &registry = annotationArchiveRegistry();
    const auto shape = MyCustomShape::initWithShapeType(ShapeType::kRectangle, {0, 0, 10, 10});
    auto value = foundation::decodeArchive(shape.archivedData(), registry);
    ASSERT_TRUE(value);
    auto object = value->toObject();
    // The decoded object holds an instance beside its fields. It is dropped first, so that the
    // edited fields are what remains to be encoded.
    object.instance.reset();
    object.fields.insert(QStringLiteral("shapeType"), 16);
    EXPECT_FALSE(MyCustomShape::fromArchivedData(foundation::encodeArchive(object))) << "kind 16";
    // Kind 3 is valid again, which leaves the missing frame as the reason for the second refusal.
    object.fields.insert(QStringLiteral("shapeType"), 3);
    object.fields.remove(QStringLiteral("frame"));
    EXPECT_FALSE(MyCustomShape::fromArchivedData(foundation::encodeArchive(object))) << "no frame";
    EXPECT_FALSE(MyCustomShape::fromArchivedData(QByteArray("garbage")));
}

TEST(ShapeModelTest, OutlinePointsOfARectangle)
{
    auto square = MyCustomShape::initWithShapeType(ShapeType::kRectangle, {0, 0, 10, 10});
    const QList<QPointF> expected{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
    // A spacing of 5 along a perimeter of 40 gives 8 points. They start at the top left, run along
    // the top edge first, and do not repeat the start at the end.
    const QList<QPointF> points = square.outlinePoints(5);
    ASSERT_EQ(points.size(), expected.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x(), expected[i].x(), 1e-4) << i;
        EXPECT_NEAR(points[i].y(), expected[i].y(), 1e-4) << i;
    }
}

TEST(ShapeModelTest, PathsOfSpecialCases)
{
    auto polygon = MyCustomShape::initWithShapeType(ShapeType::kPolygon, {0, 0, 100, 100});
    // 150 sides are cut to 100. The path then has one move and 100 lines, the last one back to the
    // start, hence 101 elements.
    polygon.controlVals = {150};
    polygon.buildPath();
    EXPECT_EQ(polygon.shapePath.elementCount(), 101) << "at most 100 sides, closed";
    auto star = MyCustomShape::initWithShapeType(ShapeType::kStar, {0, 0, 100, 100});
    // A second value of 0 is the lowest a drag can set. The star must still have an outline with
    // some width.
    star.controlVals = {5, 0.0};
    star.buildPath();
    EXPECT_GT(star.shapePath.boundingRect().width(), 0);
    auto dashed = MyCustomShape::initWithShapeType(ShapeType::kLine, {0, 0, 100, 0});
    dashed.points = {QPointF(0, 0), QPointF(100, 0)};
    dashed.strokeSize = 2;
    dashed.lineType = 1;
    dashed.buildPath();
    EXPECT_GT(dashed.shapePath.toSubpathPolygons().size(), 10) << "separate dashes";
    dashed.lineType = 0;
    // The path is built again after the field changes. A count of 1 shows that the solid line
    // replaces the dashes and is not added to them.
    dashed.buildPath();
    EXPECT_EQ(dashed.shapePath.toSubpathPolygons().size(), 1);
}

// Control points are given as fractions of the frame, so (0.5, 0.5) is its centre. A drag can be
// capped, refused or taken as it is, depending on the kind and the handle.
TEST(ShapeHandlesTest, DragsChangeTheModel)
{
    auto round = MyCustomShape::initWithShapeType(ShapeType::kRoundRect, {0, 0, 150, 100});
    round.moveControlPoint(1, false, {0.9, 0});
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(controlNumber(round.controlVals[i]), 0.1, 1e-6);
    round.moveControlPoint(1, false, {0.3, 0});
    EXPECT_NEAR(controlNumber(round.controlVals[0]), 0.3, 1e-6);
    // The returned text gives the radius in frame units: 0.2 of the width 150 is 30, where the
    // height 100 would have given 20.
    EXPECT_EQ(round.moveControlPoint(0, false, {0.2, 0}), QStringLiteral("Radius: 30px"));

    auto polygon = MyCustomShape::initWithShapeType(ShapeType::kPolygon, {0, 0, 100, 100});
    struct Row {
        double degrees;
        int sides;
    } rows[] = {{0.5, 3}, {320.5, 19}, {330.5, 20}, {359, 20}};
    // The direction from the centre chooses the number of sides. Just past 0 degrees it is 3; it
    // goes from 19 to 20 somewhere between 320.5 and 330.5 degrees and stays at 20 up to the full
    // turn.
    for (const Row &row : rows) {
        const double a = values::recordRadians(row.degrees);
        // Sine goes to x and cosine to y, so an angle of 0 points along the y axis, at (0.5, 0.8).
        polygon.moveControlPoint(0, false, {0.5 + 0.3 * std::sin(a), 0.5 + 0.3 * std::cos(a)});
        EXPECT_EQ(int(controlNumber(polygon.controlVals[0])), row.sides) << row.degrees;
    }
    // Dropping the handle where it already stands must not change the shape. The cast to int cuts
    // off decimals, so a count that came back as 4.999 would fail for 5.
    for (int n = 3; n <= 20; ++n) {
        polygon.controlVals = {n};
        polygon.moveControlPoint(0, false, polygon.handlePoints()[0]);
        EXPECT_EQ(int(controlNumber(polygon.controlVals[0])), n) << "handle and drag agree";
    }

    auto star = MyCustomShape::initWithShapeType(ShapeType::kStar, {0, 0, 100, 100});
    star.moveControlPoint(1, false, {0.5, 0.5});
    EXPECT_EQ(controlNumber(star.controlVals[1]), 0);
    // The corner lies further from the centre than the middle of a side does, and the value ends
    // at 1.
    star.moveControlPoint(1, false, {1, 1});
    EXPECT_EQ(controlNumber(star.controlVals[1]), 1);

    auto arrow = MyCustomShape::initWithShapeType(ShapeType::kArrow, {0, 0, 100, 100});
    // The x of 1.5 is capped at 1 and the y of 0.9 comes back as 0.5, so the handle slides along
    // the middle line. With two heads the cap is 0.5, half the length.
    arrow.moveControlPoint(0, false, {1.5, 0.9});
    EXPECT_EQ(arrow.points[0], QPointF(1, 0.5));
    auto twoHeads = MyCustomShape::initWithShapeType(ShapeType::kDoubleArrow, {0, 0, 100, 100});
    twoHeads.moveControlPoint(0, false, {1.5, 0.9});
    EXPECT_EQ(twoHeads.points[0], QPointF(0.5, 0.5));

    auto bubble = MyCustomShape::initWithShapeType(ShapeType::kBubble, {0, 0, 100, 100});
    const auto before = bubble.points;
    bubble.moveControlPoint(0, false, {0.5, 0.5});
    EXPECT_EQ(bubble.points, before) << "a tip inside the box is refused";
    // A tip below the box is stored as given: bubble points may lie outside the range 0 to 1.
    bubble.moveControlPoint(0, false, {0.5, 1.3});
    EXPECT_TRUE(bubble.points.contains(QPointF(0.5, 1.3)));
}

TEST(ConnectorGeometryTest, QuadFractionTable)
{
    const auto c = persistence::rotatedRectCorners(0, 0, 100, 50, 0, 0);
    struct Row {
        const char *why;
        bool flip;
        int rotation;
        double u, v;
        QPointF expected;
    } rows[] = {
        {"unrotated", false, 0, 0.25, 0.5, {25, 25}},      {"rotation 90", false, 90, 0.25, 0.5, {50, 37.5}},
        {"rotation 180", false, 180, 0.25, 0.5, {75, 25}}, {"rotation 270", false, 270, 0.25, 0.5, {50, 12.5}},
        {"flip at half", true, 0, 0.25, 0.5, {25, 25}},    {"flip", true, 0, 0.25, 0.2, {25, 40}},
    };
    for (const Row &row : rows) {
        // Unrotated, (0.25, 0.5) of the 100 by 50 box is (25, 25). At 90 and 270 degrees u runs
        // along the height instead: 50 * 0.75 = 37.5 and 50 * 0.25 = 12.5. A flip counts v from
        // the other edge, so 0.2 gives 50 * 0.8 = 40, while 0.5 stays where it was.
        const QPointF p = quadPointAtFraction(c, row.flip, row.rotation, row.u, row.v);
        // The corners carry the single-precision rounding of the rotation.
        EXPECT_NEAR(p.x(), row.expected.x(), 1e-4) << row.why;
        EXPECT_NEAR(p.y(), row.expected.y(), 1e-4) << row.why;
    }
    const QPointF inside = quadFractionOfPoint(c, {25, 10});
    EXPECT_NEAR(inside.x(), 0.25, 1e-6);
    EXPECT_NEAR(inside.y(), 0.2, 1e-6);
    // Fractions are not cut to the range 0 to 1: -10 of 100 is -0.1.
    const QPointF outside = quadFractionOfPoint(c, {-10, 10});
    EXPECT_NEAR(outside.x(), -0.1, 1e-6);
    EXPECT_NEAR(outside.y(), 0.2, 1e-6);
}

class ConnectorTest : public AnnotationFixture {
public:
    // Makes a line whose first end is free at (300, 300) and whose second end is tied to the
    // target. The place is a fraction of the target's box, so (1, 0.5) is the middle of its right
    // edge.
    std::shared_ptr<persistence::Annotation> connectorTo(const persistence::Annotation &target, QPointF place)
    {
        auto line = annotation(kinds::Line, {0, 0, 10, 10});
        auto shape = MyCustomShape::initWithShapeType(ShapeType::kLine, {0, 0, 10, 10});
        shape.points = {QPointF(300, 300), QPointF(200, 25)};
        setCustomShape(*line, shape);
        line->setConnector2recordname(target.recordName());
        line->setConnector2pt(values::pointListString({place}));
        return line;
    }
};

TEST_F(ConnectorTest, AnEndFollowsItsTargetWhileItTurns)
{
    auto box = annotation(kinds::Square, {100, 0, 100, 50});
    auto line = connectorTo(*box, {1, 0.5});
    fetchLinkedConnectors(*box, *context);
    ASSERT_EQ(box->connectors_linked.size(), 1);
    // The tied end starts at (200, 25), which is (100, 25) from the origin of the box. A quarter
    // turn makes that offset (-25, 100).
    setRotationAngle(*box, 90);
    updateLinkedConnectors(*box, *context);
    const auto shape = customShape(*line);
    ASSERT_TRUE(shape);
    // The middle of the right edge, turned a quarter about the origin (100, 0): (75, 100).
    EXPECT_NEAR(shape->points[1].x(), 75, 1e-3);
    EXPECT_NEAR(shape->points[1].y(), 100, 1e-3);
    EXPECT_EQ(shape->points[0], QPointF(300, 300)) << "the free end stays";
    // The record's bounds follow the moved end too: 75 is now the smaller x of the two ends.
    EXPECT_NEAR(boundRect(*line).x(), 75, 1e-3);
}

// One connector is checked for its record name and the other for its point, so detaching has to
// reach both and not stop at the first.
TEST_F(ConnectorTest, DeletingAShapeDetachesItsConnectors)
{
    auto box = annotation(kinds::Square, {100, 0, 100, 50});
    auto first = connectorTo(*box, {1, 0.5});
    auto second = connectorTo(*box, {0, 0});
    fetchLinkedConnectors(*box, *context);
    detachConnectors(*box, *context);
    EXPECT_FALSE(first->connector2recordname());
    EXPECT_FALSE(second->connector2pt());
    EXPECT_TRUE(box->connectors_linked.isEmpty());
}

TEST_F(AnnotationFixture, BoundPointsOfShapesAndInk)
{
    auto square = annotation(kinds::Square, {0, 0, 10, 10});
    EXPECT_EQ(boundPoints(*square, 5).size(), 8);
    auto stroke = annotation(kinds::BeautyInk, {100, 200, 12, 1});
    // Two samples of eight floats. The first float is x measured from the left of the bounds, so
    // 12 ends at 100 + 12 = 112.
    const float samples[16] = {0, 0, 4, 0, 0, 0, 0, 0, 12, 0, 4, 0, 0, 0, 0, 0};
    stroke->setDrawpoints(QByteArray(reinterpret_cast<const char *>(samples), sizeof samples));
    // Points come every 5 units, and the end of the stroke is added although it lies just 2 past
    // the last of them.
    EXPECT_EQ(boundPoints(*stroke, 5),
              (QList<QPointF>{{100, 200}, {105, 200}, {110, 200}, {112, 200}}));
    stroke->setScalex(2.0f);
    const auto scaled = boundPoints(*stroke, 5);
    // The scale stretches the stroke to 12 * 2 = 24 units, but the spacing stays 5: the points run
    // 100, 105 and so on to 120, then 124.
    EXPECT_EQ(scaled.last(), QPointF(124, 200)) << "a change of scale makes the points again";
    EXPECT_EQ(scaled[scaled.size() - 2], QPointF(120, 200));
    // Equal pointers mean the same shared list buffer. Points computed again would be equal in
    // value but lie elsewhere, since scaled still holds the old buffer.
    EXPECT_EQ(boundPoints(*stroke, 5).constData(), scaled.constData()) << "and they are kept while nothing changes";
}

// Bounds written straight to the record, as an undo or a save merged from another context writes them,
// without emptying the cache: the outline follows the record instead of staying at its old place (a
// lasso round the old place caught a text box moved away from it).
TEST_F(AnnotationFixture, TheOutlineFollowsBoundsWrittenWithoutEmptyingTheCache)
{
    struct Row {
        const char *why;
        QString kind;
        std::function<void(persistence::Annotation &)> change;
        QPointF firstPoint;
    };
    const Row rows[] = {
        {"a text box moved", kinds::FreeText, [](persistence::Annotation &a) { a.setBoundx1(300); }, {300, 20}},
        {"a square moved down", kinds::Square, [](persistence::Annotation &a) { a.setBoundy1(400); }, {10, 400}},
        {"a text box grown", kinds::FreeText, [](persistence::Annotation &a) { a.setBoundw(200); }, {10, 20}},
    };
    for (const Row &row : rows) {
        auto box = annotation(row.kind, {10, 20, 100, 50});
        // This first call fills the cache. Without it the second call would compute afresh and
        // prove nothing.
        const QList<QPointF> before = boundPoints(*box, 5);
        ASSERT_FALSE(before.isEmpty()) << row.why;
        row.change(*box);
        const QList<QPointF> after = boundPoints(*box, 5);
        QRectF extent;
        // The points get a tiny size because a QRectF without width and height is null, and united
        // passes over null rectangles. The extra 0.001 stays well inside the tolerance of 0.01.
        for (const QPointF &p : after)
            extent = extent.isNull() ? QRectF(p, QSizeF(0.001, 0.001)) : extent.united(QRectF(p, QSizeF(0.001, 0.001)));
        EXPECT_NEAR(extent.left(), row.firstPoint.x(), 0.01) << row.why;
        EXPECT_NEAR(extent.top(), row.firstPoint.y(), 0.01) << row.why;
        // The grown text box keeps its left and top, so this width is what shows its change.
        EXPECT_NEAR(extent.width(), boundRect(*box).width(), 0.01) << row.why;
    }
}

TEST_F(AnnotationFixture, RenderedImageCoversTheRotatedRecordAndItsLine)
{
    auto square = annotation(kinds::Square, {10, 20, 100, 50});
    square->setLinewidth(4.0f);
    setCustomShape(*square, MyCustomShape::initWithShapeType(ShapeType::kRectangle, {10, 20, 100, 50}));
    const auto rendered = renderedImage(*square);
    // Half of the line width of 4 lies outside the frame on each side: 10 - 2 = 8, 20 - 2 = 18,
    // 100 + 4 = 104 and 50 + 4 = 54. The image has four pixels per unit, so 104 by 54 becomes 416
    // by 216.
    EXPECT_EQ(rendered.rect, QRectF(8, 18, 104, 54));
    EXPECT_EQ(rendered.image.size(), QSize(416, 216));
}
