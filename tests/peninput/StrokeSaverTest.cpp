#include "NoteStoresFixture.h"
#include "WaitHelpers.h"
#include "annotations/layers/IAnnotLayer.h"
#include "environment/Environment.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "peninput/FloatingSelectionView.h"
#include "peninput/StrokeSaver.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

#include <QGraphicsScene>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace peninput;

namespace {

FinishedStroke shortStroke(const store::ObjectID &note, int n, std::optional<store::ObjectID> card = std::nullopt)
{
    FinishedStroke stroke;
    const QPointF from(20 + (n % 40) * 12, 20 + (n / 40) * 14);
    for (int i = 0; i < 6; ++i) {
        ink::LinePoint point;
        point.x = from.x() + i * 2;
        point.y = from.y() + i % 2;
        point.size = point.avsize = 2;
        point.pt1 = QPointF(point.x, point.y - 1);
        point.pt2 = QPointF(point.x, point.y + 1);
        stroke.main.points.append(point);
    }
    stroke.main.bounds = QRectF(from - QPointF(2, 2), QSizeF(16, 6));
    stroke.main.brush = *ink::BrushBase::penPreset(QString());
    stroke.note = note;
    stroke.flashCard = card;
    return stroke;
}

}  // namespace

class StrokeSaverTest : public NoteStoresFixture {
public:
    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        if (HasFatalFailure())
            return;
        save();
        view = std::make_unique<overlay::FloatingView>(scene, *manager);
        ASSERT_TRUE(view->openNote(note->objectID()));
        saver = std::make_unique<StrokeSaver>(*manager, peninput::strokeSaverOverlay(*view));
    }
    void TearDown() override
    {
        if (saver)
            saver->flushNow();
        settle();
        saver.reset();
        view.reset();
        NoteStoresFixture::TearDown();
    }
    // Flushes and waits until the continuation ran: every stroke committed before is written.
    void flushAndWait()
    {
        bool written = false;
        saver->flush([&] { written = true; });
        ASSERT_TRUE(test::spinUntil([&] { return written; }, 60000));
    }

    QGraphicsScene scene;
    std::unique_ptr<overlay::FloatingView> view;
    std::unique_ptr<StrokeSaver> saver;
};

// Every stroke is shown from contexts of its own until it is written; after that the contexts go, so a
// long session of drawing holds no more than the strokes not yet written.
TEST_F(StrokeSaverTest, TwoThousandStrokesHoldNoContextsOnceWritten)
{
    // Without undo entries, and on a large flash card: a stroke on the page asks its note for a group with
    // room, which counts the members of every full one, and undo entries cost as much as the strokes;
    // neither says anything about what is held.
    app::Environment &environment = app::Environment::sharedEnvironment();
    const bool undo = environment.undoEnabled.exchange(false);
    const auto restore = qScopeGuard([&] { environment.undoEnabled = undo; });
    auto card = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    card->setBoundx1(0);
    card->setBoundy1(0);
    card->setBoundw(600);
    card->setBoundh(800);
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    save(false);
    view->closeNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    constexpr int kStrokes = 2000;
    constexpr int kPerSave = 200;
    int mostHeld = 0;
    QStringList stored;
    QObject::connect(saver.get(), &StrokeSaver::strokeStored, [&](const QStringList &names) {
        stored += names;
        mostHeld = std::max(mostHeld, saver->contextsHeld());
    });
    for (int n = 0; n < kStrokes; ++n) {
        saver->commit(shortStroke(note->objectID(), n, card->objectID()));
        saver->startCountdown();
        if ((n + 1) % kPerSave == 0) {
            flushAndWait();
            ASSERT_EQ(saver->contextsHeld(), 0) << "after " << n + 1 << " strokes";
        }
    }
    ASSERT_EQ(stored.size(), kStrokes);
    EXPECT_LE(mostHeld, 2 * kPerSave);
    // The layers the strokes were shown with draw from the main context's records now.
    for (const QString &name : {stored.first(), stored[kStrokes / 2], stored.last()}) {
        annotations::IAnnotLayer *layer = view->layers().layer(name);
        ASSERT_NE(layer, nullptr) << name.toStdString();
        ASSERT_TRUE(layer->annotation());
        EXPECT_EQ(layer->annotation()->managedObjectContext(), main().get()) << name.toStdString();
    }
}

// Strokes drawn after a save began are not in that save: their contexts stay until the next one.
TEST_F(StrokeSaverTest, AStrokeBuiltAfterTheSaveBeganKeepsItsContextsUntilItIsWritten)
{
    saver->commit(shortStroke(note->objectID(), 0));
    saver->startCountdown();
    bool firstWritten = false;
    saver->flush([&] { firstWritten = true; });
    saver->commit(shortStroke(note->objectID(), 1));
    ASSERT_TRUE(test::spinUntil([&] { return firstWritten; }));
    saver->waitForQueue();
    ASSERT_TRUE(test::spinUntil([&] { return saver->contextsHeld() == 2; }));
    saver->startCountdown();
    flushAndWait();
    EXPECT_EQ(saver->contextsHeld(), 0);
}
