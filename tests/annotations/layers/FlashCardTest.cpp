// The views of a flash card: both sides laid out, one showing, the flip, the peel-off of a cover card,
// the highlight, and the sides' texts stored with history.

#include "LayerFixture.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/IFlashCardView.h"
#include "platform/foundation/Subscription.h"
#include "platform/store/ContextNotifications.h"
#include "values/ColorStrings.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QTextCursor>

#include <mutex>

using namespace annotations;

namespace {

// Makes flash card groups and binds views to them. A test normally creates a card, saves it, and
// only then binds the view, so that what the view stores later can be told apart from the setup.
class FlashCardTest : public LayerFixture {
public:
    // Only the front gets a text; the back has no text data at all, which the tests rely on for an
    // empty side. The group is not saved here, so callers can still change it before they call
    // save().
    std::shared_ptr<persistence::AnnotationGroup> card(const QRectF &rect, bool frontShowing = true)
    {
        auto g = manager->factories().availableAnnotationGroup(note, *main(), false, false, true);
        g->setIsFlashCard(true);
        g->setIsFrontShowing(frontShowing);
        g->setFrontStickyColor(values::stringFromColor(QColor(255, 240, 150)));
        g->setBackStickyColor(values::stringFromColor(QColor(180, 220, 255)));
        g->setFrontTextData(archivedAttributedText(text::AttributedString(QStringLiteral("Question"))));
        setGroupBounds(*g, rect);
        return g;
    }
    // The scene shows the item, but the flip, curl and editing calls go through the returned view,
    // so the test has to hold on to it.
    std::unique_ptr<IFlashCardView> bound(const std::shared_ptr<persistence::AnnotationGroup> &group)
    {
        auto view = std::make_unique<IFlashCardView>(environment());
        view->setAnnotationGroup(group);
        scene.addItem(view->item());
        return view;
    }
};

TEST(FlashCardGeometry, PlaceholderAndFlipSymbolOfA300By200Card)
{
    // The placeholder is centred across the card: (300 - 110) / 2 = 95. The flip symbol keeps 10
    // points to the right edge, 300 - (270 + 20), and 10 to the bottom, 200 - (176 + 14).
    EXPECT_EQ(flashCardPlaceholderRect(QSizeF(300, 200)), QRectF(95, 75, 110, 48));
    EXPECT_EQ(flashCardFlipSymbolRect(QSizeF(300, 200)), QRectF(270, 176, 20, 14));
}

TEST(FlashCardGeometry, TheCurlOnlyGoesForwardToTheOtherSideThenTheEmptyPage)
{
    // With true the pages run 0, 1, 2 and with false 1, 0, 2. Either way both sides come before
    // page 2, the empty one, and nothing follows it.
    EXPECT_EQ(flashCardPageAfter(0, true), 1);
    EXPECT_EQ(flashCardPageAfter(1, true), 2);
    EXPECT_EQ(flashCardPageAfter(0, false), 2);
    EXPECT_EQ(flashCardPageAfter(1, false), 0);
    EXPECT_FALSE(flashCardPageAfter(2, true));
}

TEST_F(FlashCardTest, BindingShowsTheSideThatIsUpWithItsTextAndColour)
{
    auto group = card(QRectF(50, 60, 300, 200), false);
    save(false);
    auto view = bound(group);
    // shownSide() is an optional bool: true for the front, false for the back, and empty once the
    // card is peeled off. Comparing with false therefore asks for the back, whereas EXPECT_FALSE
    // on the optional itself asks for a peeled card.
    EXPECT_EQ(view->shownSide(), false);
    EXPECT_FALSE(view->frontView()->isVisible());
    EXPECT_TRUE(view->backView()->isVisible());
    EXPECT_EQ(view->frontView()->textView()->attributedText().string(), QStringLiteral("Question"));
    EXPECT_TRUE(view->backView()->textView()->attributedText().isEmpty()) << "missing text data gives an empty side";
    EXPECT_EQ(view->frontView()->color().rgb(), QColor(255, 240, 150).rgb()) << "as the colour string keeps it";
    EXPECT_EQ(view->item()->pos(), QPointF(50, 60));
    // Child positions are in the card's own coordinates, so they match the values for a 300 by 200
    // card and do not include the card's place at (50, 60).
    EXPECT_EQ(view->backView()->buttonLayer()->pos(), QPointF(270, 176));
    EXPECT_EQ(view->backView()->backLayer()->pos(), QPointF(95, 75));
}

TEST_F(FlashCardTest, FlippingAnimatesOnlyToTheOtherSideAndNeverWhilePeeledOff)
{
    auto group = card(QRectF(0, 0, 200, 120));
    save(false);
    auto view = bound(group);
    view->flipToSide(true);
    EXPECT_FALSE(view->isFlipping()) << "that side is showing";
    view->flipToSide(false);
    EXPECT_TRUE(view->isFlipping());
    // The flip runs on the event loop, so the test has to keep that loop turning until the
    // animation reports its end.
    EXPECT_TRUE(test::spinUntil([&] { return !view->isFlipping(); }));
    EXPECT_EQ(view->shownSide(), false);
    // The turn is done with the item's transform, which has to be back at identity afterwards, or
    // the card would stay drawn and hit-tested in a distorted shape.
    EXPECT_TRUE(view->item()->transform().isIdentity());

    // Marks the card as peeled off: no side is showing, so a request to flip has nothing to turn
    // and must not start an animation.
    view->setPagingHidden(true);
    view->flipToSide(true);
    EXPECT_FALSE(view->isFlipping());
    EXPECT_FALSE(view->shownSide());
}

TEST_F(FlashCardTest, HighlightStates)
{
    auto view = bound(card(QRectF(0, 0, 100, 80)));
    auto *frame = static_cast<FlashCardItem *>(view->item());
    view->setHighlightState(1);
    EXPECT_EQ(frame->pen().color(), QColor(251, 73, 53));
    EXPECT_EQ(frame->pen().widthF(), 1.0);
    view->setHighlightState(2);
    EXPECT_EQ(frame->pen().widthF(), 3.0);
    // Values other than 1 and 2, negative ones included, remove the frame. The loop also shows
    // that the thick pen of state 2 does not linger.
    for (int state : {0, 3, -1}) {
        view->setHighlightState(state);
        EXPECT_EQ(frame->pen().style(), Qt::NoPen) << state;
    }
}

TEST_F(FlashCardTest, TextEditingStartsOnTheSideThatIsUp)
{
    auto view = bound(card(QRectF(0, 0, 200, 120), false));
    view->setTextEditing(true);
    EXPECT_TRUE(view->backView()->textView()->isEditing());
    EXPECT_FALSE(view->frontView()->textView()->isEditing());
    int ended = 0;
    // Set only after editing has begun, so the count covers the end of editing alone, which must
    // be reported exactly once.
    view->endEditingCallback = [&] { ++ended; };
    view->setTextEditing(false);
    EXPECT_FALSE(view->backView()->textView()->isEditing());
    EXPECT_EQ(ended, 1);
}

TEST_F(FlashCardTest, ASideStoresItsTextWithHistoryWhenItsBoxAsks)
{
    auto group = card(QRectF(0, 0, 200, 120));
    save(false);
    auto view = bound(group);
    // Counted after the setup has been saved, so only the side's own save can raise it.
    const int rows = historyRows();
    FreeTextBoxItem *box = view->frontView()->textView();
    box->beginEditing();
    QTextCursor cursor = box->textCursor();
    // The new text has to follow the existing one to give "Question two", so the cursor is not
    // left wherever editing happened to place it.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" two"));  // a blank: stored at once
    settle();
    // The save is finished in the background, so the stored text is polled rather than read once.
    EXPECT_TRUE(test::spinUntil([&] { return frontText(*group).string() == QStringLiteral("Question two"); }));
    EXPECT_GT(historyRows(), rows);
}

// A side is saved at every blank and again when the typing ends. Saves made in separate contexts land
// in no set order, so the last text could be overwritten by an earlier one: the saves go through the
// overlay's one background context, which saves them in the order asked.
TEST_F(FlashCardTest, ASidesSuccessiveSavesLandInOrderThroughTheOverlaysContext)
{
    auto group = card(QRectF(0, 0, 200, 120));
    save(false);
    auto view = bound(group);
    std::mutex mutex;
    QList<store::ObjectID> savedByOverlay;
    // Watches the overlay's background context itself, to prove which context did the saving. The
    // callback may run on another thread, hence the lock. Being declared after the mutex and the
    // list, the subscription is destroyed before both of them.
    const foundation::Subscription observer =
        host.background->addDidSaveObserver([&](const store::ContextDidSaveNotification &saved) {
            std::lock_guard lock(mutex);
            savedByOverlay += saved.updatedObjectIDs;
        });
    FreeTextBoxItem *box = view->frontView()->textView();
    box->beginEditing();
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    for (const char *word : {" one", " two", " three", " four"})
        cursor.insertText(QString::fromLatin1(word));  // each with a blank: stored at once
    // No blank follows this letter, so none of the saves made while typing contains it. Only the
    // save at the end of editing can store "fours", which makes a late "four" landing on top of it
    // visible.
    cursor.insertText(QStringLiteral("s"));
    box->endEditing();

    // Once no save is left, the last text is the stored one.
    EXPECT_TRUE(test::spinUntil([&] {
        // Both conditions are needed. The right text alone could still be overwritten by a save on
        // its way, and an idle manager alone says nothing about which text won.
        return manager->pendingSaves() == 0 && frontText(*group).string() == QStringLiteral("Question one two three fours");
    })) << "stored: " << frontText(*group).string().toStdString();
    std::lock_guard lock(mutex);
    // The right text would also appear if the saves had taken another route, so the group's ID has
    // to be among those this context saved.
    EXPECT_TRUE(savedByOverlay.contains(group->objectID()));
}

TEST_F(FlashCardTest, WithoutAnOverlayASideIsStoredThroughTheEditorAlone)
{
    auto group = card(QRectF(0, 0, 200, 120));
    save(false);
    // Passing false gives an environment without an overlay, so there is no shared background
    // context for the side's save to go through.
    auto view = std::make_unique<IFlashCardView>(environment(false));
    view->setAnnotationGroup(group);
    scene.addItem(view->item());
    // The back starts without text, so what is inserted here becomes the whole stored value,
    // wherever the cursor stands.
    FreeTextBoxItem *box = view->backView()->textView();
    box->beginEditing();
    box->textCursor().insertText(QStringLiteral("Answer"));
    box->endEditing();
    EXPECT_TRUE(test::spinUntil([&] { return backText(*group).string() == QStringLiteral("Answer"); }));
}

TEST_F(FlashCardTest, AnUnfinishedCurlChangesNothing_AFinishedOneHidesTheCardAndWhatItCovers)
{
    auto covered = annotation(kinds::Square, QRectF(10, 10, 50, 50));
    auto group = card(QRectF(0, 0, 200, 120));
    group->setIsCovering(true);
    save(false);
    // Set after a first save, so the group refers to an annotation that is already in the store.
    group->setCoveringObjectID(covered->recordName());
    save(false);
    auto view = bound(group);
    const int rows = historyRows();
    // A curl given up must not write anything: the history count stays the same and a side is
    // still showing.
    view->finishCurl(false);
    settle();
    EXPECT_EQ(historyRows(), rows);
    EXPECT_TRUE(view->shownSide().has_value());

    view->finishCurl(true);
    // The view gives up its side at once, while the two hidden flags are written in the background
    // and have to be waited for.
    EXPECT_FALSE(view->shownSide());
    EXPECT_TRUE(test::spinUntil([&] {
        // Both flags are optional and may never have been set, and a missing flag counts as not
        // hidden.
        return group->isCoveringHidden().value_or(false) && covered->isCoveredHidden().value_or(false);
    }));
    EXPECT_GT(historyRows(), rows);
}

}  // namespace

