// Covers and the paragraph menu of the text list: which menu items a paragraph offers, the word a double
// click selects, and the covers the list keeps and tells its host to move.

#include "RecordingTextListView.h"
#include "TextNoteFixture.h"
#include "persistence/entities/AnnotationEntities.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ITextListViewControllerDelegate.h"
#include "textnotes/ParagraphMenu.h"

using persistence::TToggleType;
using textnotes::ParagraphMenuAction;

namespace {

// Answers cover requests with a stored cover group of the note and records every call.
class RecordingCoverHost : public textnotes::ITextListViewControllerDelegate {
public:
    // Records which paragraph and frame were passed in and returns whatever the test has put into
    // `answer`, without making a cover itself.
    std::optional<store::ObjectID> coverParagraph(persistence::TParagraph &paragraph, const QRectF &frame) override
    {
        covered.append({paragraph.recordName().value_or(QString()), frame});
        return answer;
    }
    void hideParagraphCover(persistence::TParagraph &paragraph, const store::ObjectID &cover) override
    {
        hidden.append({paragraph.recordName().value_or(QString()), cover});
    }
    void moveCover(const store::ObjectID &cover, const QRectF &rect) override { moved.append({cover, rect}); }
    void moveInlineObject(const store::ObjectID &object, const QRectF &rect) override { movedInline.append({object, rect}); }

    // What the host answers to the next cover request; empty stands for a host that made no cover.
    std::optional<store::ObjectID> answer;
    QList<std::pair<QString, QRectF>> covered;
    QList<std::pair<QString, store::ObjectID>> hidden;
    QList<std::pair<store::ObjectID, QRectF>> moved;
    QList<std::pair<store::ObjectID, QRectF>> movedInline;
};

}  // namespace

