/*
 * Checks how recorded paragraphs are laid over a note's own text during a replay. The controller
 * asks its delegate, here FakeReplay, for timed objects and for frames by record name;
 * showTempParagraphs() turns the matches into the snapshot's temp section, and the layer draws
 * that section as cells of its own. The tests change the delegate's data, show or remove the
 * section, and compare what the controller and the layer hold. They also look up replay times by
 * point and press where recorded and real cells overlap.
 */
#include "Screenshot.h"
#include "TextNoteFixture.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ITextListViewControllerDelegate.h"
#include "textnotes/ParagraphCellItem.h"
#include "textnotes/ParagraphEditorItem.h"
#include "textnotes/TextListLayer.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>

// A replay as the editor would run it: the recorded objects with their times and the recorded cell
// frames by record name.
struct FakeReplay : textnotes::ITextListViewControllerDelegate {
    // Both methods return copies of the fields, so a test moves the replay on by assigning a
    // field, and the controller gets the new data the next time it asks.
    QList<textnotes::ReplayTempObject> replayTempAnnotations() override { return objects; }
    QHash<QString, QRectF> tempCellFrames() override { return frames; }

    QList<textnotes::ReplayTempObject> objects;
    QHash<QString, QRectF> frames;
};

// The text list's replay section shown on a real scene: recorded paragraphs drawn faintly at their
// recorded frames over the note's own text.
class ReplayTest : public TextNoteFixture {
public:
    void SetUp() override
    {
        TextNoteFixture::SetUp();
        scene = std::make_unique<QGraphicsScene>(QRectF(0, 0, 612, 400));
        list = std::make_unique<textnotes::ITextListViewController>(*manager);
        layer = std::make_unique<textnotes::TextListLayer>(*scene, *list, 10);
        // View and delegate are in place before loadNote(), so the layer takes part from the first
        // snapshot on.
        list->setView(layer.get());
        list->setDelegate(&replay);
        auto col = singleColumnBlock(0);
        paragraph(col, "today's text");
        paragraph(col, "second paragraph");
        list->loadNote(note);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the layer was built on the list and the scene, and the list on the
        // fixture's manager.
        layer.reset();
        list.reset();
        scene.reset();
        TextNoteFixture::TearDown();
    }
    // A paragraph as a recording keeps it: not part of the note's text.
    std::shared_ptr<persistence::TParagraph> recorded(const QString &recordName, const QString &text)
    {
        // The new paragraph gets no parent, so no column holds it and it stays out of the main
        // section. Its record name is what links it to a recorded frame.
        auto made = main()->insertNewObject<persistence::TParagraph>();
        made->setRecordName(recordName);
        made->setAttributedText(text::AttributedString(text));
        return made;
    }
    // Reads the controller's snapshot, not the layer's cells, so a test can check the two against
    // each other.
    QStringList tempTexts() const
    {
        QStringList out;
        for (const auto &p : list->snapshot().temp())
            out << p->attributedText().string();
        return out;
    }
    // An unknown record name would give an empty rectangle here, not an error.
    QRectF mainCell(int item) const { return list->frames().cellFrames.value(*list->paragraphAt(item)->recordName()); }

    // Declared before the list, which keeps answering through this delegate, and so destroyed
    // after it.
    FakeReplay replay;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<textnotes::ITextListViewController> list;
    std::unique_ptr<textnotes::TextListLayer> layer;
};

TEST_F(ReplayTest, RecordedParagraphsWithFramesAreShownFaintlyInOrderAndKeptUntilRemoved)
{
    const auto first = recorded("P-1", "as recorded first");
    const auto unframed = recorded("P-2", "no recorded frame");
    const auto second = recorded("P-3", "as recorded second");
    // Two of the four entries have to drop out: the group is no paragraph, and P-2 has no frame.
    // The times run against the list order (P-3 at 4.0 comes before P-1 at 3.0), so a section
    // sorted by time would fail.
    replay.objects = {{second, 4.0}, {group, 1.0}, {unframed, 2.0}, {first, 3.0}};
    replay.frames = {{"P-1", QRectF(40, 200, 300, 20)}, {"P-3", QRectF(40, 120, 300, 20)}};

    list->showTempParagraphs();
    EXPECT_EQ(tempTexts(), QStringList({"as recorded second", "as recorded first"}))
        << "the replay's order, other objects and paragraphs without a frame passed over";
    EXPECT_EQ(list->tempLocations(), QList<QRectF>({QRectF(40, 120, 300, 20), QRectF(40, 200, 300, 20)}));
    EXPECT_EQ(list->snapshot().main().size(), 2) << "the note's own text stays as it is";
    ASSERT_EQ(layer->tempCells().size(), 2);
    // cellCount() covers the note's own two paragraphs; the recorded cells are counted apart.
    EXPECT_EQ(layer->cellCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // The layer's cells, the controller's paragraphs and their locations run in parallel, so
        // one index serves all three.
        EXPECT_EQ(layer->tempCells()[i]->paragraph(), list->tempParagraphs()[i]);
        EXPECT_EQ(layer->tempCells()[i]->sceneBoundingRect(), list->tempLocations()[i]);
        EXPECT_DOUBLE_EQ(layer->tempCells()[i]->opacity(), 0.3);
    }

    // Snapshots made while the replay shows them keep the section.
    list->updateUI(false);
    list->toggleExpanded(0);
    EXPECT_EQ(tempTexts(), QStringList({"as recorded second", "as recorded first"}));
    EXPECT_EQ(layer->tempCells().size(), 2);
    EXPECT_EQ(layer->tempCells()[1]->sceneBoundingRect(), QRectF(40, 200, 300, 20));

    list->removeTempParagraphs();
    // The snapshot, the controller's list and the layer's cells have to empty together.
    EXPECT_TRUE(list->snapshot().temp().isEmpty());
    EXPECT_TRUE(list->tempParagraphs().isEmpty());
    EXPECT_TRUE(layer->tempCells().isEmpty());
    list->updateUI(false);
    EXPECT_TRUE(list->snapshot().temp().isEmpty()) << "removed for good, not brought back by the next snapshot";
}