namespace {

// A card 200 wide: the curl is grabbed only in its right edge strip (24 view pixels, a quarter of a small
// card at most), folds half way between the edge and the pointer, and completes past half the width.
TEST(PageCurlTest, GrabbedAtTheRightEdgeFoldsHalfWayAndCompletesPastHalfTheWidth)
{
    // On this card the strip begins at 200 - 24 = 176, so x = 180 is in it at zoom 1. At zoom 2 it
    // begins at 200 - 12 = 188 and the same point misses. On a card 40 wide a quarter is 10, less
    // than 24, so the strip begins at 30: 31 is in and 29 is out.
    const QRectF card(0, 0, 200, 120);
    EXPECT_FALSE(PageCurl::grab(card, {100, 60}, 1)) << "the middle of the card selects it";
    EXPECT_FALSE(PageCurl::grab(card, {210, 60}, 1)) << "beside the card";
    EXPECT_TRUE(PageCurl::grab(card, {180, 60}, 1));
    EXPECT_FALSE(PageCurl::grab(card, {180, 60}, 2)) << "the strip is 24 view pixels: 12 points at zoom 2";
    EXPECT_TRUE(PageCurl::grab(QRectF(0, 0, 40, 40), {31, 20}, 1)) << "a quarter of a small card";
    EXPECT_FALSE(PageCurl::grab(QRectF(0, 0, 40, 40), {29, 20}, 1));

    struct Row {
        const char *why;
        double pointerX;
        double progress, fold;
        bool completes;
    };
    // Every drag starts at x = 190. Moving to 140 is 50 of 200 points, so progress is 0.25 and the
    // fold lies half that way in, at 200 - 25 = 175. Moving to -80 would be 270 points and is held
    // at 1, with the fold at 100. Exactly half already completes the curl.
    const Row rows[] = {
        {"not moved", 190, 0, 200, false},
        {"moved right: no backward curl", 230, 0, 200, false},
        {"a quarter", 140, 0.25, 175, false},
        {"half way", 90, 0.5, 150, true},
        {"past the left edge", -80, 1, 100, true},
    };
    for (const Row &row : rows) {
        auto curl = PageCurl::grab(card, {190, 60}, 1);
        ASSERT_TRUE(curl);
        // The height differs from the grab point on purpose: only the sideways movement counts.
        curl->moveTo({row.pointerX, 30});
        EXPECT_DOUBLE_EQ(curl->progress(), row.progress) << row.why;
        EXPECT_DOUBLE_EQ(curl->foldX(), row.fold) << row.why;
        EXPECT_EQ(curl->completes(), row.completes) << row.why;
        EXPECT_DOUBLE_EQ(curl->flat().right(), row.fold) << row.why;
        EXPECT_DOUBLE_EQ(curl->flap().right(), row.fold) << row.why;
        // The flap is the lifted strip folded back over the card, as wide as the part it uncovers.
        // At a quarter the strip from 175 to 200 lies turned over between 150 and 175.
        EXPECT_DOUBLE_EQ(curl->flap().left(), 200 - row.progress * 200) << row.why;
    }
}

}  // namespace