// Ranges are a start and a length, counted in UTF-16 units like the positions in a QString.
// Position 7 in "alpha beta gamma" lies within "beta", which starts at 6 and has 4 letters.
// Position 99 in "ab cd" is taken as 5, right after "cd", and so selects that word. In the last
// row position 3 falls in the middle of the first emoji, and the range still covers both emoji
// whole, 4 units from 2.
TEST(ParagraphMenuTest, ADoubleClickSelectsTheBlankSeparatedWord)
{
    struct Row {
        const char *why;
        QString text;
        int position;
        std::pair<int, int> expected;
    } rows[] = {
        {"middle word", "alpha beta gamma", 7, {6, 4}},
        {"first word starts at the text's start", "alpha beta gamma", 2, {0, 5}},
        {"last word runs to the end", "alpha beta gamma", 13, {11, 5}},
        {"at a word's first letter", "alpha beta gamma", 6, {6, 4}},
        {"right after a word: that word", "alpha beta gamma", 10, {6, 4}},
        {"punctuation belongs to the word", "well, then", 1, {0, 5}},
        {"a single word", "word", 4, {0, 4}},
        {"empty text", "", 0, {0, 0}},
        {"a position beyond the end is clamped", "ab cd", 99, {3, 2}},
        {"characters outside the basic plane count as two units", QStringLiteral("a \U0001F600\U0001F600 b"), 3, {2, 4}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(textnotes::wordRangeAround(row.text, row.position), row.expected) << row.why;
}

// Drives the real list controller between a view and a host that only record, so a test can check
// both what the list keeps and what it told the host.
class CoversTest : public TextNoteFixture {
public:
    void SetUp() override
    {
        TextNoteFixture::SetUp();
        list = std::make_unique<textnotes::ITextListViewController>(*manager);
        // The list is given plain pointers to two members of the fixture, so it must not be used
        // after they are gone.
        list->setView(&view);
        list->setDelegate(&host);
    }
    void TearDown() override
    {
        // The list goes first, because it works on the manager and the note that the base class
        // takes down next.
        list.reset();
        TextNoteFixture::TearDown();
    }
    // A stored cover card naming the paragraph, as the editor makes it.
    std::shared_ptr<persistence::AnnotationGroup> coverFor(const std::shared_ptr<persistence::TParagraph> &paragraph,
                                                           bool hidden)
    {
        // A cover is stored on both sides: the card names the paragraph it covers, and the
        // paragraph carries matching flags. The list needs the two to agree, so a helper that set
        // only one side would produce a cover that is not found.
        auto cover = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
        cover->setIsFlashCard(true);
        cover->setIsCovering(true);
        cover->setIsCoveringHidden(hidden);
        cover->setCoveringObjectID(paragraph->recordName().value_or(QString()));
        paragraph->setIsCovered(true);
        paragraph->setIsCoveredHidden(hidden);
        return cover;
    }
    // The cell as the list last laid it out, or an empty rectangle for a paragraph that has no
    // cell.
    QRectF frameOf(const std::shared_ptr<persistence::TParagraph> &paragraph) const
    {
        return list->frames().cellFrames.value(paragraph->recordName().value_or(QString()));
    }

    RecordingTextListView view;
    RecordingCoverHost host;
    std::unique_ptr<textnotes::ITextListViewController> list;
};

TEST_F(CoversTest, OpeningANoteFindsTheCoversThatShowAndMovesThemOverTheirCells)
{
    auto col = singleColumnBlock(0);
    auto shown = paragraph(col, "shown");
    auto hidden = paragraph(col, "hidden");
    auto flagOnly = paragraph(col, "flag without a card");
    auto shownCover = coverFor(shown, false);
    coverFor(hidden, true);
    flagOnly->setIsCovered(true);
    save(false);

    list->loadNote(note);
    const auto &covers = list->coversAndInlines().covers();
    ASSERT_EQ(covers.size(), 1) << "a hidden cover and a flag without a card are not kept";
    EXPECT_EQ(covers.value(shown->recordName().value()), shownCover->objectID());
    // Loading reports the move by itself, without any edit, and only for the one cover that is
    // kept.
    ASSERT_EQ(host.moved.size(), 1);
    EXPECT_EQ(host.moved.first().first, shownCover->objectID());
    EXPECT_EQ(host.moved.first().second, frameOf(shown)) << "the cover takes exactly the cell";
}

TEST_F(CoversTest, ACoverMovesOnlyWhenItsCellMoves)
{
    auto col = singleColumnBlock(0);
    auto above = paragraph(col, "above");
    auto covered = paragraph(col, "covered");
    auto cover = coverFor(covered, false);
    save(false);
    list->loadNote(note);
    // Loading has already reported one move; clearing it lets the checks below count from zero.
    host.moved.clear();

    // Typing that keeps the height of the paragraph above moves nothing.
    list->textDidChange(0, text::AttributedString("above!"));
    EXPECT_TRUE(host.moved.isEmpty());

    // A line break above pushes the covered cell down: one move, to its new cell.
    const QRectF before = frameOf(covered);
    // False means that the list has carried out the edit itself and the text view must not insert
    // the text as well. Position 6 is the end of "above!", as the edit before it made the five
    // letters six.
    ASSERT_FALSE(list->shouldChangeText(0, above->attributedText(), 6, 0, text::AttributedString("\nnew line")));
    ASSERT_EQ(host.moved.size(), 1);
    EXPECT_EQ(host.moved.first().first, cover->objectID());
    EXPECT_GT(host.moved.first().second.top(), before.top());
    EXPECT_EQ(host.moved.first().second, frameOf(covered));
}

TEST_F(CoversTest, CoverAndUncoverGoThroughTheHostAndKeepItsAnswer)
{
    auto col = singleColumnBlock(0);
    auto first = paragraph(col, "first");
    save(false);
    list->loadNote(note);

    // The host is asked, with the cell's frame, but answers that it made no cover. The list must
    // then keep nothing, or it would go on moving a card that does not exist.
    host.answer = std::nullopt;
    list->coverParagraph(0);
    ASSERT_EQ(host.covered.size(), 1);
    EXPECT_EQ(host.covered.first().second, frameOf(first));
    EXPECT_TRUE(list->coversAndInlines().covers().isEmpty()) << "no cover made, nothing kept";

    auto cover = coverFor(first, false);
    save(false);
    // Now the host answers with a stored card. The list keeps exactly the ID it was given, under
    // the record name of the paragraph.
    host.answer = cover->objectID();
    list->coverParagraph(0);
    EXPECT_EQ(list->coversAndInlines().covers().value(first->recordName().value()), cover->objectID());

    list->uncoverParagraph(0);
    ASSERT_EQ(host.hidden.size(), 1);
    // Uncovering hands the kept ID back to the host, so the host learns which card to hide without
    // looking it up, and the list forgets it in the same step.
    EXPECT_EQ(host.hidden.first().second, cover->objectID());
    EXPECT_TRUE(list->coversAndInlines().covers().isEmpty());

    // Items without a paragraph ask nothing.
    list->coverParagraph(5);
    list->uncoverParagraph(5);
    // The two earlier requests are still the only ones, the declined one included: an index past
    // the last paragraph is dropped before the host is reached.
    EXPECT_EQ(host.covered.size(), 2);
    EXPECT_EQ(host.hidden.size(), 1);
}

TEST_F(CoversTest, DeletingAParagraphDeletesTheCoversOfItsWholeSubtree)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "keep");
    auto head = paragraph(col, "head");
    auto child = paragraph(col, "child", 1);
    // The names are read now because the cards should be gone by the time they are needed for the
    // lookups below.
    const QString headCover = coverFor(head, false)->recordName().value();
    const QString childCover = coverFor(child, false)->recordName().value();
    save(false);
    list->loadNote(note);
    ASSERT_EQ(list->coversAndInlines().covers().size(), 2);

    // Index 1 is "head". Its child sits one level deeper and is deleted along with it, so the
    // child's card must go too, although the call never names the child.
    list->deleteParagraph(1);
    settle();
    EXPECT_TRUE(list->coversAndInlines().covers().isEmpty());
    for (const QString &name : {headCover, childCover})
        EXPECT_FALSE(persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(name, *main())) << name.toStdString();
}

