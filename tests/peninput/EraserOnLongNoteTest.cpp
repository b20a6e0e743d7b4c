// The eraser over a long note opened a moment ago, before the overlay has read the rest of the note: a
// stroke far from the first view is found, marked and deleted as on a note read whole.

#include "../overlay/OverlayStoreFixture.h"
#include "annotations/InkRecords.h"
#include "ink/BrushBase.h"
#include "ink/StoredInk.h"
#include "overlay/FloatingView.h"
#include "peninput/EraserSession.h"
#include "peninput/FloatingSelectionView.h"

#include <QGraphicsScene>

#include <cmath>

namespace {

constexpr double kEraserPageHeight = 792;

}  // namespace

class EraserOnLongNoteTest : public OverlayStoreFixture {
public:
    // A pen stroke across the rectangle, its samples relative to it as the pen stores them.
    QString penStroke(const QRectF &rect, int order)
    {
        ink::BrushBase pen;
        pen.defaultBrushSize = 2;
        pen.color = QColor(20, 40, 160);
        pen.name = values::BrushName::Pen;
        QList<ink::LinePoint> samples;
        for (int s = 0; s <= 30; ++s) {
            ink::LinePoint p;
            p.x = p.avx = s * rect.width() / 30;
            p.y = p.avy = rect.height() / 2 + rect.height() / 3 * std::sin(s / 4.0);
            p.size = p.avsize = 2;
            p.force = 1;
            samples.append(p);
        }
        auto stroke = annotation(annotations::kinds::BeautyInk, rect);
        stroke->setOrder(order);
        stroke->setDrawpoints(ink::drawPointsFromSamples(samples));
        annotations::applyBrush(*stroke, pen);
        annotations::writeBounds(*stroke, rect);
        return *stroke->recordName();
    }
};

TEST_F(EraserOnLongNoteTest, AStrokeFarFromTheFirstViewIsErasedBeforeTheNoteIsReadWhole)
{
    QStringList names;
    for (int page = 0; page < 12; ++page)
        names.append(penStroke(QRectF(100, page * kEraserPageHeight + 200, 300, 40), page));
    save(false);
    QGraphicsScene scene;
    overlay::FloatingView view(scene, *manager);
    view.setShownRect(QRectF(0, 0, 612, 800));
    ASSERT_TRUE(view.openNote(note->objectID()));
    ASSERT_FALSE(view.isIndexComplete());
    const QString far = names[10];
    ASSERT_FALSE(view.indexSoFar().contains(far));

    peninput::EraserSession session(peninput::eraserSessionParts(view));
    session.begin(std::nullopt);
    const double y = 10 * kEraserPageHeight + 220;
    EXPECT_EQ(session.preview(QPointF(250, y - 40), QPointF(250, y + 40)), 1);
    EXPECT_EQ(session.marked(), QStringList{far});
    EXPECT_EQ(session.commit(), QStringList{far});
    ASSERT_TRUE(test::spinUntil([&] { return !view.indexSoFar().contains(far); }));
    EXPECT_EQ(view.indexSoFar().size(), 11);
    EXPECT_TRUE(notesAnnotations().size() == 11);
}
