/*
 * Feeds the pen input's plain calculations with fixed numbers, with no store, scene or waiting.
 * The eraser cases cover its reach, the area of a sweep and which annotation kinds the options let
 * it take. The others follow a stroke towards its record: time stamps counted from the start, then
 * samples and outline moved to the corner of the outline box. Link underlines go the other way,
 * from stored floats back to lines in the note.
 */
#include "ink/StoredInk.h"
#include "peninput/EraserSweep.h"
#include "peninput/InkRecord.h"
#include "peninput/LinkUnderlines.h"
#include "peninput/StrokeTimeline.h"
#include "values/FloatArrays.h"

#include <gtest/gtest.h>

using namespace peninput;
using annotations::AnnotationKind;
using values::BrushName;

TEST(EraserSweep, HitsWithinSevenAndAHalfUnitsOfAStroke)
{
    // Both ends of the sweep are equal here, so each call is a tap at one point. The reach also
    // ends past the line's tip: x = 108 is 8 beyond 100 and misses. An outline of a single point
    // has no segment and is missed even at distance 0.
    const QList<QPointF> line{QPointF(0, 0), QPointF(100, 0)};
    EXPECT_TRUE(eraserSweepHits(line, QPointF(50, 7), QPointF(50, 7)));
    EXPECT_FALSE(eraserSweepHits(line, QPointF(50, 8), QPointF(50, 8)));
    EXPECT_FALSE(eraserSweepHits(line, QPointF(108, 0), QPointF(108, 0)));
    EXPECT_FALSE(eraserSweepHits({QPointF(0, 0)}, QPointF(0, 0), QPointF(0, 0)));
}

TEST(EraserSweep, AFastSweepAcrossAThinLineHitsIt)
{
    const QList<QPointF> line{QPointF(0, 0), QPointF(100, 0)};
    // Both ends far from the line; the sweep crosses it.
    EXPECT_TRUE(eraserSweepHits(line, QPointF(50, -200), QPointF(50, 200)));
    EXPECT_FALSE(eraserSweepHits(line, QPointF(150, -200), QPointF(150, 200)));
    // The corners come unsorted in x and are put in order, x 0 to 10 and y 20 to 40; 7.5 more on
    // each side gives 25 by 35.
    const QRectF rect = eraserSweepRect(QPointF(10, 20), QPointF(0, 40));
    EXPECT_EQ(rect, QRectF(-7.5, 12.5, 25, 35));
}

