/*
 * Checks how setBounds writes a rectangle into a record and carries it over to the record's custom
 * shape, which is kept unscaled, and to the points of a line. The refusal test shows that a false
 * result leaves the stored rectangle as it was. The last test saves first and then reads the
 * changed keys to see which values were written.
 */
#include "AnnotationFixture.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"

using namespace annotations;

using BoundsTest = AnnotationFixture;

TEST_F(BoundsTest, WritesTheRectangleAndKeepsTheShapeFrameInStepWithItsScale)
{
    auto square = annotation(kinds::Square, {0, 0, 10, 10});
    setCustomShape(*square, MyCustomShape::initWithShapeType(ShapeType::kRectangle, {0, 0, 10, 10}));
    square->setScalex(2);
    square->tempBoundPoints = {QPointF(1, 1)};
    // The frame's width is the new width divided by the scale, 100 / 2 = 50; no vertical scale is
    // set, so the height stays 40.
    ASSERT_TRUE(setBounds(*square, false, {5, 6, 100, 40}));
    EXPECT_EQ(boundRect(*square), QRectF(5, 6, 100, 40));
    EXPECT_EQ(customShape(*square)->frame, QRectF(5, 6, 50, 40)) << "the stored width stays 100";
    EXPECT_TRUE(square->tempBoundPoints.isEmpty());

    auto text = annotation(kinds::FreeText, {0, 0, 10, 10});
    EXPECT_TRUE(setBounds(*text, false, {1, 2, 3, 0})) << "a height of 0 is accepted";
    EXPECT_EQ(text->boundh(), 0.0f);
}

TEST_F(BoundsTest, MovesOnlyTheFreeEndsOfALine)
{
    auto line = annotation(kinds::Line, {10, 10, 100, 50});
    setCustomShape(*line, MyCustomShape::initWithShapeType(ShapeType::kLine, {10, 10, 100, 50}));
    // Only the name is set and no such record is made here, so the name alone marks the end as
    // attached.
    line->setConnector2recordname(QStringLiteral("Annotation.other"));
    ASSERT_TRUE(setBounds(*line, true, {30, 15, 100, 50}));
    // The origin moves from (10, 10) to (30, 15), which takes the first end from (10, 60) to (30,
    // 65).
    EXPECT_EQ(customShape(*line)->points, (QList<QPointF>{{30, 65}, {110, 10}}))
        << "the first end moves by (20, 5); the attached second end stays";

    ASSERT_TRUE(setBounds(*line, false, {0, 0, 100, 50}));
    EXPECT_EQ(customShape(*line)->points, (QList<QPointF>{{30, 65}, {110, 10}})) << "without moveFreeEnds";
}

TEST_F(BoundsTest, RefusesANegativeHeightOrValuesThatAreNotFinite)
{
    auto record = annotation(kinds::Square, {1, 2, 3, 4});
    EXPECT_FALSE(setBounds(*record, false, {0, 0, 10, -1}));
    EXPECT_FALSE(setBounds(*record, false, {std::nan(""), 0, 10, 10}));
    // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it could only be
    // stored as infinity.
    EXPECT_FALSE(setBounds(*record, false, {0, 0, 1e39, 10}));
    EXPECT_EQ(boundRect(*record), QRectF(1, 2, 3, 4));
}

TEST_F(BoundsTest, ChangesOnlyTheValuesThatDifferAndFillsMissingOnes)
{
    auto square = annotation(kinds::Square, {1, 2, 3, 4});
    auto bare = make<persistence::Annotation>();
    bare->setType(kinds::Square);
    bare->setParent(container);
    // Saving empties the change lists, so the keys read below come from setBounds alone.
    ASSERT_TRUE(context->save().ok());

    ASSERT_TRUE(setBounds(*square, false, {1, 50, 3, 4}));
    EXPECT_EQ(square->changedKeys(), QStringList{QStringLiteral("boundy1")}) << "moved down only";
    EXPECT_EQ(boundRect(*square), QRectF(1, 50, 3, 4));

    // Values that were missing are written even where the new value is 0.
    ASSERT_TRUE(setBounds(*bare, false, {0, 7, 0, 0}));
    EXPECT_EQ(bare->changedKeys(), (QStringList{QStringLiteral("boundh"), QStringLiteral("boundw"),
                                                QStringLiteral("boundx1"), QStringLiteral("boundy1")}));
    EXPECT_EQ(bare->boundx1(), 0.0f);
    EXPECT_EQ(bare->boundh(), 0.0f);
}
