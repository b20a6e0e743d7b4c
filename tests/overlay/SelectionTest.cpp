// Tap hit testing, selection modifiers, the lasso and the two menus, over a hand-made record index.

#include "IndexFixture.h"
#include "overlay/FlashCardFlip.h"
#include "overlay/LassoSelection.h"
#include "overlay/OverlayActions.h"
#include "overlay/SelectionDeletion.h"
#include "overlay/SelectionGeometry.h"
#include "overlay/TapSelection.h"

#include <gtest/gtest.h>

using namespace overlay;
using annotations::AnnotationKind;

// A shape is hit within 10 / zoom plus half its line width. With a width of 20 that is 10 + 10 =
// 20 points at zoom 1 and 5 + 10 = 15 at zoom 2, because the line width is in page points and does
// not shrink with the zoom. The rows probe each limit 0.1 point to either side.
TEST(TapSelectionTest, HitTable)
{
    RecordIndex index;
    IndexedRecord shape = entry("Annotation.shape", AnnotationKind::Square, QRectF(100, 100, 100, 100));
    shape.lineWidth = 20;
    index.upsert(shape);
    index.upsert(entry("Annotation.text", AnnotationKind::FreeText, QRectF(400, 100, 100, 100)));
    // A drawn stroke whose outline lies along its top edge only.
    IndexedRecord ink = entry("Annotation.ink", AnnotationKind::BeautyInk, QRectF(100, 400, 100, 100));
    // A stroke is hit by distance to its outline, not by its bounds. The tap at (150, 423) lies
    // well inside the 100-point box but 23 points below the outline, so it misses, while (150,
    // 420) at 20 points hits.
    ink.outline = {QPointF(100, 400), QPointF(150, 400), QPointF(200, 400)};
    index.upsert(ink);
    index.upsert(entry("Annotation.highlight", AnnotationKind::Highlight, QRectF(400, 400, 100, 100)));
    index.upsert(entry("Annotation.widget", AnnotationKind::Widget, QRectF(700, 100, 100, 100)));

    struct Case {
        const char *name;
        QPointF point;
        double zoom;
        bool formBuild;
        // No value means that the tap hits nothing, which is why a miss is not written as an empty
        // name.
        std::optional<QString> expected;
    };
    // Building forms changes which kinds can be hit as well as adding one: widgets become
    // reachable, plain shapes stop being so, and text boxes answer in both states. The three form
    // building rows tap well inside the bounds, so the kind alone decides them.
    const Case cases[] = {
        {"shape: 10 + 10 just inside at zoom 1", {100 - 19.9, 150}, 1, false, "Annotation.shape"},
        {"shape: beyond 10 + 10 at zoom 1", {100 - 20.1, 150}, 1, false, std::nullopt},
        {"shape: 10 + 5 at zoom 2", {100 - 14.9, 150}, 2, false, "Annotation.shape"},
        {"shape: beyond 10 + 5 at zoom 2", {100 - 15.1, 150}, 2, false, std::nullopt},
        {"text box: 10 / zoom only", {400 - 9.9, 150}, 1, false, "Annotation.text"},
        {"text box: beyond 10 / zoom", {400 - 10.1, 150}, 1, false, std::nullopt},
        {"stroke: near its outline", {150, 420}, 1, false, "Annotation.ink"},
        {"stroke: 23 points from its outline", {150, 423}, 1, false, std::nullopt},
        {"markup never", {450, 450}, 1, false, std::nullopt},
        {"form field outside form building", {750, 150}, 1, false, std::nullopt},
        {"form field while building forms", {750, 150}, 1, true, "Annotation.widget"},
        {"shape while building forms", {150, 150}, 1, true, std::nullopt},
        {"text box while building forms", {450, 150}, 1, true, "Annotation.text"},
    };
    for (const Case &c : cases) {
        TapContext context;
        context.zoomScale = c.zoom;
        context.formBuildTool = c.formBuild;
        EXPECT_EQ(hitTest(index, c.point, context), c.expected) << c.name;
    }
}

