/*
 * Checks the drawn content of vector layers: stroke outlines, shapes, custom stamps and the replay
 * of a stroke. For strokes, sample points become an outline, the outline becomes bytes in the
 * record's drawpaths, and attaching or buildVectorLayer decodes those bytes into the path of a
 * ShapeLayerItem. That decoding can run directly or in the background, so tests of the second way
 * spin the event loop before they look. Two tests drive ShapeLayerItem without a record, to pin
 * down when a deferred path is made and when the item's bounds may change.
 */
#include "LayerFixture.h"

#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "annotations/layers/InkProgress.h"
#include "annotations/layers/ShapeLayerContent.h"
#include "annotations/layers/ShapeLayerItem.h"
#include "annotations/layers/StampLayerItem.h"
#include "ink/LiveStrokeOutline.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

#include <QPainter>

using namespace annotations;

namespace {

// The paired fields x and avx, y and avy, size and avsize get equal values, so the outline does
// not depend on which of a pair is read.
ink::LinePoint sample(double x, double y)
{
    ink::LinePoint p;
    p.x = p.avx = x;
    p.y = p.avy = y;
    p.size = p.avsize = 4;
    return p;
}

// The drawpaths bytes hold the outline computed from the points, flattened to floats, not the
// points themselves.
QByteArray outlineBytes(const QList<ink::LinePoint> &points)
{
    return values::dataFromFloatArray(ink::outlineListFromPoints(points));
}

}  // namespace

using VectorContentTest = LayerFixture;

// The layer exists but its path stays unset, which is different from an empty path. Both the
// direct build and the background build must leave it so.
TEST_F(VectorContentTest, ADrawnStrokeWithoutOutlineLeavesItsLayerEmpty)
{
    auto stroke = annotation(kinds::BeautyInk, {0, 0, 50, 50});
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(stroke, false, 1));
    auto *shape = dynamic_cast<ShapeLayerItem *>(layer.layer());
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(shape->path().has_value());
    layer.buildVectorLayer(false, true);
    // Gives a background result time to arrive; checking at once would pass even if one were about
    // to set a path.
    test::spinFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(shape->path().has_value());
}

// The maker passed to setDeferredPath runs on the first paint or the first call of path(),
// whichever comes first, and the counter shows each run. Until then the bounds can only be an
// estimate from the layer's bounds.
TEST_F(VectorContentTest, ADeferredOutlineIsMadeOnceWhenFirstDrawnAndItsBoundsFollowAfterThePaint)
{
    ShapeLayerItem shape;
    shape.setLayerBounds({0, 0, 40, 20});
    int made = 0;
    QPainterPath wide;  // reaching far beyond the margin kept for a deferred outline
    wide.addRect(-30, -30, 200, 100);
    // QPainterPath equality compares the fill rule as well as the elements, so it matters to the
    // comparison with the item's path below.
    wide.setFillRule(Qt::WindingFill);
    shape.setDeferredPath([&] {
        ++made;
        return std::optional(wide);
    });
    EXPECT_EQ(made, 0) << "nothing is built before the layer is drawn";
    const QRectF deferred = shape.boundingRect();
    EXPECT_TRUE(deferred.contains(QRectF(0, 0, 40, 20)));

    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        shape.paint(&painter, nullptr, nullptr);
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shape.boundingRect(), deferred) << "the bounds never change while the item is painted";
    // The larger bounds are set from the event loop after the paint, so the loop has to run before
    // they can be seen.
    test::spinFor(20);
    EXPECT_TRUE(shape.boundingRect().contains(wide.controlPointRect())) << "then they cover the outline";
    ASSERT_TRUE(shape.path().has_value());
    EXPECT_EQ(*shape.path(), wide);
    EXPECT_EQ(made, 1) << "made once";

    // An outline that cannot be read keeps the one shown before; setPath drops one not made yet.
    shape.setDeferredPath([&] {
        ++made;
        return std::optional<QPainterPath>();
    });
    // Asking for the path runs the second maker and raises the count to 2. Its empty optional
    // means failure, so the wide outline stays.
    EXPECT_EQ(*shape.path(), wide);
    shape.setDeferredPath([&] {
        ++made;
        return std::optional(QPainterPath());
    });
    QPainterPath small;
    small.addRect(0, 0, 4, 4);
    shape.setPath(small);
    EXPECT_EQ(shape.path()->boundingRect(), QRectF(0, 0, 4, 4));
    // Still 2: setPath discarded the third maker before anything asked for its result.
    EXPECT_EQ(made, 2);
}

