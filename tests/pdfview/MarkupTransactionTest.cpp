/*
 * Takes a text selection through to stored records and back to the screen. A click, long press or
 * drag selects text, the transaction turns the selection into record changes, the editor saves
 * them and the mirror shows the result. The loop closes through the selection, which asks the
 * mirror for the marks on a page, so what a double click selects depends on earlier marks. Where a
 * step relies on shown marks, the tests therefore first wait until the mirror has them.
 */
#include "pdfview/MarkupMirror.h"
#include "pdfview/MarkupTransaction.h"

#include "MarkupStoreFixture.h"
#include "TextNoteFixture.h"
#include "values/ColorStrings.h"

using annotations::AnnotationKind;
namespace kinds = annotations::kinds;
using pdfview::MarkupMode;

namespace {

class MarkupTransactionTest : public test::MarkupStoreFixture {
protected:
    test::NoteFixture text;
    pdfview::MarkupMirror mirror;
    std::unique_ptr<pdfview::MarkupTransaction> transaction;
    std::unique_ptr<pdfview::PageTextSelection> selection;

    void SetUp() override
    {
        test::MarkupStoreFixture::SetUp();
        // The transaction needs the manager, the editor and the note's ID, all of which exist only
        // once the base set-up has run.
        transaction = std::make_unique<pdfview::MarkupTransaction>(*manager, *editor, note->objectID(), text.layout);
        selection = std::make_unique<pdfview::PageTextSelection>(text.selection());
        ASSERT_TRUE(mirror.load(main(), noteName(), false, text.layout));
        // Gives the selection the marks shown on a page at the moment it asks, not a copy taken
        // here, so later marks are seen too.
        selection->setMarkupSource([this](int page) { return mirror.boundsOnPage(page); });
    }
    void mark(MarkupMode mode, const QColor &colour, bool removeOnly = false)
    {
        // Marking uses up the selection, which is checked below. A test that marks twice has to
        // select again in between.
        transaction->markSelection(mode, colour, removeOnly, *selection, mirror, done());
        waitForSave();
        EXPECT_FALSE(selection->hasSelection());
    }
};

}  // namespace

TEST_F(MarkupTransactionTest, ATwoLineSelectionGivesOneRecordPerLineWhereTheLinesStand)
{
    ASSERT_TRUE(selection->beginDrag(text.at(0, "column", 0, 0.0)));
    ASSERT_TRUE(selection->endDrag(text.at(0, "second", 0, 1.0)));
    // Taken before marking, since the selection is empty afterwards. These rectangles are in note
    // space, like the stored bounds.
    const QList<QRectF> lines = selection->selectionRects();
    ASSERT_EQ(lines.size(), 2);
    mark(MarkupMode::Highlight, QColor(0, 0, 255));
    const auto stored = records(kinds::Highlight);
    ASSERT_EQ(stored.size(), 2);
    QList<QRectF> rects{rectOf(*stored[0]), rectOf(*stored[1])};
    // The records arrive sorted by x, but the first line's piece starts in the middle of the line,
    // to the right of the second line's. Sorting by y restores reading order to match the
    // selection's rectangles.
    std::sort(rects.begin(), rects.end(), [](const QRectF &a, const QRectF &b) { return a.y() < b.y(); });
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(rects[i].x(), lines[i].x(), 0.01);
        EXPECT_NEAR(rects[i].y(), lines[i].y(), 0.01);
        EXPECT_NEAR(rects[i].width(), lines[i].width(), 0.01);
    }
    EXPECT_EQ(*stored[0]->color(), values::stringFromColor(QColor(0, 0, 255)));
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shown().size() == 2; }));
}

TEST_F(MarkupTransactionTest, HighlightingAgainTogglesOffAndADoubleClickSelectsTheMarkedPassage)
{
    ASSERT_TRUE(selection->click(text.at(0, "second"), 4));  // the first paragraph, two lines
    mark(MarkupMode::Highlight, QColor(255, 255, 0));
    // The double click below reads the marks from the mirror, so both must have arrived there
    // first.
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shown().size() == 2; }));

    // On a marked word a double click takes the whole marked passage, here both lines, instead of
    // the word alone.
    ASSERT_TRUE(selection->click(text.at(0, "opening"), 2));
    EXPECT_EQ(selection->selectedText(), "Left column opening line\nleft second line here");
    // The same colour over the same passage is a toggle: both records go and none are added.
    mark(MarkupMode::Highlight, QColor(255, 255, 0));
    EXPECT_TRUE(records(kinds::Highlight).isEmpty());
}

TEST_F(MarkupTransactionTest, UnhighlightingAWordSplitsTheMarkAtItsBlanksAndCutsKeepTheirKind)
{
    // Three clicks select one line. It is underlined and then highlighted, and both marks remain
    // because one kind does not cut the other.
    ASSERT_TRUE(selection->click(text.at(0, "second"), 3));
    mark(MarkupMode::Underline, QColor(255, 255, 0));
    ASSERT_TRUE(selection->click(text.at(0, "second"), 3));
    mark(MarkupMode::Highlight, QColor(255, 255, 0));
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shown().size() == 2; }));
    // Kept for later: the full extent of the line, read before the highlight is split.
    const QRectF line = rectOf(*records(kinds::Highlight).front());

    // A long press selects the word itself (a double click would take the marked line).
    ASSERT_TRUE(selection->longPress(text.at(0, "second")));
    mark(MarkupMode::Highlight, QColor(255, 255, 0), true);
    // One highlight has become two and the underline is untouched, which makes three.
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shown().size() == 3; }));
    ASSERT_TRUE(selection->longPress(text.at(0, "second")));
    // No remove flag is needed here: underlining a word inside an underline already takes the line
    // away from it.
    mark(MarkupMode::Underline, QColor(255, 255, 0));

    // "left " and " line here" stay marked, each piece of its own kind; the cut took the blanks too.
    for (const QString &kind : {kinds::Highlight, kinds::Underline}) {
        const auto pieces = records(kind);
        ASSERT_EQ(pieces.size(), 2) << kind.toStdString();
        const QRectF left = rectOf(*pieces[0]);
        const QRectF right = rectOf(*pieces[1]);
        EXPECT_NEAR(left.x(), line.x(), 0.01);
        const auto &page = *text.texts[0];
        // The cut reaches over the blanks on both sides of the word, so the left piece must end
        // where they begin and the right piece start where they end. The box is in page space, so
        // its corners are mapped to the note before they are compared.
        const QRectF blanks = page.boundingBox(page.extendedOverSpaces(page.find("second")[0]));
        EXPECT_NEAR(left.right(), text.layout.pageToNote(0).map(blanks.topLeft()).x(), 0.01);
        EXPECT_NEAR(right.x(), text.layout.pageToNote(0).map(blanks.topRight()).x(), 0.01);
        EXPECT_NEAR(right.right(), line.right(), 0.01);
        EXPECT_EQ(*pieces[0]->color(), *pieces[1]->color());
    }
    EXPECT_TRUE(records(kinds::StrikeOut).isEmpty());
}
