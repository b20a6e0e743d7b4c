/*
 * Checks that ink whose outlines PreparedInk flattens ahead of drawing gives the same picture as
 * ink flattened while it is drawn. The fixture builds a long list of records, and its draw method
 * renders them with or without prepared ink for an exact comparison. The last test asks strokeFor
 * directly: it hands out strokes in the order they were prepared, once each and for the transform
 * they were prepared with, and returns null otherwise. A null leaves drawing to the ordinary path,
 * so the order of calls changes the work done but not the picture.
 */
#include "AnnotationFixture.h"

#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/KindDrawing.h"
#include "annotations/PreparedInk.h"
#include "ink/OutlinePolygon.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"

#include <QPainter>
#include <QPicture>

#include <cmath>

using namespace annotations;

namespace {

constexpr QSize kInkPage(400, 300);

// Strokes over the page, more than two chunks' worth of them, with a dot and a record of another kind
// among them.
class PreparedInkTest : public AnnotationFixture {
public:
    void SetUp() override
    {
        AnnotationFixture::SetUp();
        for (int i = 0; i < 600; ++i) {
            // The steps 37 and 23 share no factor, so no two of the 600 strokes have the same
            // place. The furthest box starts at 324 by 242 and ends at 384 by 282, inside the
            // page.
            auto stroke = annotation(kinds::BeautyInk, {double(i % 37) * 9, double(i % 23) * 11, 60, 40}, i);
            QList<ink::LinePoint> samples;
            // Stroke 300 gets a single sample and becomes the dot; the others have twelve.
            for (int s = 0; s < (i == 300 ? 1 : 12); ++s) {
                ink::LinePoint p;
                p.x = p.avx = s * 5;
                p.y = p.avy = 20 + 12 * std::sin(s / 2.0 + i);
                p.size = p.avsize = 2 + i % 4;
                samples.append(p);
            }
            stroke->setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
            stroke->setColor(values::stringFromColor(QColor::fromHsv(i % 360, 200, 150)));
            // Each fifth stroke is scaled and each seventh turned, some of them both, so placement
            // is tested as well as shape. Stroke 0 has both.
            stroke->setScalex(i % 5 ? 1.0f : 0.7f);
            stroke->setRotateAngle(i % 7 ? 0.0f : 15.0f);
            records.push_back(stroke.get());
            kept.push_back(stroke);
            // The box goes in after stroke 100, so stroke i is records[i] up to 100 and records[i
            // + 1] from there on. The fixed indices in the last test rest on this.
            if (i == 100) {
                auto box = annotation(kinds::Square, {30, 30, 80, 50}, i);
                records.push_back(box.get());
                kept.push_back(box);
            }
        }
    }

