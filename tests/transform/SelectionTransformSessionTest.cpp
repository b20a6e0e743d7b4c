// Gestures on the selection of a real overlay: live changes in the background context, one save and one
// undo step per gesture, and what the stored records look like afterwards.

#include "SelectionSessionFixture.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "overlay/FloatingView.h"
#include "transform/AlignmentIndicatorViews.h"
#include "transform/SelectionFrameItem.h"
#include "transform/SelectionTransformSession.h"
#include "platform/text/AttributedString.h"

#include <QGraphicsScene>

#include <cmath>

using namespace transform;
namespace kinds = annotations::kinds;

// Drives whole gestures through the session and compares the frame during the gesture with the
// records after it. A test adds records, calls open() to save them and create the session, sets
// the selection, then begins, changes and ends a gesture. Drag tests lay out the frame with
// refreshSelectionFrame before they press, while pinch tests start without it. endAndWait()
// returns once the save has reported back, and stored() refreshes a record before it is read.
// Moves and pinches spend their first change on setting the starting point, whereas handle drags
// act on the first one.
class SelectionTransformSessionTest : public SelectionSessionFixture {
public:
    // Adds a line record whose bound is the normalised box of its ends, since a line may run
    // upwards or to the left. The shape keeps the points in the given order, so points[0] is a and
    // points[1] is b, which the connector and end-drag tests rely on.
    std::shared_ptr<persistence::Annotation> line(const QPointF &a, const QPointF &b)
    {
        auto l = add(kinds::Line, QRectF(a, b).normalized());
        auto shape = annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kLine, QRectF(a, b).normalized());
        shape.points = {a, b};
        annotations::setCustomShape(*l, shape);
        l->setLinewidth(2);
        return l;
    }
    // Ends the gesture and waits for its save.
    void endAndWait()
    {
        // endAndWaitThrough supplies the completion and needs the returned bool, which tells
        // whether a gesture was there to end.
        endAndWaitThrough([this](auto done) { return session->end(done); });
    }
};

// Closing the note ends the session while its last drag may still be saving: the save still lands and
// its completion touches nothing of the session that went.
TEST_F(SelectionTransformSessionTest, ASaveFinishingAfterTheSessionWentIsStoredAndTouchesNothing)
{
    auto image = add(kinds::Stamp, {100, 100, 100, 50});
    open();
    view->setSelection({nameOf(image)});
    session->refreshSelectionFrame(1);
    ASSERT_TRUE(session->beginDrag({150, 125}, 1));
    session->changeDrag({150, 125}, false);
    session->changeDrag({190, 125}, false);
    // endAndWait() cannot serve here: it waits for the completion, and in this test that must not
    // come.
    bool completed = false;
    ASSERT_TRUE(session->end([&](const persistence::Result<void> &) { completed = true; }));
    // The same order as in TearDown: whatever was built on the session is dropped before the
    // session itself. Here it happens with the save possibly still pending, and settle() then lets
    // that save finish.
    willCloseSession();
    session.reset();
    settle();
    EXPECT_FALSE(completed) << "the caller went with the session";
    // The drag went 40 to the right, from 150 to 190, so the stored left edge is 100 + 40 = 140.
    EXPECT_EQ(annotations::boundRect(*stored(image)), QRectF(140, 100, 100, 50));
}