// The rectangle from (2, 2) to (32, 12) lies inside the 40 by 20 layer, so the estimated bounds
// already cover it. Keeping them avoids a geometry change, and with it another paint, for strokes
// that fit.
TEST_F(VectorContentTest, AnOutlineWithinTheMarginKeepsItsBoundsUntilTheGeometryChanges)
{
    ShapeLayerItem shape;
    shape.setLayerBounds({0, 0, 40, 20});
    QPainterPath inside;
    inside.addRect(2, 2, 30, 10);
    shape.setDeferredPath([&] { return std::optional(inside); });
    const QRectF deferred = shape.boundingRect();
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        shape.paint(&painter, nullptr, nullptr);
    }
    test::spinFor(20);
    EXPECT_EQ(shape.boundingRect(), deferred) << "no second geometry change, so no second paint";
    EXPECT_TRUE(shape.boundingRect().contains(inside.controlPointRect()));

    // A change of the layer's bounds is prepared anyway: the bounds become the outline's own.
    shape.setLayerBounds({0, 0, 40, 30});
    EXPECT_NE(shape.boundingRect(), deferred);
    EXPECT_TRUE(shape.boundingRect().contains(inside.controlPointRect()));
    EXPECT_TRUE(shape.boundingRect().contains(QRectF(0, 0, 40, 30)));
}

// The first flag of reload and buildVectorLayer decides whether an existing ink path is kept.
// Keeping it lets a colour change skip decoding the outline, at the price of ignoring new
// drawpaths until a build without the flag.
TEST_F(VectorContentTest, ADrawnStrokeIsFilledNotStrokedAndKeepsItsPathOnARefresh)
{
    auto stroke = annotation(kinds::BeautyInk, {0, 0, 60, 20});
    stroke->setDrawpaths(outlineBytes({sample(0, 0), sample(20, 10), sample(40, 0)}));
    stroke->setColor(values::stringFromColor(Qt::blue));
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(stroke, false, 1));
    auto *shape = dynamic_cast<ShapeLayerItem *>(layer.layer());
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(shape->path().has_value());
    const QPainterPath first = *shape->path();
    EXPECT_EQ(shape->fillColor(), QColor(Qt::blue));
    EXPECT_FALSE(shape->strokeColor().has_value()) << "the outline is filled, never stroked";
    EXPECT_EQ(shape->fillRule(), Qt::WindingFill);
    EXPECT_EQ(shape->lineCap(), Qt::RoundCap);

    // A new colour, and an outline that would give another path: a refresh that keeps the ink path
    // takes the colour only.
    stroke->setColor(values::stringFromColor(Qt::red));
    stroke->setDrawpaths(outlineBytes({sample(0, 0), sample(60, 20)}));
    layer.reload(true, false);
    EXPECT_EQ(shape->fillColor(), QColor(Qt::red));
    EXPECT_EQ(*shape->path(), first);

    layer.buildVectorLayer(false, false);
    EXPECT_NE(*shape->path(), first) << "without keeping, the path is rebuilt";
}

TEST_F(VectorContentTest, StrokesTakeTheirOwnColoursWhateverCameBefore)
{
    // Strokes of a note mostly share their colour strings; each still shows its own.
    struct Case {
        std::optional<QString> color;
        QColor fill;
    };
    const QString blue = values::stringFromColor(Qt::blue);
    // Blue returns after red and again after the two transparent cases, so a colour remembered
    // from an earlier stroke would show up as a wrong fill. An unreadable string and a missing one
    // both give a transparent fill.
    const Case cases[] = {{blue, Qt::blue},
                          {values::stringFromColor(Qt::red), Qt::red},
                          {blue, Qt::blue},
                          {QStringLiteral("not a colour"), Qt::transparent},
                          {std::nullopt, Qt::transparent},
                          {blue, Qt::blue}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.color.value_or(QStringLiteral("(none)")).toStdString());
        auto stroke = annotation(kinds::BeautyInk, {0, 0, 60, 20});
        stroke->setDrawpaths(outlineBytes({sample(0, 0), sample(20, 10), sample(40, 0)}));
        stroke->setColor(c.color);
        IAnnotLayer layer(environment());
        ASSERT_TRUE(layer.attachMediaOrCoverView(stroke, false, 1));
        auto *shape = dynamic_cast<ShapeLayerItem *>(layer.layer());
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->fillColor(), c.fill);
        EXPECT_EQ(shape->fillRule(), Qt::WindingFill);
        ASSERT_TRUE(shape->path().has_value());
        EXPECT_EQ(shape->path()->fillRule(), Qt::WindingFill);
    }
}