TEST_F(CoversTest, JoiningAParagraphToThePreviousOneDeletesItsCover)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "one");
    auto two = paragraph(col, "two");
    const QString cover = coverFor(two, false)->recordName().value();
    save(false);
    list->loadNote(note);
    // The delete key before the first letter of paragraph 1 merges its text into paragraph 0.
    // "two" then no longer exists as a paragraph of its own, so a card naming it would cover
    // nothing.
    ASSERT_TRUE(list->deleteKeyOnFirstCharacter(1, 0));
    settle();
    EXPECT_FALSE(persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(cover, *main()));
}

TEST_F(CoversTest, MenuItemsFollowTheCoverStateAndTheProgram)
{
    using Items = QList<ParagraphMenuAction>;
    // One paragraph state and the menu it must give. The two flags are optional because an unset
    // field is a case of its own: a paragraph that was never covered has neither, and must be
    // treated like an uncovered one.
    struct Row {
        const char *why;
        std::optional<bool> covered;
        std::optional<bool> hidden;
        bool notes;
        bool inlineParagraph;
        Items expected;
    } rows[] = {
        {"never covered, notes program", std::nullopt, std::nullopt, true, false,
         {ParagraphMenuAction::Delete, ParagraphMenuAction::Cover, ParagraphMenuAction::ListStyle}},
        {"cover showing", true, false, true, false,
         {ParagraphMenuAction::Delete, ParagraphMenuAction::UnCover, ParagraphMenuAction::ListStyle}},
        {"cover hidden offers it again", true, true, true, false,
         {ParagraphMenuAction::Delete, ParagraphMenuAction::Cover, ParagraphMenuAction::ListStyle}},
        {"the PDF program offers no covers", true, false, false, false,
         {ParagraphMenuAction::Delete, ParagraphMenuAction::ListStyle}},
        {"an inline object has no list style", false, false, true, true,
         {ParagraphMenuAction::Delete, ParagraphMenuAction::Cover}},
    };
    auto col = singleColumnBlock(0);
    for (const Row &row : rows) {
        // The menu is built from the paragraph's own fields and the program flag. No note is
        // loaded into the list here, so the covers the list keeps play no part.
        auto made = paragraph(col, row.why);
        if (row.covered)
            made->setIsCovered(*row.covered);
        if (row.hidden)
            made->setIsCoveredHidden(*row.hidden);
        made->setParagraphType(qint16(row.inlineParagraph ? persistence::TParagraphType::Inline
                                                          : persistence::TParagraphType::Text));
        // Only the actions are collected, and they are compared in order, so moving an item within
        // the menu fails the row.
        Items actions;
        for (const auto &item : textnotes::paragraphMenuItems(made.get(), row.notes))
            actions.append(item.action);
        EXPECT_EQ(actions, row.expected) << row.why;
    }
    const auto alone = textnotes::paragraphMenuItems(nullptr, true);
    // Without a paragraph there is nothing to cover or style, so even the notes program is left
    // with Delete alone.
    ASSERT_EQ(alone.size(), 1) << "no paragraph under the press";
    EXPECT_EQ(alone.first().title, QStringLiteral("Delete"));
    const auto titles = textnotes::paragraphMenuItems(paragraph(col, "plain").get(), true);
    // Delete always comes first in these menus, which puts the cover item at index 1.
    EXPECT_EQ(titles.at(1).title, QStringLiteral("Cover"));
}


