/*
 * Drives PageTextSelection over a note of several pages with clicks, drags, handles, taps and
 * marked passages, and compares the selected text with the words expected. Points come from
 * note.at(page, word, occurrence, fraction) in note coordinates, so the same gesture can be tried
 * on upright and turned pages. A drag goes from beginDrag through any dragTo calls to endDrag, and
 * it is endDrag that turns the range shown into the selection. The recorder set as delegate
 * collects the reported cases and counts the menus asked for.
 */
#include "pdfview/PageTextSelection.h"

#include "TextNoteFixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using pdfview::PageTextSelection;
using pdfview::SelectionCase;
using test::NoteFixture;
using test::SelectionCaseRecorder;


// Clicks on each page: two select the word, three the line, four the paragraph.
TEST(PageTextSelection, ClicksSelectWordLineAndParagraphOnUprightAndTurnedPages)
{
    NoteFixture note;
    struct Case {
        int page;
        QString word;
        // Counted from 0: on page 1, "second" number 0 is in "left second line here" and number 1
        // in "right column second".
        int occurrence;
        int clicks;
        QString expected;
    };
    const Case cases[] = {
        {0, "second", 0, 2, "second"},
        {0, "second", 0, 3, "left second line here"},
        {0, "second", 0, 4, "Left column opening line\nleft second line here"},
        {0, "top", 0, 4, "Right column top line\nright column second"},
        {0, "paragraph", 0, 4, "New paragraph left"},
        {1, "second", 1, 2, "second"},
        {1, "second", 1, 3, "right column second"},
        {1, "opening", 0, 4, "Left column opening line\nleft second line here"},
        {2, "page", 0, 3, "Third page words"},
    };
    for (const Case &c : cases) {
        // A new selection and recorder for each case, so that the one reported case and the one
        // menu belong to this click alone.
        PageTextSelection selection = note.selection();
        SelectionCaseRecorder delegate;
        selection.setDelegate(&delegate);
        EXPECT_TRUE(selection.click(note.at(c.page, c.word, c.occurrence), c.clicks))
            << c.page << " " << c.word.toStdString() << " x" << c.clicks;
        EXPECT_EQ(selection.selectedText(), c.expected) << c.page << " " << c.word.toStdString() << " x" << c.clicks;
        EXPECT_EQ(selection.copy(), c.expected);
        EXPECT_EQ(delegate.cases, std::vector{SelectionCase::PdfTextSelected});
        EXPECT_EQ(delegate.menus, 1);
    }
    // copy() also fills the clipboard, which keeps the text of the last case.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Third page words");
}

TEST(PageTextSelection, ClicksOffTextOrBetweenPagesSelectNothing)
{
    NoteFixture note;
    PageTextSelection selection = note.selection();
    const QPointF blank = note.layout.pageToNote(0).map(QPointF(300, 600));
    for (int clicks : {2, 3, 4})
        EXPECT_FALSE(selection.click(blank, clicks));
    EXPECT_FALSE(selection.click(QPointF(-50, 10), 2));  // beside the pages
    EXPECT_FALSE(selection.hasSelection());
}

TEST(PageTextSelection, ADragAcrossTheColumnGapStaysInReadingOrder)
{
    NoteFixture note;
    for (int page : {0, 1}) {
        PageTextSelection selection = note.selection();
        SelectionCaseRecorder delegate;
        selection.setDelegate(&delegate);
        // From inside "second" in the left column up and across to "top" in the right one.
        ASSERT_TRUE(selection.canBeginDrag(note.at(page, "second", 0, 0.4)));
        // At 0.4 of the way across "second" the caret falls after "sec", which is why the selected
        // text starts with "ond".
        ASSERT_TRUE(selection.beginDrag(note.at(page, "second", 0, 0.4)));
        EXPECT_TRUE(selection.dragTo(note.at(page, "paragraph")));
        // One rectangle for each line touched: the rest of the second line and the start of the
        // paragraph line. The finished selection below has a third, for the right column's first
        // line.
        EXPECT_EQ(selection.dragRects().size(), 2);
        EXPECT_FALSE(selection.hasSelection()) << "the selection is set when the drag ends";
        EXPECT_FALSE(selection.dragTo(QPointF(-50, 10)));
        EXPECT_EQ(selection.dragRects().size(), 2) << "off the pages the last range stays";
        // "top" stands higher on the page than the start of the drag but comes later in reading
        // order, so the rest of the left column is taken first and then the right column as far as
        // "to".
        ASSERT_TRUE(selection.endDrag(note.at(page, "top", 0, 0.6)));
        EXPECT_EQ(selection.selectedText(), "ond line here\nNew paragraph left\nRight column to") << page;
        EXPECT_EQ(selection.selectionRects().size(), 3);
        EXPECT_TRUE(selection.dragRects().isEmpty());
        EXPECT_EQ(delegate.menus, 1);
    }
}