// Passing true on attaching decodes in the background, so the path appears some time later and the
// test has to wait for it.
TEST_F(VectorContentTest, ABackgroundDecodedOutlineArrivesAndAStaleOneIsDropped)
{
    auto stroke = annotation(kinds::BeautyInk, {0, 0, 60, 20});
    const QByteArray early = outlineBytes({sample(0, 0), sample(20, 10)});
    const QByteArray late = outlineBytes({sample(0, 0), sample(50, 30), sample(55, 0)});
    stroke->setDrawpaths(early);
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(stroke, true, 1));
    auto *shape = dynamic_cast<ShapeLayerItem *>(layer.layer());
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return shape->path().has_value(); }));
    EXPECT_EQ(*shape->path(), *beautyInkOutline(early));

    // A background decode started before a direct refresh must not overwrite it when it lands.
    layer.buildVectorLayer(false, true);
    // The order matters: the background build above starts while the record still holds the early
    // bytes, then the direct build reads the late ones. The older result must be recognised as
    // outdated when it arrives.
    stroke->setDrawpaths(late);
    layer.buildVectorLayer(false, false);
    // Leaves the outdated decode enough time to land, since a check right after the direct build
    // could not catch an overwrite.
    test::spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(*shape->path(), *beautyInkOutline(late));
}

TEST_F(VectorContentTest, ShapeLayersFollowTheirRecordsColoursAndWidths)
{
    struct Row {
        const char *name;
        QString type;
        ShapeType shape;
        std::optional<QColor> color;
        std::optional<QColor> overlay;
        std::optional<float> width;
        QColor stroke;
        QColor fill;
        double lineWidth;
    };
    // The last three values of a row are the expected stroke, fill and line width. The line has a
    // yellow overlay colour that must be ignored: it is filled red with a line width of 0, because
    // its path already has the line's thickness.
    const std::vector<Row> rows = {
        {"square without overlay colour: clear fill", kinds::Square, ShapeType::kRectangle, Qt::green,
         std::nullopt, 3.0f, Qt::green, Qt::transparent, 3},
        {"missing colour and width: black, 1", kinds::Circle, ShapeType::kCircle, std::nullopt, Qt::yellow,
         std::nullopt, Qt::black, Qt::yellow, 1},
        {"a line is filled in its colour, not stroked", kinds::Line, ShapeType::kLine, Qt::red, Qt::yellow,
         4.0f, Qt::red, Qt::red, 0},
    };
    for (const Row &row : rows) {
        auto a = annotation(row.type, {40, 50, 100, 60});
        setCustomShape(*a, MyCustomShape::initWithShapeType(row.shape, boundRect(*a)));
        if (row.color)
            a->setColor(values::stringFromColor(*row.color));
        if (row.overlay)
            a->setOverlaycolor(values::stringFromColor(*row.overlay));
        a->setLinewidth(row.width);
        IAnnotLayer layer(environment());
        ASSERT_TRUE(layer.attachMediaOrCoverView(a, false, 1)) << row.name;
        auto *shape = dynamic_cast<ShapeLayerItem *>(layer.layer());
        ASSERT_NE(shape, nullptr) << row.name;
        ASSERT_TRUE(shape->path().has_value()) << row.name;
        EXPECT_EQ(shape->strokeColor(), row.stroke) << row.name;
        EXPECT_EQ(shape->fillColor(), row.fill) << row.name;
        EXPECT_DOUBLE_EQ(shape->lineWidth(), row.lineWidth) << row.name;
        // Drawn relative to the layer, whose origin is the record's.
        // (A line's path is its outline, as wide as the line.)
        const QRectF bounds = shape->path()->boundingRect();
        // Allows for the line width plus one unit. With width 3 the slack is 4, so the right edge
        // must lie between 96 and 104; a path left in page coordinates would end near 140 and
        // fail.
        const double slack = row.width.value_or(1) + 1;
        EXPECT_GE(bounds.left(), -slack) << row.name;
        EXPECT_GE(bounds.top(), -slack) << row.name;
        EXPECT_LE(bounds.right(), 100 + slack) << row.name;
        EXPECT_GE(bounds.right(), 100 - slack) << row.name;
    }
}

// Attaching still succeeds when the stored contents cannot be read, with a plain layer in place of
// a shape layer. The closing reload has no check after it: it must merely cope with a layer that
// is not a ShapeLayerItem.
TEST_F(VectorContentTest, AShapeWhoseModelDoesNotDecodeGetsAPlainLayer)
{
    auto broken = annotation(kinds::Square, {0, 0, 10, 10});
    broken->setContents(QByteArray("not a shape"));
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(broken, false, 1));
    EXPECT_NE(dynamic_cast<PlainLayerItem *>(layer.layer()), nullptr);
    layer.reload(true, false);
}