TEST_F(SelectionTransformSessionTest, DragMovesTheSelectionAsOneUndoStep)
{
    auto image = add(kinds::Stamp, {100, 100, 100, 50});
    auto other = add(kinds::Stamp, {400, 100, 100, 50});
    open();
    view->setSelection({nameOf(image), nameOf(other)});
    session->refreshSelectionFrame(1);
    const int rows = historyRows();
    // The point (-1, -1) separates two strokes of the path and is not a place on the page, so a
    // move has to leave it alone.
    QList<QPointF> lasso{{90, 90}, {520, 90}, {520, 160}, {-1, -1}, {90, 160}};
    // The session gets a pointer and shifts the caller's own list, which is why lasso itself is
    // compared further down.
    session->setLassoPath(&lasso);

    ASSERT_TRUE(session->beginDrag({150, 125}, 1));
    EXPECT_EQ(session->snapshots().size(), 2);
    session->changeDrag({150, 125}, false);  // the first change takes the starting point: nothing moves
    session->changeDrag({170, 120}, false);
    // The pan is measured from the starting point and not added up per change: (180 - 150, 115 -
    // 125) = (30, -10).
    session->changeDrag({180, 115}, false);  // pan by (30, -10)
    EXPECT_EQ(session->framedSelection().first().bound, QRectF(130, 90, 100, 50)) << "the frame follows at once";
    // During the drag the new place is visible through the session's frame only; the record read
    // here still holds the old bound.
    EXPECT_EQ(annotations::boundRect(*image), QRectF(100, 100, 100, 50)) << "nothing is saved during the drag";
    endAndWait();

    EXPECT_EQ(annotations::boundRect(*stored(image)), QRectF(130, 90, 100, 50));
    EXPECT_EQ(annotations::boundRect(*stored(other)), QRectF(430, 90, 100, 50));
    EXPECT_EQ(lasso, (QList<QPointF>{{120, 80}, {550, 80}, {550, 150}, {-1, -1}, {120, 150}}))
        << "the lasso moved with its objects, its break stayed";
    // Two objects and a lasso moved, yet the history grows by one row, so a single undo takes the
    // gesture back.
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_FALSE(session->isRunning());
    ASSERT_TRUE(history->undo(noteName(), main()));
    settle();
    EXPECT_EQ(annotations::boundRect(*stored(image)), QRectF(100, 100, 100, 50));
}

TEST_F(SelectionTransformSessionTest, ALineFollowsByItsFreeEndOnly)
{
    auto target = add(kinds::Stamp, {0, 0, 50, 50});
    auto l = line({50, 25}, {150, 125});
    l->setConnector1recordname(nameOf(target));
    // Attaches the first end to the middle of the target's right side: for a 50 by 50 box at the
    // origin that is (50, 25), the line's first point.
    l->setConnector1pt(QStringLiteral("{1, 0.5}"));
    open();
    view->setSelection({nameOf(l)});
    session->refreshSelectionFrame(1);
    ASSERT_TRUE(session->beginDrag({100, 75}, 1));
    session->changeDrag({100, 75}, false);
    session->changeDrag({130, 65}, false);
    endAndWait();
    const auto shape = annotations::customShape(*stored(l));
    ASSERT_TRUE(shape.has_value());
    // The target is not selected and stays put, so the attached end stays too. The free end takes
    // the pan of (30, -10), from (150, 125) to (180, 115), and the bound is fitted to both ends
    // again: 130 wide and 90 high.
    EXPECT_EQ(shape->points[0], QPointF(50, 25));
    EXPECT_EQ(shape->points[1], QPointF(180, 115));
    EXPECT_EQ(annotations::boundRect(*l), QRectF(50, 25, 130, 90));
}

TEST_F(SelectionTransformSessionTest, ConnectorAttachedAtBothEndsIsNotSnapshotted)
{
    auto a = add(kinds::Stamp, {0, 0, 50, 50});
    auto b = add(kinds::Stamp, {300, 0, 50, 50});
    auto l = line({50, 25}, {300, 25});
    l->setConnector1recordname(nameOf(a));
    l->setConnector2recordname(nameOf(b));
    open();
    view->setSelection({nameOf(a), nameOf(l)});
    session->refreshSelectionFrame(1);
    ASSERT_TRUE(session->beginDrag({25, 25}, 1));
    // Two objects are selected but one snapshot is taken. A line held at both ends has no free end
    // for the drag to move.
    ASSERT_EQ(session->snapshots().size(), 1);
    // Nobody waits for this end; TearDown settles before it drops the session.
    session->end();
}

TEST_F(SelectionTransformSessionTest, RotateHandleSnapsAndStoresOnce)
{
    auto image = add(kinds::Stamp, {100, 100, 200, 100});
    open();
    view->setSelection({nameOf(image)});
    session->refreshSelectionFrame(1);
    const int rows = historyRows();
    // Just inside the bottom left corner, where a stamp has its rotate handle.
    ASSERT_TRUE(session->beginDrag({101, 199}, 1));
    ASSERT_EQ(session->state(), SelectionEditState::Rotating);
    // The handle turned 44 degrees about the centre.
    const QPointF k(200, 150), handle = QPointF(100, 200) - k;
    const double a = 44 * M_PI / 180;
    // Applies the usual rotation formula to the offset (-100, 50) from the centre, which puts the
    // pointer near (93.3, 116.5). In y-down coordinates that is a clockwise turn.
    session->changeDrag(k + QPointF(handle.x() * std::cos(a) - handle.y() * std::sin(a),
                                    handle.x() * std::sin(a) + handle.y() * std::cos(a)),
                        false);
    endAndWait();
    // 44 degrees snaps to 45. The remainder compares modulo 360, so 45 and -315 would both pass.
    EXPECT_NEAR(std::remainder(stored(image)->rotateAngle().value_or(0) - 45.0, 360.0), 0, 1e-3);
    EXPECT_EQ(historyRows(), rows + 1);
}

