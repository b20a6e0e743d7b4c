// Connectors: where ends attach, the stored record, too short drags, the snap indicator's pulse.

#include "NoteStoresFixture.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "transform/ConnectorDrag.h"
#include "transform/ConnectorTargets.h"
#include "values/PointListStrings.h"

#include <gtest/gtest.h>

using namespace transform;
using annotations::AnnotationKind;

namespace {

// A rectangle record with outline points every 5 units, as the index keeps them.
overlay::IndexedRecord rectangle(const QString &name, const QRectF &r, AnnotationKind kind = AnnotationKind::Square)
{
    overlay::IndexedRecord record;
    record.recordName = name;
    record.kind = kind;
    record.bounds = r;
    for (double x = r.left(); x <= r.right(); x += 5) {
        record.outline.append({x, r.top()});
        record.outline.append({x, r.bottom()});
    }
    for (double y = r.top(); y <= r.bottom(); y += 5) {
        record.outline.append({r.left(), y});
        record.outline.append({r.right(), y});
    }
    return record;
}

}  // namespace

TEST(ConnectorTargetsTest, AnEndAttachesWithinTheSquareRootOfSixty)
{
    overlay::RecordIndex index;
    index.upsert(rectangle("box", {100, 100, 100, 100}));
    // 7 units right of the right edge's outline point (200, 150) attaches, 8 does not.
    EXPECT_NE(connectorTargetAt(index, {}, {207, 150}), nullptr);
    EXPECT_EQ(connectorTargetAt(index, {}, {208, 150}), nullptr);
    EXPECT_EQ(connectorTargetAt(index, QStringLiteral("box"), {200, 150}), nullptr) << "the excluded record";
}

TEST(ConnectorTargetsTest, MarkupLinksAndConnectorsNeverTakeAnEnd)
{
    for (AnnotationKind kind : {AnnotationKind::Highlight, AnnotationKind::Underline, AnnotationKind::Link}) {
        overlay::RecordIndex index;
        index.upsert(rectangle("m", {100, 100, 100, 100}, kind));
        EXPECT_EQ(connectorTargetAt(index, {}, {200, 150}), nullptr);
    }
    overlay::RecordIndex index;
    auto connector = rectangle("c", {100, 100, 100, 100}, AnnotationKind::Line);
    connector.hasConnectorEnds = true;
    index.upsert(connector);
    EXPECT_EQ(connectorTargetAt(index, {}, {200, 150}), nullptr);
}

TEST(ConnectorTargetsTest, OnALineTheEndSitsAtTheFractionOfTheTouch)
{
    const overlay::IndexedRecord line = rectangle("l", {0, 0, 100, 1}, AnnotationKind::Line);
    const ConnectorSnap snap = snapOnTarget(line, {25, 3}, std::make_pair(QPointF(0, 0), QPointF(100, 0)));
    EXPECT_NEAR(snap.attachment.x(), std::hypot(25.0, 3.0) / 100, 1e-9);
    EXPECT_NEAR(snap.point.x(), std::hypot(25.0, 3.0), 1e-9);
}

TEST(ConnectorTargetsTest, IndicatorPulses)
{
    int phase = 0;
    QList<double> opacities;
    for (int i = 0; i < 10; ++i) {
        phase = nextIndicatorPhase(phase);
        opacities.append(indicatorOpacity(phase));
    }
    EXPECT_DOUBLE_EQ(opacities.first(), 1 - 5 / 49.0);
    EXPECT_DOUBLE_EQ(opacities[8], 1 - 45 / 49.0);
    EXPECT_DOUBLE_EQ(opacities[9], 1);
}

TEST(ConnectorDragTest, StartOnARectangleEndInSpace)
{
    overlay::RecordIndex index;
    index.upsert(rectangle("box", {100, 100, 100, 100}));
    ConnectorDrag drag(index);
    drag.begin({203, 152});
    EXPECT_EQ(drag.startRecord(), QStringLiteral("box"));
    EXPECT_EQ(drag.shape()->points[0], QPointF(200, 150)) << "on the nearest outline point";
    drag.move({400, 150});
    EXPECT_FALSE(drag.indicator().has_value());
    const auto connector = drag.finish();
    ASSERT_TRUE(connector.has_value());
    EXPECT_EQ(connector->start, QStringLiteral("box"));
    EXPECT_FALSE(connector->end.has_value());
    EXPECT_EQ(connector->bound, QRectF(200, 150, 200, 1)) << "a horizontal connector is 1 high";
    EXPECT_FALSE(drag.isActive());
}

TEST(ConnectorDragTest, TheEndNeverAttachesToTheStartsRecord)
{
    overlay::RecordIndex index;
    index.upsert(rectangle("box", {100, 100, 100, 100}));
    ConnectorDrag drag(index);
    drag.begin({200, 150});
    drag.move({100, 150});
    EXPECT_FALSE(drag.endRecord().has_value());
}

TEST(ConnectorDragTest, ShortDragStoresNothing)
{
    overlay::RecordIndex index;
    ConnectorDrag drag(index);
    drag.begin({10, 10});
    drag.move({14, 10});
    EXPECT_FALSE(drag.finish().has_value());
}

class ConnectorStoreTest : public NoteStoresFixture {};

TEST_F(ConnectorStoreTest, StoredAsOneLineRecordWithItsAttachments)
{
    overlay::RecordIndex index;
    index.upsert(rectangle("a", {0, 0, 100, 100}));
    index.upsert(rectangle("b", {300, 0, 100, 100}));
    ConnectorDrag drag(index);
    drag.begin({100, 50});
    drag.move({303, 50});
    EXPECT_EQ(drag.endRecord(), QStringLiteral("b"));
    ASSERT_TRUE(drag.indicator().has_value());
    const auto connector = drag.finish();
    ASSERT_TRUE(connector.has_value());

    persistence::RecordEditor editor(*manager);
    const int rows = historyRows();
    std::optional<bool> saved;
    const auto ids = storeConnector(editor, manager->factories(), note->objectID(), *connector, Qt::blue,
                                    [&](const persistence::Result<void> &r) { saved = r.ok(); });
    ASSERT_EQ(ids.size(), 1);
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value(); }));
    settle();
    EXPECT_EQ(historyRows(), rows + 1);
    auto line = std::dynamic_pointer_cast<persistence::Annotation>(main()->objectWithID(ids.first()));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->type(), annotations::kinds::Line);
    EXPECT_EQ(line->connector1recordname(), QStringLiteral("a"));
    EXPECT_EQ(line->connector2recordname(), QStringLiteral("b"));
    const QPointF startAt = values::pointsFromListString(line->connector1pt().value_or(QString())).value(0);
    EXPECT_NEAR(startAt.x(), 1, 1e-5) << "the middle of the right edge";
    EXPECT_NEAR(startAt.y(), 0.5, 1e-5);
    EXPECT_FLOAT_EQ(line->linewidth().value_or(0), 1);
    EXPECT_EQ(annotations::boundRect(*line), QRectF(100, 50, 200, 1));
    const auto shape = annotations::customShape(*line);
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->points[1], QPointF(300, 50));
}