// The curl driven as a drag drives it: a short one leaves the card lying (nothing stored), a long one
// peels it off with what it covers, one step.
TEST_F(FlashCardTest, ADragFromTheCardsEdgePeelsItOffOnlyWhenItGoesPastHalfWay)
{
    auto covered = annotation(kinds::Square, QRectF(10, 10, 50, 50));
    auto group = card(QRectF(0, 0, 200, 120));
    group->setIsCovering(true);
    save(false);
    group->setCoveringObjectID(covered->recordName());
    save(false);
    auto view = bound(group);
    const int rows = historyRows();
    auto *item = static_cast<FlashCardItem *>(view->item());
    const QRectF rect = item->rect();
    // Five points inside the right edge, well within the 24-point strip at zoom 1.
    const QPointF edge(rect.right() - 5, rect.center().y());

    EXPECT_FALSE(view->beginCurl(rect.center(), 1)) << "the middle of the card is not the curl's";
    ASSERT_TRUE(view->beginCurl(edge, 1));
    // 60 of 200 points is a progress of 0.3, short of half. The fold is then 30 points in from the
    // right edge, which is where the item's shape must end.
    view->moveCurl(edge - QPointF(60, 0));
    EXPECT_TRUE(item->flags() & QGraphicsItem::ItemClipsChildrenToShape) << "the sides are cut at the fold";
    EXPECT_NEAR(item->shape().boundingRect().right(), rect.right() - 30, 1e-6);
    view->endCurl();
    settle();
    EXPECT_FALSE(item->flags() & QGraphicsItem::ItemClipsChildrenToShape) << "the card lies flat again";
    EXPECT_EQ(historyRows(), rows);
    EXPECT_TRUE(view->shownSide().has_value());

    // The same point can be grabbed again, which shows that the abandoned curl left no state
    // behind.
    ASSERT_TRUE(view->beginCurl(edge, 1));
    // Moved in steps as a pointer would be. The last one is 150 points from the start, a progress
    // of 0.75, and that position decides when the curl ends.
    for (int step = 1; step <= 5; ++step)
        view->moveCurl(edge - QPointF(30.0 * step, 0));
    view->endCurl();
    EXPECT_FALSE(view->shownSide());
    EXPECT_TRUE(test::spinUntil([&] {
        return group->isCoveringHidden().value_or(false) && covered->isCoveredHidden().value_or(false);
    }));
    EXPECT_GT(historyRows(), rows);
    EXPECT_FALSE(view->beginCurl(edge, 1)) << "a peeled card curls no more";
}