// The caption is shown in capitals unless the record turns that off, and the font size falls back
// to 12 when none is stored. Changes to the record reach the item with the next buildVectorLayer.
TEST_F(VectorContentTest, CustomStampsDrawTheirCaptionAtTheStoredSizeOr12)
{
    auto stamp = annotation(kinds::CustomStamp, {0, 0, 80, 30});
    stamp->setCaption(QStringLiteral("approved"));
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(stamp, false, 3));
    auto *item = dynamic_cast<StampLayerItem *>(layer.layer());
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->fontSize(), 12);
    EXPECT_EQ(item->shownCaption(), QStringLiteral("APPROVED"));
    EXPECT_DOUBLE_EQ(item->contentsScale(), 3);
    EXPECT_FALSE(item->outline().isEmpty());

    stamp->setFontSize(20);
    stamp->setCapitalized(false);
    layer.buildVectorLayer(true, false);
    EXPECT_DOUBLE_EQ(item->fontSize(), 20);
    EXPECT_EQ(item->shownCaption(), QStringLiteral("approved"));
}

TEST(InkProgressTest, ShowsThePointsDrawnByTheReplayTime)
{
    const QList<float> stamps{0.0f, 0.5f, 1.0f, 1.5f};
    struct Row {
        const char *name;
        double time;
        qsizetype points;
        int shown;
    };
    // The result is the index of the last point whose stamp is not later than the time, or -1 for
    // none. At 1.2 the first later stamp is 1.5 at index 3, so 2 is shown. A stamp equal to the
    // time counts as reached, and with 3 points for 4 stamps the index stops at 2.
    const std::vector<Row> rows = {
        {"between stamps: the point before the first later one", 1.2, 4, 2},
        {"at the first stamp: one point", 0.0, 4, 0},
        {"before the first stamp: none", -0.1, 4, -1},
        {"after the last: all", 9, 4, 3},
        {"fewer points than stamps bound the index", 9, 3, 2},
        {"no points", 1, 0, -1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(shownInkIndex(stamps, row.points, row.time), row.shown) << row.name;
}

// The third argument of showInkProgress is the index shown before and the return value is the one
// shown now, so a caller passes each result into the next call.
TEST_F(VectorContentTest, InkReplayRebuildsOnlyWhenTheShownPointChanges)
{
    auto stroke = annotation(kinds::BeautyInk, {0, 0, 60, 20});
    const QList<ink::LinePoint> points{sample(0, 0), sample(10, 5), sample(20, 0), sample(30, 5)};
    stroke->setDrawpaths(outlineBytes(points));
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(stroke, false, 1));
    auto *shape = dynamic_cast<ShapeLayerItem *>(layer.layer());
    ASSERT_NE(shape, nullptr);
    const QList<float> stamps{0.0f, 0.5f, 1.0f, 1.5f};

    // The previous and the new index are both -1 here, yet the full path from attaching must go,
    // so -1 does not count as unchanged.
    EXPECT_EQ(layer.showInkProgress(stamps, points, -1, -0.1), -1);
    EXPECT_FALSE(shape->path().has_value()) << "the stroke disappears";
    EXPECT_EQ(layer.showInkProgress(stamps, points, -1, 1.2), 2);
    ASSERT_TRUE(shape->path().has_value());
    // The index is inclusive: 2 stands for the first three points, which is why the live outline
    // below is made from mid(0, 3).
    EXPECT_EQ(*shape->path(), partialInkOutline(points, 2));
    EXPECT_EQ(partialInkOutline(points, 2),
              ink::strokeOutlinePath(points.mid(0, 3), 5, std::nullopt, {}, 0, false).outline)
        << "a replayed stroke grows as the canvas drew it: the live outline of the points so far";

    // The empty path serves as a marker: a rebuild would replace it. Time 1.3 still falls between
    // the stamps 1.0 and 1.5, so the index stays 2 and the marker must survive.
    shape->setPath(QPainterPath());
    EXPECT_EQ(layer.showInkProgress(stamps, points, 2, 1.3), 2);
    EXPECT_TRUE(shape->path()->isEmpty()) << "same index: the layer is left alone";

    auto ink = annotation(kinds::Ink, {0, 0, 10, 10});
    IAnnotLayer other(environment());
    ASSERT_TRUE(other.attachMediaOrCoverView(ink, false, 1));
    // The same stamps and time gave 2 for the drawn stroke above; another kind of record gets 0
    // instead.
    EXPECT_EQ(other.showInkProgress(stamps, points, -1, 1.2), 0) << "only drawn strokes replay";
}