TEST(TapSelectionTest, TopmostOfOverlappingRecordsAndGroupMembers)
{
    RecordIndex index;
    // The last argument is the stacking order. Both squares hold (75, 75), since the first spans 0
    // to 100 and the second 50 to 150, and the higher order wins.
    index.upsert(entry("Annotation.low", AnnotationKind::Square, QRectF(0, 0, 100, 100), 1));
    index.upsert(entry("Annotation.high", AnnotationKind::Square, QRectF(50, 50, 100, 100), 2));
    EXPECT_EQ(hitTest(index, QPointF(75, 75), {}), QString("Annotation.high"));

    index.upsert(entry("AnnotationGroup.g", AnnotationKind::Group, QRectF(300, 0, 200, 100)));
    index.upsert(member(entry("Annotation.m", AnnotationKind::Square, QRectF(300, 0, 50, 50), 3), "AnnotationGroup.g"));
    EXPECT_EQ(hitTest(index, QPointF(320, 20), {}), QString("AnnotationGroup.g")) << "a closed group is hit whole";
    TapContext open;
    // Opening a group is a matter of the tap's context, not of the record, so the same index gives
    // the group or its member depending on this list.
    open.openGroups = {"AnnotationGroup.g"};
    EXPECT_EQ(hitTest(index, QPointF(320, 20), open), QString("Annotation.m")) << "an open group's member";

    // On a flash card only the showing side's members.
    IndexedRecord card = entry("AnnotationGroup.card", AnnotationKind::Group, QRectF(600, 0, 200, 100));
    card.isFlashCard = true;
    card.isFrontShowing = true;
    index.upsert(card);
    IndexedRecord back = member(entry("Annotation.back", AnnotationKind::Square, QRectF(600, 0, 50, 50), 4),
                                "AnnotationGroup.card");
    index.upsert(back);
    open.openGroups = {"AnnotationGroup.card"};
    EXPECT_EQ(hitTest(index, QPointF(620, 20), open), QString("AnnotationGroup.card"));
    // A member can be hit when its isFrontOrBack equals the card's isFrontShowing. True therefore
    // places this record on the front, whatever the variable is called, and the front is the side
    // that shows. Before this line the two flags differ and the tap falls through to the card
    // itself.
    back.isFrontOrBack = true;
    index.upsert(back);
    EXPECT_EQ(hitTest(index, QPointF(620, 20), open), QString("Annotation.back"));
}