TEST_F(SelectionTransformSessionTest, CornerResizeScalesAnImageAndKeepsAShapesScale)
{
    auto image = add(kinds::Stamp, {100, 100, 100, 50});
    image->setScalex(1);
    image->setScaley(1);
    open();
    view->setSelection({nameOf(image)});
    session->refreshSelectionFrame(1);
    ASSERT_TRUE(session->beginDrag({199, 149}, 1));
    ASSERT_EQ(session->state(), SelectionEditState::Expanding);
    // The corner goes to the pointer itself: 250 - 100 = 150 wide and 150 - 100 = 50 high. Adding
    // the distance from the press at (199, 149) would give 151 by 51.
    session->changeDrag({250, 150}, true);  // Shift frees an image's proportions
    endAndWait();
    EXPECT_NEAR(annotations::boundRect(*stored(image)).width(), 150, 1e-3);
    EXPECT_NEAR(annotations::boundRect(*image).height(), 50, 1e-3);
    // The width grew from 100 to 150, so the horizontal scale goes from 1 to 1.5 while the
    // vertical one stays.
    EXPECT_FLOAT_EQ(image->scalex().value_or(0), 1.5f);
    EXPECT_FLOAT_EQ(image->scaley().value_or(0), 1.0f);
}

TEST_F(SelectionTransformSessionTest, PinchRotationSnapsOneObjectButNotTwo)
{
    auto first = add(kinds::Stamp, {100, 100, 100, 50});
    auto second = add(kinds::Stamp, {400, 100, 100, 50});
    open();

    view->setSelection({nameOf(first)});
    const int rows = historyRows();
    ASSERT_TRUE(session->beginPinchRotate());
    // Sets the reference for centre, angle and zoom; the next call is measured against it.
    session->changePinchRotate({150, 125}, 0, 1);
    session->changePinchRotate({150, 125}, 43, 1);
    endAndWait();
    EXPECT_FLOAT_EQ(stored(first)->rotateAngle().value_or(0), 45);
    EXPECT_EQ(historyRows(), rows + 1);

    view->setSelection({nameOf(first), nameOf(second)});
    ASSERT_TRUE(session->beginPinchRotate());
    session->changePinchRotate({300, 125}, 0, 1);
    session->changePinchRotate({300, 125}, 43, 1);
    endAndWait();
    // The first object starts from the 45 stored by the first pinch, so 45 + 43 = 88. The second
    // ends at 43, which snapping would have made 45.
    EXPECT_FLOAT_EQ(stored(first)->rotateAngle().value_or(0), 88);
    EXPECT_FLOAT_EQ(stored(second)->rotateAngle().value_or(0), 43);
}

TEST_F(SelectionTransformSessionTest, PinchOfAGroupZoomsItsMembersAndRefitsIt)
{
    auto userGroup = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    auto a = add(kinds::Stamp, {100, 100, 100, 50}, userGroup);
    auto b = add(kinds::Stamp, {300, 100, 100, 50}, userGroup);
    // Gives the group the box around both members, x 100 to 400 and y 100 to 150.
    userGroup->setBoundx1(100);
    userGroup->setBoundy1(100);
    userGroup->setBoundw(300);
    userGroup->setBoundh(50);
    open();
    view->setSelection({userGroup->recordName().value_or(QString())});
    ASSERT_TRUE(session->beginPinchRotate());
    EXPECT_EQ(session->snapshots().size(), 2) << "members only, not the group";
    session->changePinchRotate({250, 125}, 0, 1);
    session->changePinchRotate({250, 125}, 0, 2);
    endAndWait();
    // A zoom of 2 doubles each member from 100 by 50 to 200 by 100.
    EXPECT_EQ(annotations::boundRect(*stored(a)).size(), QSizeF(200, 100));
    EXPECT_EQ(annotations::boundRect(*stored(b)).size(), QSizeF(200, 100));
}