TEST_F(ReplayTest, AReplayWithoutRecordedParagraphsShowsNoSection)
{
    const auto unframed = recorded("P-2", "no recorded frame");
    const struct {
        const char *name;
        bool withDelegate;
        QList<textnotes::ReplayTempObject> objects;
    } cases[] = {
        {"only other objects", true, {{group, 1.0}}},
        {"a paragraph without a recorded frame", true, {{unframed, 2.0}}},
        {"nothing to replay", true, {}},
        {"no delegate", false, {{unframed, 2.0}}},
    };
    // The frames are not empty, but P-9 is none of the recorded paragraphs made here. It is the
    // failed match by name that keeps the section empty, not an empty table.
    replay.frames = {{"P-9", QRectF(0, 0, 10, 10)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        replay.objects = c.objects;
        // Set before showTempParagraphs(), which asks the delegate for its data.
        list->setDelegate(c.withDelegate ? &replay : nullptr);
        list->showTempParagraphs();
        EXPECT_TRUE(list->snapshot().temp().isEmpty());
        EXPECT_TRUE(layer->tempCells().isEmpty());
        EXPECT_EQ(layer->cellCount(), 2);
        // Removing a section that was not shown has to leave the main section alone; it also gives
        // the next case a fresh start.
        list->removeTempParagraphs();
        EXPECT_EQ(list->snapshot().main().size(), 2);
    }
}

TEST_F(ReplayTest, APointOnARecordedParagraphGivesItsTimeOnTheReplay)
{
    const auto first = recorded("P-1", "first");
    const auto second = recorded("P-3", "second");
    replay.objects = {{first, 3.5}, {second, 7.25}};
    // P-1 covers y 200 to 220 and P-3 covers 210 to 230, both from x 40 to 340. So y 205 hits only
    // the first, 215 hits both and 225 only the second.
    replay.frames = {{"P-1", QRectF(40, 200, 300, 20)}, {"P-3", QRectF(40, 210, 300, 20)}};

    EXPECT_EQ(list->tempParagraphAtPoint(QPointF(50, 205)), std::nullopt) << "only the main section is shown";
    list->showTempParagraphs();
    const struct {
        QPointF point;
        std::optional<double> time;
    } cases[] = {
        {QPointF(50, 205), 3.5},       // on the first only
        {QPointF(50, 215), 3.5},       // where both lie, the first in the section's order
        {QPointF(50, 225), 7.25},      // on the second only
        {QPointF(20, 205), std::nullopt},  // beside them
        {QPointF(50, 300), std::nullopt},  // below them
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1, %2").arg(c.point.x()).arg(c.point.y()).toStdString());
        EXPECT_EQ(list->tempParagraphAtPoint(c.point), c.time);
    }

    // The replay moved on and no longer holds the first paragraph: the first cell still answers, with
    // no time.
    replay.objects = {{second, 7.25}};
    EXPECT_EQ(list->tempParagraphAtPoint(QPointF(50, 215)), std::nullopt);
    // This point had the time 7.25 a moment ago. The time comes from the delegate, so without one
    // there is none to give.
    list->setDelegate(nullptr);
    EXPECT_EQ(list->tempParagraphAtPoint(QPointF(50, 225)), std::nullopt);
}

TEST_F(ReplayTest, RecordedCellsTakeNoPressesAndTheTextBelowStaysEditable)
{
    const auto over = recorded("P-1", "recorded over the first");
    const auto apart = recorded("P-3", "recorded apart");
    replay.objects = {{over, 1.0}, {apart, 2.0}};
    // P-1 lies exactly on the note's first cell, while P-3 covers y 300 to 320, well away from the
    // two short paragraphs. The presses below try one place of each kind.
    replay.frames = {{"P-1", mainCell(0)}, {"P-3", QRectF(40, 300, 300, 20)}};
    list->showTempParagraphs();
    ASSERT_EQ(layer->tempCells().size(), 2);

    EXPECT_FALSE(layer->pressAt(QPointF(80, 305))) << "a recorded cell alone is not a place to type";
    EXPECT_FALSE(layer->isDragHandleAt(QPointF(45, 305)));
    // The point lies in both the recorded cell and the real one under it, so the recorded cell
    // must let the press through.
    ASSERT_TRUE(layer->pressAt(mainCell(0).topLeft() + QPointF(30, 4)));
    EXPECT_EQ(layer->editor().paragraph(), list->paragraphAt(0)) << "the note's paragraph under it is edited";
}

TEST_F(ReplayTest, Screenshot)
{
    const auto before = recorded("P-1", "today's text as it was recorded yesterday");
    replay.objects = {{before, 1.0}};
    // Placed 30 points below the second paragraph's cell, so the picture shows the faint text next
    // to the note's own.
    replay.frames = {{"P-1", mainCell(1).translated(0, 30)}};
    list->showTempParagraphs();
    scene->setBackgroundBrush(Qt::white);  // the paper the text lies on
    QGraphicsView view(scene.get());
    view.resize(640, 200);
    view.show();
    view.centerOn(306, 60);
    // Lets the window get shown and painted before its picture is taken.
    QApplication::processEvents();
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        // The theme's suffix goes into the file name, so one theme's picture does not overwrite
        // another's.
        EXPECT_FALSE(testsupport::saveScreenshot(&view, "textnotes_replay_" + suffix).isEmpty());
    });
}