TEST(PageTextSelection, ADragReleasedBesideThePagesEndsWithTheRangeLastShown)
{
    NoteFixture note;
    const QPointF beside(-50, 10);
    {
        PageTextSelection selection = note.selection();
        SelectionCaseRecorder delegate;
        selection.setDelegate(&delegate);
        ASSERT_TRUE(selection.beginDrag(note.at(0, "second", 0, 0.4)));
        ASSERT_TRUE(selection.dragTo(note.at(0, "paragraph")));
        // A point beside the pages moves nothing: the range still ends inside "paragraph", and
        // endDrag falls back on it.
        EXPECT_FALSE(selection.dragTo(beside));
        EXPECT_TRUE(selection.endDrag(beside));
        EXPECT_FALSE(selection.isDragging()) << "the drag ends wherever the button is released";
        EXPECT_EQ(selection.selectedText(), "ond line here\nNew parag") << "to the middle of the word last reached";
        EXPECT_TRUE(selection.dragRects().isEmpty());
        EXPECT_EQ(delegate.menus, 1);
        // The next press is a fresh one: a press beside the pages drags nothing.
        EXPECT_FALSE(selection.endDrag(beside));
    }
    {
        // Released beside the pages before the drag reached another word: no selection, no menu.
        PageTextSelection selection = note.selection();
        SelectionCaseRecorder delegate;
        selection.setDelegate(&delegate);
        ASSERT_TRUE(selection.beginDrag(note.at(0, "second", 0, 0.4)));
        // endDrag answers whether a drag was under way, not whether it selected text: true here
        // with nothing selected, but false in the block above once the drag had ended.
        EXPECT_TRUE(selection.endDrag(beside));
        EXPECT_FALSE(selection.isDragging());
        EXPECT_FALSE(selection.hasSelection());
        EXPECT_EQ(delegate.menus, 0);
    }
}

TEST(PageTextSelection, ADragStartsOnlyOnAWordAndRunsAcrossPages)
{
    NoteFixture note;
    PageTextSelection selection = note.selection();
    EXPECT_FALSE(selection.beginDrag(note.layout.pageToNote(0).map(QPointF(300, 600))));
    EXPECT_FALSE(selection.isDragging());
    ASSERT_TRUE(selection.beginDrag(note.at(0, "second", 1, 0.0)));
    // No dragTo comes first: endDrag takes the end of the range from its own point.
    ASSERT_TRUE(selection.endDrag(note.at(2, "page", 0, 1.0)));
    ASSERT_EQ(selection.selection().size(), 3u);
    // The selection holds one entry for each page, in page order; a page between the first and the
    // last is taken whole.
    EXPECT_EQ(selection.selection()[1].range, note.texts[1]->wholePage());
    EXPECT_TRUE(selection.selectedText().startsWith("second\nLeft column opening line"));
    EXPECT_TRUE(selection.selectedText().endsWith("\nThird page"));
    // The edit menu points at the part on the first page.
    const QRectF bounds = selection.firstPageBounds();
    EXPECT_TRUE(bounds.contains(note.at(0, "second", 1)));
    EXPECT_TRUE(note.layout.pageRect(0).contains(bounds));
    selection.clear();
    EXPECT_TRUE(selection.firstPageBounds().isEmpty());
}

// The text between the carets of two points (a search hit's ends), from the edges of a word on upright
// and turned pages, in either order, across pages, and from a point on no word.
TEST(PageTextSelection, SelectBetweenTakesTheTextBetweenTheCaretsOfTwoPoints)
{
    NoteFixture note;
    struct Case {
        const char *name;
        QPointF from;
        QPointF to;
        QString expected;
    };
    // The middle of the blank before the word "second" of the left column on the upright page.
    const pdf::TextRange word = note.texts[0]->find(QStringLiteral("second"), Qt::CaseSensitive).front();
    const QRectF blank = note.texts[0]->boundingBox({word.start - 1, word.start});
    // pageToNote maps points of the page, so the crop box's origin is added to the centre of the
    // text box first.
    const QPointF onBlank =
        note.layout.pageToNote(0).map(blank.center() + pdf::cropOriginInPage(note.layout.geometry(0)));
    // The order of the two points does not matter: the swapped ends give the same "second". From
    // the middle of the blank the caret lands in front of the word, so the result has no leading
    // space.
    const Case cases[] = {
        {"upright", note.at(0, "second", 0, 0.0), note.at(0, "second", 0, 1.0), "second"},
        {"turned a quarter", note.at(1, "second", 0, 0.0), note.at(1, "second", 0, 1.0), "second"},
        {"the ends swapped", note.at(1, "second", 0, 1.0), note.at(1, "second", 0, 0.0), "second"},
        {"across pages", note.at(1, "second", 1, 0.0), note.at(2, "page", 0, 1.0), "second\nThird page"},
        {"from a blank", onBlank, note.at(0, "line", 1, 1.0), "second line"},
    };
    for (const Case &c : cases) {
        PageTextSelection selection = note.selection();
        SelectionCaseRecorder delegate;
        selection.setDelegate(&delegate);
        EXPECT_TRUE(selection.selectBetween(c.from, c.to)) << c.name;
        EXPECT_EQ(selection.selectedText(), c.expected) << c.name;
        // Unlike a click or a finished drag, selectBetween reports no case and asks for no menu.
        EXPECT_TRUE(delegate.cases.empty()) << c.name;
        EXPECT_EQ(delegate.menus, 0) << c.name;
    }
    PageTextSelection selection = note.selection();
    // One end beside the pages is enough to refuse the whole call.
    EXPECT_FALSE(selection.selectBetween(QPointF(-50, 10), note.at(0, "second")));
    EXPECT_FALSE(selection.hasSelection());
}