TEST(EraserSweep, WhatTheOptionsLetTheEraserTake)
{
    EraserOptions nothing, everything;
    for (auto name : {EraserOptionsEnum::erasePens, EraserOptionsEnum::eraseMarkers, EraserOptionsEnum::eraseTextHighlights,
                      EraserOptionsEnum::eraseHyperlinks, EraserOptionsEnum::eraseTextBoxes, EraserOptionsEnum::eraseShapes,
                      EraserOptionsEnum::erasePhotos}) {
        nothing.options.append(std::make_shared<EraserOption>(name, QString(), false));
        everything.options.append(std::make_shared<EraserOption>(name, QString(), true));
    }
    // The flags are the expected answers with no options object, with the listed options off and
    // with them on. Without options just the ink kinds may be marked. A connector stays erasable
    // with everything off, and the last three kinds are refused even with everything on.
    const struct {
        AnnotationKind kind;
        std::optional<BrushName> brush;
        bool withoutOptions, allOff, allOn;
    } cases[] = {
        {AnnotationKind::Ink, {}, true, false, true},
        {AnnotationKind::BeautyInk, BrushName::Pen, true, false, true},
        {AnnotationKind::BeautyInk, BrushName::FountainPen, true, false, true},
        {AnnotationKind::BeautyInk, BrushName::HighlighterMarker, true, false, true},
        {AnnotationKind::BeautyInk, std::nullopt, true, false, true},
        {AnnotationKind::BeautyInk, BrushName::Connector, true, true, true},
        {AnnotationKind::Highlight, {}, false, false, true},
        {AnnotationKind::Link, {}, false, false, true},
        {AnnotationKind::Square, {}, false, false, true},
        {AnnotationKind::Line, {}, false, false, true},
        {AnnotationKind::Stamp, {}, false, false, true},
        {AnnotationKind::FreeText, {}, false, false, true},
        {AnnotationKind::Underline, {}, false, false, false},
        {AnnotationKind::CustomStamp, {}, false, false, false},
        {AnnotationKind::Widget, {}, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(eraserMayMark(c.kind, c.brush, std::nullopt), c.withoutOptions) << int(c.kind);
        EXPECT_EQ(eraserMayMark(c.kind, c.brush, nothing), c.allOff) << int(c.kind);
        EXPECT_EQ(eraserMayMark(c.kind, c.brush, everything), c.allOn) << int(c.kind);
    }
    EXPECT_TRUE(eraserAutoDeselects(std::nullopt));
    EXPECT_TRUE(eraserAutoDeselects(nothing));  // the option is missing
    EraserOptions stay;
    stay.options.append(std::make_shared<EraserOption>(EraserOptionsEnum::autoDeselect, QString(), false));
    EXPECT_FALSE(eraserAutoDeselects(stay));
}

TEST(StrokeTimeline, KeepsMillisecondsAfterAHundredDaysOfUptime)
{
    // The start has to be subtracted in double, before narrowing to float: at this uptime a float
    // cannot tell one millisecond from the next, while differences of at most 0.5 s can.
    const double uptime = 100.0 * 86400;
    StrokeTimeline timeline;
    timeline.begin(uptime);
    for (int i = 1; i <= 500; ++i)
        timeline.add(uptime + i * 0.001);
    ASSERT_EQ(timeline.size(), 501);
    EXPECT_EQ(timeline.stamps().first(), 0.0f);
    for (int i = 1; i <= 500; ++i) {
        EXPECT_NEAR(timeline.stamps()[i], i * 0.001, 1e-5);
        EXPECT_GT(timeline.stamps()[i], timeline.stamps()[i - 1]);
    }
    // Single precision would have lost it: 100 days as a float are 1/2 s apart.
    EXPECT_EQ(float(uptime + 0.001) - float(uptime), 0.0f);
    EXPECT_EQ(timeline.data().size(), 501 * 4);
    timeline.keepEnds();
    EXPECT_EQ(timeline.size(), 2);
}

TEST(InkRecord, SamplesAreCommittedRelativeToTheOutlineBox)
{
    // x runs from 100 to 140 and y is 200 or 201; half the size of 4 on each side gives the bounds
    // below.
    QList<ink::LinePoint> points;
    for (int i = 0; i < 5; ++i) {
        ink::LinePoint p;
        p.x = p.avx = 100 + i * 10;
        p.y = p.avy = 200 + (i % 2);
        p.size = p.avsize = 4;
        p.force = 2;
        p.altitude = 1;
        p.azimuth = QPointF(0, 1);
        p.time = 99;
        points.append(p);
    }
    ink::BrushBase brush = *ink::BrushBase::highlighterMarkerPreset(QString());
    const QRectF bounds(98, 198, 44, 5);
    const InkRecordValues v = inkRecordValues(points, bounds, brush, QByteArray(20, 0), true);
    EXPECT_EQ(v.drawpoints.size(), 32 * 5);
    EXPECT_EQ(v.orderShift, kMarkerOrderShift);
    const auto path = ink::bezierPathFromDrawPaths(v.drawpaths);
    ASSERT_TRUE(path.has_value());
    const QRectF box = path->boundingRect();
    EXPECT_NEAR(box.left(), 0, 0.5);
    EXPECT_NEAR(box.width(), bounds.width(), 0.5);
    EXPECT_EQ(path->elementAt(0).x, path->elementAt(path->elementCount() - 1).x);  // closed
    const auto stored = ink::samplesFromDrawPoints(v.drawpoints);
    // The box's corner is subtracted from the positions, 100 - 98 = 2 and 110 - 98 = 12, while the
    // force passes unchanged.
    EXPECT_EQ(stored[0].x, 2);
    EXPECT_EQ(stored[1].x, 12);
    EXPECT_EQ(stored[1].force, 2);
}

TEST(LinkUnderlines, CompleteTriplesOnly)
{
    EXPECT_TRUE(linkUnderlines(values::dataFromFloatArray({1, 2}), QPointF()).isEmpty());
    // A triple is start x, end x and y, relative to the given corner: 0, 50, 12 at (100, 200) runs
    // from 100 to 150 at y 212. The seventh float has no partners and is dropped.
    const auto lines = linkUnderlines(values::dataFromFloatArray({0, 50, 12, 5, 9, 30, 7}), QPointF(100, 200));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QLineF(100, 212, 150, 212));
    EXPECT_EQ(lines[1], QLineF(105, 230, 109, 230));
}