TEST_F(CoversTest, CoverFlagsSavedElsewhereKeepTheCoversCurrent)
{
    auto col = singleColumnBlock(0);
    auto first = paragraph(col, "first");
    save(false);
    list->loadNote(note);
    ASSERT_TRUE(list->coversAndInlines().covers().isEmpty());

    // The card and the flags are written straight to the stored objects, not through the list. The
    // list has to learn of them from the save, since the note is not loaded a second time.
    auto cover = coverFor(first, false);
    save();
    settle();
    EXPECT_EQ(list->coversAndInlines().covers().value(first->recordName().value()), cover->objectID())
        << "a cover made elsewhere is found";

    // Only the paragraph's flag is changed and the card itself is left as it was, so this flag
    // alone is enough to make the list drop the cover.
    first->setIsCoveredHidden(true);
    save();
    settle();
    EXPECT_TRUE(list->coversAndInlines().covers().isEmpty()) << "a hidden cover is forgotten";
}

// The fixture's annotation group stands for an object of the overlay put into the text flow.
TEST_F(CoversTest, AnObjectGoesIntoTheTextBeforeTheFirstCellReachingItsTop)
{
    auto col = singleColumnBlock(0);
    auto a = paragraph(col, "a");
    auto b = paragraph(col, "b");
    save(false);
    list->loadNote(note);
    // Both cells are measured before any object goes in. They stay valid for every row because
    // each row takes its object out again at the end.
    const QRectF cellA = frameOf(a);
    const QRectF cellB = frameOf(b);
    const QString objectName = group->recordName().value();
    // Reads the column from the stored paragraphs rather than from the list, so it shows what was
    // really written. A paragraph without a type counts as type 0 here.
    const auto columnTexts = [&] {
        QStringList out;
        for (const auto &p : textnotes::sortedParagraphsOfColumn(*col))
            out << (p->paragraphType().value_or(0) == qint16(persistence::TParagraphType::Inline) ? QStringLiteral("[object]")
                                                                                                : p->attributedText().string());
        return out;
    };

    // The object goes before the first cell whose bottom reaches down to the object's top. From
    // the middle of b, cell a ends too high and b is the first to reach it, which gives a, object,
    // b. From 40 below b no cell reaches it, so it goes last, and from 80 above a the very first
    // cell already does.
    const struct {
        const char *why;
        QRectF bounds;
        QStringList expected;
    } rows[] = {
        {"below every paragraph: last", QRectF(30, cellB.bottom() + 40, 100, 50), {"a", "b", "[object]"}},
        {"its top inside the second cell: before it", QRectF(30, cellB.center().y(), 100, 50), {"a", "[object]", "b"}},
        {"above all of them: first", QRectF(30, cellA.top() - 80, 100, 50), {"[object]", "a", "b"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.why);
        const auto place = list->makeObjectInline(group->objectID(), objectName, row.bounds);
        ASSERT_TRUE(place);
        EXPECT_EQ(columnTexts(), row.expected);
        // The list keeps the object ID of the paragraph that stands for the object; looking it up
        // in the main context shows that a real paragraph is behind the entry.
        const auto key = list->coversAndInlines().inlineParagraphOf(group->objectID());
        ASSERT_TRUE(key);
        const auto made = std::dynamic_pointer_cast<persistence::TParagraph>(main()->objectWithID(*key));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->inlineObjectID().value_or(QString()), objectName);
        // The position comes from the new cell and the size from the object, so the place it had
        // on the overlay does not survive, only its 100 by 50.
        EXPECT_EQ(*place, QRectF(frameOf(made).topLeft(), row.bounds.size())) << "the object's place in the text";
        // Floating removes the object's paragraph again, which brings the column back to a and b
        // for the next row.
        EXPECT_TRUE(list->makeObjectFloating(group->objectID()));
        EXPECT_EQ(columnTexts(), QStringList({"a", "b"}));
    }
    // The last row has already floated the object, so a second request finds no paragraph for it
    // and reports failure instead of touching the text.
    EXPECT_FALSE(list->makeObjectFloating(group->objectID())) << "no longer inline";
}

