#include "overlay/RecordIndex.h"
#include "peninput/EraserSession.h"

#include <gtest/gtest.h>

namespace {

// A pen stroke's index entry with its outline made, as the index keeps it after its first use.
overlay::IndexedRecord eraserTestStroke(const QString &name, const QList<QPointF> &outline, const QRectF &bounds)
{
    overlay::IndexedRecord r;
    r.recordName = name;
    r.kind = annotations::AnnotationKind::BeautyInk;
    r.brush = values::BrushName::Pen;
    r.outline = outline;
    r.bounds = bounds;
    return r;
}

}  // namespace

TEST(EraserSession, MarksAStraightLineWhoseAreaHasNoHeight)
{
    // A horizontal line's rectangle has no height; the sweep still reaches it.
    overlay::RecordIndex index;
    index.upsert(eraserTestStroke(QStringLiteral("flat"), {QPointF(0, 50), QPointF(100, 50)}, QRectF(0, 50, 100, 0)));
    peninput::EraserSession session(index);
    session.begin(std::nullopt);
    EXPECT_EQ(session.preview(QPointF(40, 20), QPointF(40, 80)), 1);
    EXPECT_EQ(session.marked(), QStringList{QStringLiteral("flat")});
}

TEST(EraserSession, AnOutlineReachingPastItsRectangleIsStillFound)
{
    // The entry's rectangle covers only the start; the outline runs on to x = 300.
    overlay::IndexedRecord r =
        eraserTestStroke(QStringLiteral("long"), {QPointF(0, 0), QPointF(300, 0)}, QRectF(0, -2, 10, 4));
    overlay::RecordIndex index;
    index.upsert(r);
    peninput::EraserSession session(index);
    session.begin(std::nullopt);
    EXPECT_EQ(session.preview(QPointF(250, -30), QPointF(250, 30)), 1);
}

TEST(EraserSession, EachRecordIsMarkedOnceAndRecordsGoneSinceTheStartAreSkipped)
{
    overlay::RecordIndex index;
    index.upsert(eraserTestStroke(QStringLiteral("a"), {QPointF(0, 0), QPointF(100, 0)}, QRectF(0, -1, 100, 2)));
    index.upsert(eraserTestStroke(QStringLiteral("b"), {QPointF(0, 40), QPointF(100, 40)}, QRectF(0, 39, 100, 2)));
    peninput::EraserSession session(index);
    session.begin(std::nullopt);
    EXPECT_EQ(session.candidateCount(), 2);
    index.remove(QStringLiteral("b"));
    EXPECT_EQ(session.preview(QPointF(50, -20), QPointF(50, 60)), 1);
    EXPECT_EQ(session.preview(QPointF(60, -20), QPointF(60, 60)), 0);
    EXPECT_EQ(session.marked(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(session.commit(), QStringList{QStringLiteral("a")});
}