TEST_F(SelectionTransformSessionTest, NothingSelectedGrabsNothing)
{
    // Lies right under the press below, so the refusal comes from the empty selection and not from
    // an empty page.
    add(kinds::Stamp, {100, 100, 100, 50});
    open();
    session->refreshSelectionFrame(1);
    EXPECT_FALSE(session->beginDrag({150, 125}, 1));
    // Without a running gesture end() returns false.
    EXPECT_FALSE(session->end());
}

TEST_F(SelectionTransformSessionTest, PinchedTextBoxScalesItsFontsAndFitsItsHeight)
{
    auto box = add(kinds::FreeText, {100, 100, 120, 40});
    text::TextAttributes attributes;
    attributes.font = text::Font{QString(), 12};
    const text::AttributedString original(QStringLiteral("A few words"), attributes);
    box->setContents(annotations::archivedAttributedText(original));
    open();
    view->setSelection({nameOf(box)});
    ASSERT_TRUE(session->beginPinchRotate());
    session->changePinchRotate({160, 120}, 0, 1);
    session->changePinchRotate({160, 120}, 0, 2);
    endAndWait();
    // Called for the refresh alone; the lines below read box itself.
    stored(box);
    EXPECT_NEAR(annotations::boundRect(*box).width(), 240, 1e-3);
    const text::AttributedString scaled = annotations::attributedText(*box);
    ASSERT_TRUE(scaled.attributesAt(0).font.has_value());
    // The font grows with the width inside the insets, (240 - 20) / (120 - 20) = 2.2, and not with
    // the zoom of 2.
    EXPECT_NEAR(scaled.attributesAt(0).font->pointSize, 12 * 2.2, 1e-6);
    // One line of 26.4-point text inside 10-point insets: the height follows the text, not the zoom.
    EXPECT_LT(annotations::boundRect(*box).height(), 80);
    EXPECT_GT(annotations::boundRect(*box).height(), 40);
}

TEST_F(SelectionTransformSessionTest, LineEndDraggedNearVerticalLandsExactlyAboveTheOtherEnd)
{
    auto l = line({100, 300}, {200, 200});
    open();
    view->setSelection({nameOf(l)});
    session->refreshSelectionFrame(1);
    ASSERT_TRUE(session->beginDrag({199, 201}, 1));
    ASSERT_EQ(session->state(), SelectionEditState::Expanding);
    // The pointer is 3 to the side and 150 above the fixed end at (100, 300), a little over 1
    // degree off vertical, so x is pulled to 100 while y stays at 150.
    session->changeDrag({103, 150}, false);
    EXPECT_EQ(session->framedSelection().first().shapeHandles.value(1), QPointF(100, 150)) << "the dots follow";
    endAndWait();
    const auto shape = annotations::customShape(*stored(l));
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->points[1], QPointF(100, 150));
    // An exactly vertical line has no width of its own; its stored bound is 1 wide.
    EXPECT_EQ(annotations::boundRect(*l), QRectF(100, 150, 1, 150));
}

TEST_F(SelectionTransformSessionTest, DraggedOntoAFlashCardItJoinsTheCardAndLeavesItAgain)
{
    auto card = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    card->setBoundx1(400);
    card->setBoundy1(100);
    card->setBoundw(200);
    card->setBoundh(150);
    auto image = add(kinds::Stamp, {100, 100, 100, 50});
    open();
    view->setSelection({nameOf(image)});
    session->refreshSelectionFrame(1);
    ASSERT_TRUE(session->beginDrag({150, 125}, 1));
    session->changeDrag({150, 125}, false);
    // Pans by (300, 25), which puts the image at (400, 125), wholly inside the card's box of 400
    // to 600 by 100 to 250.
    session->changeDrag({450, 150}, false);
    endAndWait();
    ASSERT_TRUE(stored(image)->parent());
    EXPECT_EQ(image->parent()->recordName(), card->recordName());
    // The card is showing its front, and the image is stored as belonging to that side.
    EXPECT_TRUE(image->isFrontOrBack().value_or(false));

    // Dragged off onto empty page: back in the note's plain container.
    view->setSelection({nameOf(image)});
    session->refreshSelectionFrame(1);
    // The image's centre is now at (450, 150), so this press is a move again.
    ASSERT_TRUE(session->beginDrag({450, 150}, 1));
    session->changeDrag({450, 150}, false);
    // Lands the image at (100, 475), clear of the card, whose left edge is at 400.
    session->changeDrag({150, 500}, false);
    endAndWait();
    ASSERT_TRUE(stored(image)->parent());
    EXPECT_FALSE(image->parent()->isGroup().value_or(false));
}