TEST_F(CoversTest, AnInlineObjectFollowsItsParagraphAndFloatingLiftsWhatWasNestedUnderIt)
{
    auto col = singleColumnBlock(0);
    auto top = paragraph(col, "top");
    save(false);
    list->loadNote(note);
    // The top of the object lies 10 below the only cell, so it becomes the last paragraph of the
    // column, and the paragraph made next can nest under it.
    const auto place = list->makeObjectInline(group->objectID(), group->recordName().value(),
                                              QRectF(40, frameOf(top).bottom() + 10, 120, 60));
    ASSERT_TRUE(place);
    // A paragraph nested under the object.
    auto nested = paragraph(col, "nested", 1);
    // The nested paragraph was added directly to the stored column, so the list has to refresh
    // before it can take it into account.
    list->updateUI(false);
    save();
    settle();

    // The text above grows: the object moves with its paragraph's cell.
    host.movedInline.clear();
    // Position 3 is the end of "top". As with covers, the list makes the line break itself and
    // answers false.
    ASSERT_FALSE(list->shouldChangeText(0, top->attributedText(), 3, 0, text::AttributedString("\nmore")));
    ASSERT_EQ(host.movedInline.size(), 1);
    EXPECT_EQ(host.movedInline.first().first, group->objectID());
    // The size given when the object went into the text is kept; the move changes only where it
    // stands.
    EXPECT_EQ(host.movedInline.first().second.size(), QSizeF(120, 60));
    EXPECT_GT(host.movedInline.first().second.top(), place->top());

    ASSERT_TRUE(list->makeObjectFloating(group->objectID()));
    // With the object's paragraph gone, a paragraph left at level 1 would have nothing to be
    // nested under, so it goes from 1 to 0.
    EXPECT_EQ(nested->indentLevelValue(), 0) << "nested paragraphs move up one level";
    EXPECT_TRUE(list->coversAndInlines().inlines().isEmpty());
}

TEST_F(CoversTest, APdfNoteTakesNoInlineObjects)
{
    // A note that is not a notebook is a PDF note. The request must come back empty and must also
    // leave no paragraph behind: the note had none to begin with, so a single one afterwards would
    // have been made by the refused call.
    note->setIsNotebook(false);
    save(false);
    list->loadNote(note);
    EXPECT_FALSE(list->makeObjectInline(group->objectID(), group->recordName().value(), QRectF(0, 0, 10, 10)));
    EXPECT_TRUE(core.allParagraphs().isEmpty());
}

TEST_F(CoversTest, FloatingTheLastInlineObjectLeavesOneEmptyParagraph)
{
    auto col = singleColumnBlock(0);
    auto text = paragraph(col, "text");
    save(false);
    list->loadNote(note);
    ASSERT_TRUE(list->makeObjectInline(group->objectID(), group->recordName().value(),
                                       QRectF(30, frameOf(text).bottom() + 20, 100, 50)));
    // The object went in after the text, so deleting index 0 leaves its paragraph as the only one
    // in the note. The two assertions below make sure of this, because the rest of the test
    // depends on it.
    list->deleteParagraph(0);
    ASSERT_EQ(list->snapshot().main().size(), 1);
    ASSERT_EQ(list->paragraphAt(0)->paragraphType().value_or(0), qint16(persistence::TParagraphType::Inline));

    // Taking out the only paragraph would leave the note with no cell at all, so an empty
    // paragraph of the text type has to remain in its place.
    ASSERT_TRUE(list->makeObjectFloating(group->objectID()));
    const auto left = core.allParagraphs();
    ASSERT_EQ(left.size(), 1) << "a cell to click";
    EXPECT_EQ(left.first()->paragraphType().value_or(0), qint16(persistence::TParagraphType::Text));
    EXPECT_TRUE(left.first()->attributedText().isEmpty());
    // The list and the store must agree on that paragraph, or a click would reach a cell that has
    // no stored paragraph behind it.
    EXPECT_EQ(list->snapshot().main(), left);
}