    // The records drawn in `order` onto a page through `transform`, with ink prepared for `prepared`
    // (none: each outline flattened as it is drawn); `change` runs between preparing and drawing.
    QImage draw(const std::vector<const persistence::Annotation *> &order, bool withPrepared,
                const std::vector<const persistence::Annotation *> &prepared = {},
                const std::function<void(QPainter &)> &change = {})
    {
        QImage image(kInkPage, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(0.8, 0.8);
        // Declared after the painter and outside the `if`, so that it outlives the drawing loop,
        // which reaches it through a plain pointer in the options.
        std::optional<PreparedInk> ink;
        DrawOptions options;
        if (withPrepared) {
            // Built after the scale is set, because the outlines are prepared for the transform
            // the painter has at this moment.
            ink.emplace(prepared.empty() ? order : prepared, painter, foundation::WorkPriority::Visible);
            options.preparedInk = &*ink;
        }
        if (change)
            change(painter);
        for (const persistence::Annotation *record : order)
            drawInContext(*record, painter, options);
        return image;
    }

    std::vector<const persistence::Annotation *> records;
    // Owns the records; the list above holds plain pointers to them.
    std::vector<std::shared_ptr<persistence::Annotation>> kept;
};

}  // namespace

TEST_F(PreparedInkTest, PreparedOutlinesDrawWhatEachRecordDrawsAlone)
{
    // The pictures are compared exactly, without a tolerance: prepared ink may not move even one
    // edge pixel.
    const QImage alone = draw(records, false);
    EXPECT_EQ(draw(records, true), alone);
    // Drawn in another order, with records left out, or through a transform changed after preparing:
    // those records are flattened as usual, and the picture is the same.
    std::vector<const persistence::Annotation *> reversed(records.rbegin(), records.rend());
    EXPECT_EQ(draw(reversed, true, records), draw(reversed, false));
    std::vector<const persistence::Annotation *> everyThird;
    for (size_t i = 0; i < records.size(); i += 3)
        everyThird.push_back(records[i]);
    EXPECT_EQ(draw(everyThird, true, records), draw(everyThird, false));
    // Runs after preparing, so the painter's transform no longer matches the prepared one. Both
    // pictures get the same shift, or they could not be equal.
    const auto moved = [](QPainter &painter) { painter.translate(7, 3); };
    EXPECT_EQ(draw(records, true, records, moved), draw(records, false, {}, moved));
}

TEST_F(PreparedInkTest, NothingIsPreparedForDevicesThatKeepCurves)
{
    QPicture withPrepared, alone;
    // A QPicture records painter commands instead of pixels. A polygon drawn in place of a curve
    // would change the recorded bytes even where it looks the same. The painter ends with each
    // round, before the recordings are read.
    for (QPicture *picture : {&withPrepared, &alone}) {
        QPainter painter(picture);
        std::optional<PreparedInk> ink;
        DrawOptions options;
        if (picture == &withPrepared) {
            ink.emplace(records, painter, foundation::WorkPriority::Visible);
            options.preparedInk = &*ink;
        }
        for (const persistence::Annotation *record : records)
            drawInContext(*record, painter, options);
    }
    EXPECT_EQ(withPrepared.size(), alone.size());
    EXPECT_EQ(QByteArray(withPrepared.data(), int(withPrepared.size())),
              QByteArray(alone.data(), int(alone.size())));
}

TEST_F(PreparedInkTest, APreparedStrokeIsTheRecordsOutlineColourAndPlace)
{
    QImage image(kInkPage, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.scale(2, 2);
    const persistence::Annotation &turned = *records[7];
    ASSERT_NE(turned.rotateAngle().value_or(0), 0) << "a record that is turned";
    const persistence::Annotation &box = *records[101];
    ASSERT_EQ(annotationKind(box), AnnotationKind::Square);
    // Stroke 300, one place further on because of the box.
    const persistence::Annotation &dot = *records[301];
    // The first stroke of the first chunk, one that is turned, and the one after the dot (which has no
    // polygon) in a later chunk: each gets its own polygon of its chunk's points.
    const std::vector<const persistence::Annotation *> checked = {records[0], &turned, records[302]};
    // Works out the expected polygon by the steps of drawing one record alone. The tolerance takes
    // in the placement and the device transform together, but the points are moved by the
    // placement only, so they stay in the painter's own units.
    const auto flattened = [&](const persistence::Annotation &record) {
        const QTransform placement = inkPlacement(record, boundRect(record));
        std::vector<QPointF> polygon;
        EXPECT_TRUE(ink::buildOutlinePolygonFromDrawPaths(
            polygon, *record.drawpaths(), *ink::outlineTolerance(placement * painter.deviceTransform())));
        placeInkPolygon(polygon, placement);
        return polygon;
    };
    for (int i = 0; i < 20; ++i) {
        // Workers may still be preparing later chunks when it goes, or not have started any.
        PreparedInk ink(records, painter, foundation::WorkPriority::Idle);
        // Even rounds destroy the object straight after building it; odd rounds take strokes from
        // it first. Ten rounds of each give the workers' timing a chance to vary.
        if (i % 2 == 0)
            continue;
        // The lookups go forward from 0 to 7 to 302: records in between may be passed over without
        // being asked for.
        for (const persistence::Annotation *record : checked) {
            if (record == records[302]) {
                EXPECT_EQ(ink.strokeFor(dot, painter.deviceTransform()), nullptr) << "a dot is drawn as its path";
                // Record 8 has not been handed out before. It is refused because a later one, the
                // dot at 301, has been asked for already.
                EXPECT_EQ(ink.strokeFor(*records[8], painter.deviceTransform()), nullptr) << "drawn out of order";
            }
            const PreparedInk::Stroke *stroke = ink.strokeFor(*record, painter.deviceTransform());
            ASSERT_NE(stroke, nullptr);
            ASSERT_TRUE(stroke->polygon);
            EXPECT_EQ(std::vector<QPointF>(stroke->polygon->begin(), stroke->polygon->end()), flattened(*record))
                << "the outline as drawing it alone flattens and places it";
            EXPECT_EQ(stroke->color, values::colorFromString(*record->color()));
            EXPECT_EQ(stroke->opacity, 1.0f);
            if (record == &turned) {
                EXPECT_EQ(ink.strokeFor(turned, painter.deviceTransform()), nullptr) << "each record once";
                // QTransform() is the identity, while the ink was prepared for a painter scaled by
                // 2.
                EXPECT_EQ(ink.strokeFor(*records[9], QTransform()), nullptr) << "through another transform";
                EXPECT_EQ(ink.strokeFor(box, painter.deviceTransform()), nullptr) << "a record of another kind";
            }
        }
    }
}