TEST(PageTextSelection, HandlesMoveTheirEndAndShiftClickExtends)
{
    NoteFixture note;
    PageTextSelection selection = note.selection();
    ASSERT_TRUE(selection.click(note.at(0, "second"), 2));
    const auto handles = selection.handles();
    ASSERT_TRUE(handles);
    // The end handle dragged to the end of the next line; the start stays.
    ASSERT_TRUE(selection.beginDrag(handles->second + QPointF(2, 0)));
    ASSERT_TRUE(selection.endDrag(note.at(0, "paragraph", 0, 1.0)));
    EXPECT_EQ(selection.selectedText(), "second line here\nNew paragraph");
    // Shift+click before the start moves the start, keeping the end.
    selection.click(note.at(0, "column", 0, 0.0), 1, Qt::ShiftModifier);
    EXPECT_EQ(selection.selectedText(), "column opening line\nleft second line here\nNew paragraph");
}

TEST(PageTextSelection, ATapKeepsASelectionItHitsWithinThreePointsAndClearsOneItMisses)
{
    NoteFixture note;
    PageTextSelection selection = note.selection();
    SelectionCaseRecorder delegate;
    selection.setDelegate(&delegate);
    ASSERT_TRUE(selection.click(note.at(0, "second"), 3));
    const QRectF line = selection.selectionRects().front();
    // False means a hit here. At 2 above the line the tap is within the margin of three, so the
    // selection stays and the menu is asked for again, after the one the triple click brought.
    EXPECT_FALSE(selection.isPointInSelection(QPointF(line.center().x(), line.top() - 2)));
    EXPECT_TRUE(selection.hasSelection());
    EXPECT_EQ(delegate.menus, 2);
    // At 4 above the line the tap is past the margin: the call answers true and clears the
    // selection itself, so it is more than a query.
    EXPECT_TRUE(selection.isPointInSelection(QPointF(line.center().x(), line.top() - 4)));
    EXPECT_FALSE(selection.hasSelection());
}

TEST(PageTextSelection, CtrlASelectsThePageAndParagraphsWiden)
{
    NoteFixture note;
    PageTextSelection selection = note.selection();
    ASSERT_TRUE(selection.selectPage(0));
    EXPECT_EQ(selection.selectedText(), note.texts[0]->text());
    EXPECT_FALSE(selection.selectPage(7));

    // The double click replaces the page selection with "opening", which selectParagraphs then
    // widens to the paragraph around it.
    ASSERT_TRUE(selection.click(note.at(0, "opening"), 2));
    ASSERT_TRUE(selection.selectParagraphs());
    EXPECT_EQ(selection.selectedText(), "Left column opening line\nleft second line here");
}

TEST(PageTextSelection, ADoubleClickOnAPassageMarkedLineByLineSelectsItWhole)
{
    NoteFixture note;
    PageTextSelection selection = note.selection();
    const auto &text = *note.texts[0];
    const auto lineBox = [&](int line) { return text.lines()[size_t(line)].box; };
    // Marks on the first two lines of the left column, and one on the right column's first line.
    selection.setMarkupSource([&](int page) {
        if (page != 0)
            return std::vector<QRectF>{};
        return std::vector<QRectF>{lineBox(3), lineBox(1), lineBox(0)};
    });
    ASSERT_TRUE(selection.click(note.at(0, "here"), 2));
    EXPECT_EQ(selection.selectedText(), "Left column opening line\nleft second line here");
    // Plain text under the point: the word.
    ASSERT_TRUE(selection.click(note.at(0, "paragraph"), 2));
    EXPECT_EQ(selection.selectedText(), "paragraph");
}