// No modifier replaces the selection, Shift adds without ever removing, Control toggles, and Alt
// leaves the selection as it was. A newly added name goes to the end, and the lists are compared
// in order.
TEST(TapSelectionTest, ModifiersAddAndToggle)
{
    const QStringList selection{"a", "b"};
    EXPECT_EQ(selectionAfterTap(selection, "c", Qt::NoModifier), QStringList{"c"});
    EXPECT_EQ(selectionAfterTap(selection, "c", Qt::ShiftModifier), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(selectionAfterTap(selection, "a", Qt::ShiftModifier), selection);
    EXPECT_EQ(selectionAfterTap(selection, "a", Qt::ControlModifier), QStringList{"b"});
    EXPECT_EQ(selectionAfterTap(selection, "c", Qt::ControlModifier), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(selectionAfterTap(selection, "c", Qt::AltModifier), selection);
}

TEST(SelectionGeometryTest, PolygonAndQuad)
{
    const QList<QPointF> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(polygonContainsPoint(square, {5, 5}));
    EXPECT_FALSE(polygonContainsPoint(square, {15, 5}));
    // A single point encloses no area, so not even the point itself counts as inside.
    EXPECT_FALSE(polygonContainsPoint({{5, 5}}, {5, 5}));
    EXPECT_TRUE(quadContainsPoint(square, {5, 5}));
    EXPECT_FALSE(quadContainsPoint(square, {-1, 5}));
    // A loop drawn twice around the point still holds it under the non-zero rule.
    QList<QPointF> twice = square;
    twice.append(square);
    // The doubled loop winds twice round (5, 5). The non-zero rule takes a winding number of 2 as
    // inside, whereas an even-odd rule would call it outside, so a lasso that overruns its own
    // start would lose what it encloses.
    EXPECT_TRUE(polygonContainsPoint(twice, {5, 5}));
}

// A fixed page for the lasso tests. Along the top lie a free text box, group g with three members
// 100 points apart, and group h with one; below them are a link and a form field. Each test picks
// objects by drawing a loop round their bounds, so moving a record here changes what the loops
// catch.
class LassoTest : public ::testing::Test {
public:
    void SetUp() override
    {
        index.upsert(entry("Annotation.free", AnnotationKind::FreeText, QRectF(0, 0, 50, 50), 1));
        index.upsert(entry("AnnotationGroup.g", AnnotationKind::Group, QRectF(100, 0, 300, 100), 2));
        index.upsert(member(entry("Annotation.m1", AnnotationKind::Square, QRectF(110, 10, 40, 40), 3), "AnnotationGroup.g"));
        index.upsert(member(entry("Annotation.m2", AnnotationKind::Square, QRectF(210, 10, 40, 40), 4), "AnnotationGroup.g"));
        index.upsert(member(entry("Annotation.m3", AnnotationKind::Square, QRectF(310, 10, 40, 40), 5), "AnnotationGroup.g"));
        index.upsert(entry("AnnotationGroup.h", AnnotationKind::Group, QRectF(500, 0, 100, 100), 6));
        index.upsert(member(entry("Annotation.h1", AnnotationKind::Square, QRectF(510, 10, 40, 40), 7), "AnnotationGroup.h"));
        index.upsert(entry("Annotation.link", AnnotationKind::Link, QRectF(0, 200, 50, 50), 8));
        index.upsert(entry("Annotation.widget", AnnotationKind::Widget, QRectF(100, 200, 50, 50), 9));
    }
    // Draws a closed path round the rectangle and returns just the resulting selection. The before
    // list is the selection held when the lasso starts, which decides whether a group is taken
    // whole or entered. Tests that need the paste menu's position call selectByLasso directly.
    QStringList lasso(const QRectF &around, const QStringList &before = {}, LassoMode mode = LassoMode::Any)
    {
        return selectByLasso(index, loopAround(around), before, mode).selection;
    }
    RecordIndex index;
};

TEST_F(LassoTest, ShortLassoOpensThePasteMenu)
{
    // Nine points are too few to count as a lasso, although they surround the text box: nothing is
    // selected and the paste menu opens at the first point. Ten points round the same rectangle do
    // select.
    QList<QPointF> nine = loopAround(QRectF(0, 0, 50, 50), 9);
    const LassoOutcome outcome = selectByLasso(index, nine, {}, LassoMode::Any);
    EXPECT_TRUE(outcome.selection.isEmpty());
    ASSERT_TRUE(outcome.pasteMenuAt.has_value());
    EXPECT_EQ(*outcome.pasteMenuAt, nine.first());
    const LassoOutcome ten = selectByLasso(index, loopAround(QRectF(0, 0, 50, 50), 10), {}, LassoMode::Any);
    EXPECT_FALSE(ten.pasteMenuAt.has_value());
    EXPECT_EQ(ten.selection, QStringList{"Annotation.free"});
    // An empty path has no first point to open the menu at, so the last argument supplies the
    // position.
    EXPECT_EQ(selectByLasso(index, {}, {}, LassoMode::Any, QPointF(7, 8)).pasteMenuAt, QPointF(7, 8));
}

TEST_F(LassoTest, GroupsStandForTheirMembersUnlessEntered)
{
    EXPECT_EQ(lasso(QRectF(110, 10, 40, 40)), QStringList{"AnnotationGroup.g"}) << "one member of an unselected group";
    // Candidates list groups before annotations.
    EXPECT_EQ(lasso(QRectF(0, 0, 150, 50)), (QStringList{"AnnotationGroup.g", "Annotation.free"}));
    const QStringList selected{"AnnotationGroup.g"};
    // The loop spans x = 110 to 250 and so takes in the first two members. As g is already
    // selected, the lasso enters it and the members themselves replace it in the selection.
    EXPECT_EQ(lasso(QRectF(110, 10, 140, 40), selected), (QStringList{"Annotation.m1", "Annotation.m2"}))
        << "two members of a selected group";
    EXPECT_EQ(lasso(QRectF(210, 10, 40, 40), selected), QStringList{"Annotation.m2"});
    // This loop runs from x = 310 to 550 and catches m3 of g and h1 of h. Once members of more
    // than one group are caught, both groups are taken whole, even though g was selected
    // beforehand.
    EXPECT_EQ(lasso(QRectF(310, 10, 240, 40), selected), (QStringList{"AnnotationGroup.g", "AnnotationGroup.h"}))
        << "members of two groups";
}

TEST_F(LassoTest, MarkupAndModes)
{
    EXPECT_TRUE(lasso(QRectF(0, 200, 50, 50)).isEmpty()) << "a link is never caught";
    EXPECT_TRUE(lasso(QRectF(100, 200, 50, 50), {}, LassoMode::NoFormFields).isEmpty());
    // The loop also surrounds the free text box, a member of g and the link, so the single name in
    // the result shows that this mode filters out every other kind.
    EXPECT_EQ(lasso(QRectF(0, 0, 150, 250), {}, LassoMode::OnlyFormFields), QStringList{"Annotation.widget"});
    // A loop inside an object reaches none of its outline points.
    EXPECT_TRUE(lasso(QRectF(20, 20, 5, 5)).isEmpty());
}

TEST_F(LassoTest, HiddenUnderCoverIsNotCaught)
{
    // This is a copy, so changing its flags does nothing to the index until upsert puts it back
    // under the same name.
    IndexedRecord covered = *index.find("Annotation.free");
    covered.isCovered = true;
    index.upsert(covered);
    EXPECT_TRUE(lasso(QRectF(0, 0, 50, 50)).isEmpty());
    // The two flags work together. isCovered alone hides the record from the lasso, and
    // isCoveredHidden cancels that, so a record is out of reach only while the first is set and
    // the second is not.
    covered.isCoveredHidden = true;
    index.upsert(covered);
    EXPECT_EQ(lasso(QRectF(0, 0, 50, 50)), QStringList{"Annotation.free"});
}

TEST(FlashCardLookupTest, FirstVisibleCardUnderThePoint)
{
    RecordIndex index;
    IndexedRecord low = entry("AnnotationGroup.low", AnnotationKind::Group, QRectF(0, 0, 100, 100), 1);
    low.isFlashCard = true;
    IndexedRecord high = entry("AnnotationGroup.high", AnnotationKind::Group, QRectF(50, 50, 100, 100), 2);
    high.isFlashCard = true;
    index.upsert(low);
    index.upsert(high);
    index.upsert(entry("AnnotationGroup.plain", AnnotationKind::Group, QRectF(200, 0, 100, 100), 3));
    // Both cards hold (75, 75). The null check has to be an ASSERT because the next line
    // dereferences the result. The card is looked up afresh after each change, so no pointer is
    // kept across an upsert.
    ASSERT_NE(index.flashCardAt(QPointF(75, 75)), nullptr);
    EXPECT_EQ(index.flashCardAt(QPointF(75, 75))->recordName, "AnnotationGroup.high") << "groups by order, descending";
    EXPECT_EQ(index.flashCardAt(QPointF(250, 50)), nullptr) << "not a flash card";
    high.isCovered = true;  // hidden under a cover
    index.upsert(high);
    // With the upper card out of the way the lookup goes on to the next one down instead of giving
    // up at the first.
    EXPECT_EQ(index.flashCardAt(QPointF(75, 75))->recordName, "AnnotationGroup.low");
    low.isCovering = true;  // a shown cover card
    index.upsert(low);
    EXPECT_EQ(index.flashCardAt(QPointF(75, 75)), nullptr);
    low.isCoveringHidden = true;  // a lifted one
    index.upsert(low);
    EXPECT_NE(index.flashCardAt(QPointF(75, 75)), nullptr);
}

// Deleting members turns into deleting their group when the selection is exactly the group's full
// set of members. Both the number and the membership have to match: m1 with a free stroke makes
// two objects, as many as g has members, and still must not take m2 along with the group.
TEST(DeletionTargetsTest, WholeGroupOnlyWhenEveryObjectIsAMember)
{
    RecordIndex index;
    index.upsert(entry("AnnotationGroup.g", AnnotationKind::Group, QRectF(0, 0, 100, 100)));
    index.upsert(member(entry("Annotation.m1", AnnotationKind::Square, QRectF(0, 0, 10, 10)), "AnnotationGroup.g"));
    index.upsert(member(entry("Annotation.m2", AnnotationKind::Square, QRectF(20, 0, 10, 10)), "AnnotationGroup.g"));
    index.upsert(entry("Annotation.free", AnnotationKind::BeautyInk, QRectF(200, 0, 10, 10)));
    IndexedRecord card = entry("AnnotationGroup.card", AnnotationKind::Group, QRectF(300, 0, 100, 100));
    card.isFlashCard = true;
    index.upsert(card);
    index.upsert(member(entry("Annotation.c1", AnnotationKind::Square, QRectF(300, 0, 10, 10)), "AnnotationGroup.card"));

    EXPECT_EQ(deletionTargets(index, {"Annotation.m1", "Annotation.m2"}), QStringList{"AnnotationGroup.g"});
    EXPECT_EQ(deletionTargets(index, {"Annotation.m1"}), QStringList{"Annotation.m1"});
    // One member and one free stroke: as many objects as the group has members, but not all members.
    EXPECT_EQ(deletionTargets(index, {"Annotation.m1", "Annotation.free"}),
              (QStringList{"Annotation.m1", "Annotation.free"}));
    // This is the card's one member, so by the rule for plain groups the whole card would go. A
    // flash card is exempt and stays, without that member.
    EXPECT_EQ(deletionTargets(index, {"Annotation.c1"}), QStringList{"Annotation.c1"}) << "never a flash card";
    EXPECT_TRUE(deletionTargets(index, {}).isEmpty());
}

namespace {

// Reduces a menu to its titles in order, so the tests below pin both which entries appear and
// their sequence, but not what the entries carry besides.
QStringList titles(const QList<MenuItem> &items)
{
    QStringList result;
    for (const MenuItem &item : items)
        result.append(item.title);
    return result;
}

}  // namespace

TEST(ContextMenuTest, ItemsForSelections)
{
    const IndexedRecord text = entry("Annotation.t1", AnnotationKind::FreeText, QRectF(0, 0, 10, 10));
    const IndexedRecord text2 = entry("Annotation.t2", AnnotationKind::FreeText, QRectF(0, 0, 10, 10));
    const IndexedRecord square = entry("Annotation.s", AnnotationKind::Square, QRectF(0, 0, 10, 10));
    const IndexedRecord line = entry("Annotation.l", AnnotationKind::Line, QRectF(0, 0, 10, 10));
    IndexedRecord radio = entry("Annotation.r", AnnotationKind::Widget, QRectF(0, 0, 10, 10));
    radio.widgetFieldType = "/Btn";
    radio.widgetControlType = 1;
    // The copy keeps the button field type, so the control type alone tells the check box from the
    // radio button. That difference is what leaves the last row without an entry for selecting
    // radios.
    IndexedRecord check = radio;
    check.widgetControlType = 2;
    const QString dash = QStringLiteral("\u2014");
    // The line entries are drawn from characters: plain, dashed, arrow at the end, at the start,
    // and at both. U+FE0E asks for the text form of the triangle instead of an emoji. It is part
    // of the string, so a title without it would not compare equal.
    const QStringList lineItems{dash + dash, "- - - -", dash + QStringLiteral("\u25B6\uFE0E"),
                                QStringLiteral("\u25C0\uFE0E") + dash,
                                QStringLiteral("\u25C0\uFE0E") + dash + QStringLiteral("\u25B6\uFE0E")};
    const QStringList common{"Cut", "Copy", "Delete", "Duplicate"};

    struct Case {
        const char *name;
        QList<IndexedRecord> selection;
        // Passed on as the last argument of selectionMenuItems. In the rows below, Cover and
        // Convert to Inline appear exactly where it is true.
        bool notes;
        QStringList expected;
    };
    // Style needs a selection of one kind: two text boxes or three lines have it, a mixed pair
    // does not. Hyperlink and Edit Text go further and need a single text box. The radio button's
    // own entry sits between Copy and Delete, so that row cannot be built from the common list.
    const Case cases[] = {
        {"one text box", {text}, true, common + QStringList{"Hyperlink", "Style", "Edit Text", "Cover", "Convert to Inline"}},
        {"two text boxes", {text, text2}, true, common + QStringList{"Style", "Cover", "Convert to Inline"}},
        {"text box and rectangle", {text, square}, true, common + QStringList{"Cover", "Convert to Inline"}},
        {"three lines", {line, line, line}, false, common + QStringList{"Style"} + lineItems},
        {"line and rectangle", {line, square}, false, common},
        {"one radio button", {radio}, false, QStringList{"Cut", "Copy", "Select All Radios", "Delete", "Duplicate", "Edit Properties"}},
        {"radio and check box", {radio, check}, false, common},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(selectionMenuItems(c.selection, {}, c.notes)), c.expected) << c.name;

    EXPECT_TRUE(selectionMenuItems({}, {}, true).isEmpty());
    // The clipboard's first flag stands for copied objects and the second for an image. With
    // nothing selected, the menu shrinks to what can be pasted.
    EXPECT_EQ(titles(selectionMenuItems({}, {true, false}, true)), QStringList{"Paste"});
    EXPECT_EQ(titles(pasteMenuItems({true, true})), (QStringList{"Paste Image", "Paste"}));
    EXPECT_TRUE(pasteMenuItems({}).isEmpty());
}

TEST(ContextMenuTest, AllowedActions)
{
    const IndexedRecord a = entry("Annotation.a", AnnotationKind::Square, QRectF());
    const IndexedRecord b = entry("Annotation.b", AnnotationKind::Square, QRectF());
    const IndexedRecord g = entry("AnnotationGroup.g", AnnotationKind::Group, QRectF());
    EXPECT_FALSE(canPerformAction(OverlayAction::Group, {a}, {}));
    EXPECT_TRUE(canPerformAction(OverlayAction::Group, {a, b}, {}));
    // Grouping takes at least two records and none of them may be a group, while a single group
    // among the records is enough for ungrouping.
    EXPECT_FALSE(canPerformAction(OverlayAction::Group, {a, g}, {}));
    EXPECT_TRUE(canPerformAction(OverlayAction::Ungroup, {a, g}, {}));
    EXPECT_FALSE(canPerformAction(OverlayAction::Paste, {a}, {false, true})) << "an image is not copied objects";
    EXPECT_FALSE(canPerformAction(OverlayAction::PasteImage, {a}, {true, false}));
    EXPECT_FALSE(canPerformAction(OverlayAction::ChangeToFrontInFlashCard, {g}, {}));
    EXPECT_FALSE(canPerformAction(OverlayAction::Copy, {}, {}));
}

// The flip button of a card: its frame on the visible side, moved onto the card and grown by 10 points.
TEST(FlashCardFlipTest, TheButtonAreaReachesTenPointsAndTheFirstCardWithAButtonThereWins)
{
    IndexedRecord first = entry("AnnotationGroup.first", AnnotationKind::Group, QRectF(100, 100, 200, 150), 1);
    first.isFlashCard = true;
    IndexedRecord second = entry("AnnotationGroup.second", AnnotationKind::Group, QRectF(100, 100, 200, 150), 2);
    second.isFlashCard = true;
    second.isFrontShowing = true;
    IndexedRecord plain = entry("AnnotationGroup.plain", AnnotationKind::Group, QRectF(100, 100, 200, 150), 3);
    const QRectF button(170, 120, 20, 20);  // in the card: (270, 220)-(290, 240) on the page
    QStringList hidden;                     // cards whose visible side hides its button
    QList<bool> asked;
    // Stands in for the drawn cards. It captures by reference, so each row can change which
    // buttons are hidden without a new callback, and it logs which side every queried card is
    // showing. No value means that the card has no button to hit.
    const FlipButtonFrame frames = [&](const IndexedRecord &card) -> std::optional<QRectF> {
        asked.append(card.isFrontShowing);
        if (hidden.contains(card.recordName))
            return std::nullopt;
        return button;
    };
    struct Case {
        QPointF point;
        QStringList hiddenButtons;
        QString flipped;
    };
    const Case cases[] = {
        {QPointF(280, 230), {}, "AnnotationGroup.first"},
        {QPointF(299, 230), {}, "AnnotationGroup.first"},   // 9 points beside the button
        {QPointF(301, 230), {}, ""},                        // 11 points beside it
        {QPointF(280, 211), {}, "AnnotationGroup.first"},
        {QPointF(280, 209), {}, ""},
        {QPointF(280, 230), {"AnnotationGroup.first"}, "AnnotationGroup.second"},  // the next card is tried
        {QPointF(280, 230), {"AnnotationGroup.first", "AnnotationGroup.second"}, ""},
        {QPointF(150, 150), {}, ""},  // inside the cards, away from the button
    };
    for (const Case &c : cases) {
        hidden = c.hiddenButtons;
        // List order decides, not stacking order: the first card wins over the second although its
        // order number is lower. The plain group leads the list and has to be skipped because it
        // is not a flash card.
        const IndexedRecord *hit = flashCardButtonAt({&plain, &first, &second}, c.point, frames);
        // A null QString equals an empty one, so no hit matches the rows whose expected name is
        // "".
        EXPECT_EQ(hit ? hit->recordName : QString(), c.flipped) << c.point.x() << "," << c.point.y();
    }
    asked.clear();
    hidden.clear();
    // The log is cleared first because the rows above filled it. The point lies outside the card,
    // and the frame is still asked for, exactly once.
    flashCardButtonAt({&second}, QPointF(0, 0), frames);
    EXPECT_EQ(asked, QList<bool>{true}) << "the button of the side that shows";
    EXPECT_EQ(flipButtonHitArea(button, first.bounds), QRectF(260, 210, 40, 40));
}

TEST(FlashCardFlipTest, OnlyASelectedCardUnderTheTapFlips)
{
    RecordIndex index;
    IndexedRecord card = entry("AnnotationGroup.card", AnnotationKind::Group, QRectF(0, 0, 100, 100), 1);
    card.isFlashCard = true;
    index.upsert(card);
    // This group covers the same area with a higher order, yet it does not keep the card below it
    // from being found. The selection names the card, so stacking plays no part here.
    index.upsert(entry("AnnotationGroup.plain", AnnotationKind::Group, QRectF(0, 0, 100, 100), 2));
    EXPECT_EQ(selectedFlashCardAt({"AnnotationGroup.card"}, index, QPointF(50, 50))->recordName, "AnnotationGroup.card");
    EXPECT_EQ(selectedFlashCardAt({"AnnotationGroup.card"}, index, QPointF(150, 50)), nullptr) << "outside the card";
    EXPECT_EQ(selectedFlashCardAt({"AnnotationGroup.plain"}, index, QPointF(50, 50)), nullptr) << "not a card";
    EXPECT_EQ(selectedFlashCardAt({}, index, QPointF(50, 50)), nullptr) << "not selected";
}
