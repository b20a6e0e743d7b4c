/*
 * Checks the arithmetic that places a layer and its view, the contents scale for tiled images, and
 * the choice of layer kind for each annotation. All of it is plain calculation from input values,
 * so no scene, store or record is needed. Placement is checked twice: against numbers worked out
 * by hand, and by mapping the view's centre through the returned transform and position, so that
 * the separate results must also agree with one another.
 */
#include "annotations/layers/LayerGeometry.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/layers/LayerKind.h"
#include "values/RecordAngles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace annotations;

namespace {

// Defaults describe an unscaled record lying directly on the page; without a flash card origin,
// positions stay in page coordinates.
LayerPlacement placed(const QRectF &bound, double degrees, double sx = 1, double sy = 1,
                      std::optional<QPointF> flashCardOrigin = std::nullopt)
{
    LayerPlacement p;
    p.bound = bound;
    p.degrees = degrees;
    p.scaleX = sx;
    p.scaleY = sy;
    p.flashCardOrigin = flashCardOrigin;
    return p;
}

void expectNear(const QPointF &actual, const QPointF &expected, double tolerance, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

}  // namespace

TEST(LayerGeometryTest, PlacesLayerAndViewByRotationAndScale)
{
    struct Row {
        const char *name;
        LayerPlacement placement;
        QRectF layerBounds;
        QPointF layerPosition;
        QPointF viewCenter;
    };
    // Turning is about the top-left corner with y pointing down. For the quarter turn the centre
    // offset (20, 15) becomes (-15, 20), and adding (10, 20) gives (-5, 40); turned about its own
    // centre it would have stayed at (30, 35). Layer bounds are the record's size divided by the
    // scale, 100 / 2 = 50 and 40 / 0.5 = 80, which is why a zero scale needs a replacement. The
    // view keeps the full size.
    const std::vector<Row> rows = {
        {"unturned: centre in the middle",
         placed(QRectF(10, 20, 40, 30), 0),
         {0, 0, 40, 30},
         {10, 20},
         {30, 35}},
        {"quarter turn about the origin, not the centre",
         placed(QRectF(10, 20, 40, 30), 90),
         {0, 0, 40, 30},
         {10, 20},
         {-5, 40}},
        {"half turn", placed(QRectF(10, 20, 40, 30), 180), {0, 0, 40, 30}, {10, 20}, {-10, 5}},
        {"negative angle turns anticlockwise",
         placed(QRectF(0, 0, 20, 10), -90),
         {0, 0, 20, 10},
         {0, 0},
         {5, -10}},
        {"scaled content keeps its unscaled size",
         placed(QRectF(0, 0, 100, 40), 0, 2, 0.5),
         {0, 0, 50, 80},
         {0, 0},
         {50, 20}},
        {"a zero scale counts as 1",
         placed(QRectF(0, 0, 100, 40), 0, 0, 1),
         {0, 0, 100, 40},
         {0, 0},
         {50, 20}},
        {"on a flash card: relative to the card's top-left corner",
         placed(QRectF(110, 230, 20, 10), 0, 1, 1, QPointF(100, 200)),
         {0, 0, 20, 10},
         {10, 30},
         {20, 35}},
    };
    for (const Row &row : rows) {
        const LayerGeometry g = layerGeometry(row.placement);
        EXPECT_EQ(g.layerBounds, row.layerBounds) << row.name;
        // The layer's position is the corner less any card origin, without a turn, so it can be
        // held to a much tighter tolerance than the centre.
        expectNear(g.layerPosition, row.layerPosition, 1e-9, row.name);
        EXPECT_EQ(g.viewBounds, QRectF(QPointF(0, 0), row.placement.bound.size())) << row.name;
        // The corners are turned in single precision, as stored records are.
        expectNear(g.viewCenter, row.viewCenter, 1e-4, row.name);
        // The view placed at viewPosition with viewTransform has its centre at viewCenter, and its
        // origin where the record's origin is.
        const QPointF centre = g.viewTransform.map(g.viewBounds.center()) + g.viewPosition;
        expectNear(centre, row.viewCenter, 1e-4, row.name);
        expectNear(g.viewPosition, row.placement.bound.topLeft() - row.placement.flashCardOrigin.value_or(QPointF()),
                   1e-4, row.name);
    }
}

TEST(LayerGeometryTest, LayerTransformScalesBeforeItTurns)
{
    LayerPlacement p;
    p.bound = QRectF(0, 0, 100, 40);
    p.scaleX = 2;
    p.scaleY = 0.5;
    const LayerGeometry scaled = layerGeometry(p);
    // The unscaled bounds cover the record's 100 × 40 on screen.
    EXPECT_EQ(scaled.layerTransform.mapRect(scaled.layerBounds), QRectF(0, 0, 100, 40));
    EXPECT_DOUBLE_EQ(scaled.layerTransform.m11(), 2);
    EXPECT_DOUBLE_EQ(scaled.layerTransform.m22(), 0.5);

    p.degrees = 90;
    // The order matters because the scales differ: turning first would take (1, 0) to (0, 1), and
    // scaling y by 0.5 would then give (0, 0.5) instead of (0, 2).
    const QPointF far = layerGeometry(p).layerTransform.map(QPointF(1, 0));
    EXPECT_NEAR(far.x(), 0, 1e-5) << "scaled to (2, 0), then turned clockwise onto the y axis";
    EXPECT_NEAR(far.y(), 2, 1e-5);
    EXPECT_DOUBLE_EQ(layerRadians(180), values::kRecordPi) << "pi as records use it";
}

TEST(LayerGeometryTest, ImageLayersTileAt504PointsWithTheContentsScaleCapped)
{
    struct Row {
        double scale;
        double contents;
        double tilePixels;
    };
    // The contents scale is twice the zoom, held between 2 and 12. Zoom 3 gives 6 and tiles of 504
    // * 6 = 3024 pixels; 0.5 would give 1 and is raised to 2; 10 would give 20 and is cut to 12,
    // or 6048 pixels.
    for (const Row &row : {Row{3, 6, 3024}, Row{0.5, 2, 1008}, Row{10, 12, 6048}, Row{1, 2, 1008}}) {
        EXPECT_DOUBLE_EQ(tiledContentsScale(row.scale), row.contents) << row.scale;
        EXPECT_DOUBLE_EQ(tiledTileEdgePixels(tiledContentsScale(row.scale)), row.tilePixels) << row.scale;
    }
    // A scale that is not a number fails every comparison, so it needs the lower limit as a
    // definite result.
    EXPECT_DOUBLE_EQ(tiledContentsScale(std::nan("")), 2);
}

TEST(LayerKindTest, ChoosesWhatShowsEachKind)
{
    struct Row {
        const char *name;
        LayerKindInput input;
        LayerKind kind;
    };
    // Flags left out of a row keep their defaults. The first flag matters for shapes, where an
    // unreadable model falls back to a plain layer; the other two separate flash cards and covered
    // groups from plain groups. A type with an unknown name still gets a plain layer, whereas no
    // type at all gets none.
    const std::vector<Row> rows = {
        {"no type", {AnnotationKind::None}, LayerKind::None},
        {"highlight stays with the page", {AnnotationKind::Highlight}, LayerKind::None},
        {"underline", {AnnotationKind::Underline}, LayerKind::None},
        {"strike-out", {AnnotationKind::StrikeOut}, LayerKind::None},
        {"link", {AnnotationKind::Link}, LayerKind::None},
        {"PDF ink", {AnnotationKind::Ink}, LayerKind::Vector},
        {"drawn ink", {AnnotationKind::BeautyInk}, LayerKind::Vector},
        {"readable shape", {AnnotationKind::Square, true}, LayerKind::Vector},
        {"shape whose model does not decode", {AnnotationKind::Circle, false}, LayerKind::Plain},
        {"image", {AnnotationKind::Stamp}, LayerKind::Image},
        {"flash card", {AnnotationKind::Group, false, true, false}, LayerKind::FlashCard},
        {"covered group", {AnnotationKind::Group, false, false, true}, LayerKind::Cover},
        {"plain group", {AnnotationKind::Group}, LayerKind::Plain},
        {"video", {AnnotationKind::YoutubeVideo}, LayerKind::Video},
        {"text box", {AnnotationKind::FreeText}, LayerKind::FreeText},
        {"form field", {AnnotationKind::Widget}, LayerKind::Widget},
        {"custom stamp", {AnnotationKind::CustomStamp}, LayerKind::CustomStamp},
        {"unknown type", {annotationKind(QStringLiteral("/Sound"))}, LayerKind::Plain},
    };
    for (const Row &row : rows)
        EXPECT_EQ(layerKind(row.input), row.kind) << row.name;
}