TEST_F(SelectionTransformSessionTest, WhileALassoPathExistsOnlyGroupsAreFramedAndOnlyAPressInsideItGrabs)
{
    auto image = add(kinds::Stamp, {100, 100, 100, 50});
    auto userGroup = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    add(kinds::Stamp, {300, 100, 100, 50}, userGroup);
    userGroup->setBoundx1(300);
    userGroup->setBoundy1(100);
    userGroup->setBoundw(100);
    userGroup->setBoundh(50);
    open();
    bool lasso = true;
    // The callback reads the local flag each time it is asked, so setting lasso below changes what
    // the next refresh frames.
    session->setLassoExists([&] { return lasso; });
    view->setSelection({nameOf(image), userGroup->recordName().value_or(QString())});
    const auto layout = session->refreshSelectionFrame(1);
    ASSERT_EQ(layout.objects.size(), 1);
    EXPECT_EQ(layout.objects.first().recordName, userGroup->recordName().value_or(QString()));
    EXPECT_FALSE(session->beginDrag({150, 125}, 1)) << "no path to press inside";
    lasso = false;
    EXPECT_EQ(session->refreshSelectionFrame(1).objects.size(), 2);

    // With its path, a press inside the loop (not on an object) moves the whole selection; one outside
    // it grabs nothing, even on a selected object.
    QList<QPointF> path{{90, 90}, {420, 90}, {420, 135}, {220, 135}, {220, 160}, {90, 160}};
    session->setLassoPath(&path);
    lasso = true;
    session->refreshSelectionFrame(1);
    EXPECT_EQ(session->grabAt({250, 110}, 1).kind, GrabKind::Move);
    EXPECT_EQ(session->grabAt({350, 145}, 1).kind, GrabKind::None) << "on the group, but outside the loop";
    ASSERT_TRUE(session->beginDrag({250, 110}, 1));
    session->changeDrag({250, 110}, false);
    session->changeDrag({260, 130}, false);
    endAndWait();
    // The pan is (260 - 250, 130 - 110) = (10, 20), so the image goes from (100, 100) to (110,
    // 120).
    EXPECT_EQ(annotations::boundRect(*stored(image)).topLeft(), QPointF(110, 120));
    EXPECT_EQ(path.first(), QPointF(100, 110)) << "the path went along";
}

TEST_F(SelectionTransformSessionTest, DrawnGuideLinesShowWithTheFrameUntilNothingIsSelected)
{
    auto image = add(kinds::Stamp, {100, 100, 100, 50});
    open();
    view->setSelection({nameOf(image)});
    AlignmentIndicatorViews &guides = AlignmentIndicatorViews::shared();
    // The guides are one shared object that outlives a test, so old lines are cleared first and
    // both views are dropped again at the end.
    guides.removeAllLines();
    guides.parentView = GuideParent{QRectF(0, 0, 1000, 1000), QPointF(500, 500)};
    guides.currentView = std::make_shared<AlignmenntIndicatorSubView>(std::nullopt, QRectF(450.5, 100, 100, 50), 1000);
    guides.shouldDrawLine = true;
    // The box starts at 450.5 and is 100 wide, so its centre of 500.5 is 0.5 off the parent's 500.
    // The call is setup as well as a check: nothing else here asks for an alignment before the
    // refresh.
    ASSERT_DOUBLE_EQ(guides.alignCenterXWithParent(), 0.5);

    const SelectionFrameLayout shown = session->refreshSelectionFrame(1);
    ASSERT_EQ(shown.guides.size(), 1);
    EXPECT_EQ(shown.guides.first().line, QLineF(500, 0, 500, 1000)) << "the full-height line through the centre";
    SelectionFrameItem item;
    item.setLayout(shown);
    // Qt expects an item to paint within its bounding rectangle. The guide runs far below the
    // image, which ends at y = 150, so the rectangle has to cover more than the frame.
    EXPECT_TRUE(item.boundingRect().contains(QPointF(500, 999))) << "the item repaints the whole guide";

    view->deselectAll();
    EXPECT_TRUE(session->refreshSelectionFrame(1).guides.isEmpty()) << "an empty frame removes the guides";
    // The refresh empties the shared list too, not just the returned layout.
    EXPECT_TRUE(guides.layersLines.isEmpty());
    guides.currentView.reset();
    guides.parentView.reset();
}
