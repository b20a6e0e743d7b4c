/*
 * Checks the logic of the cover panel without a view: what a strip item shows, where the strap
 * lies, and how CoverChooser keeps selections, colours and chosen PDFs. Chosen PDFs are held in
 * pdfCover and pdfNoteBack until a button stores, applies or drops them, depending on the side set
 * with setCovering. The recording delegate turns the chooser's calls into a list of words, so a
 * test can compare both the calls and their order. The PDFs are built in memory and read back with
 * pdf::Document.
 */
#include "pages/CoverChooser.h"

#include "platform/pdf/Document.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using pages::CoverChooser;
using pages::CoverStrip;
using Kind = pages::CoverStripItem::Kind;

// Writes down every delegate call, in order.
class RecordingChooserDelegate : public pages::CoverChooserDelegate {
public:
    QStringList calls;
    QByteArray storedCover;
    // Stays -1 until storeCover is called, so a missing call cannot pass for item 0.
    int storedIndex = -1;
    QByteArray appliedPaper;

    void setCoverPreview(const std::optional<QByteArray> &cover) override
    {
        // An empty optional is the request to take the preview down, so it is recorded under a
        // word of its own.
        calls << (cover ? QStringLiteral("coverPreview") : QStringLiteral("clearCoverPreview"));
    }
    void storeCover(const QByteArray &cover, int coverIndex) override
    {
        calls << QStringLiteral("storeCover");
        storedCover = cover;
        storedIndex = coverIndex;
    }
    void previewNoteBack(const QByteArray &, bool allPages) override
    {
        calls << (allPages ? QStringLiteral("previewAll") : QStringLiteral("previewCurrent"));
    }
    void cancelNoteBackPreview() override { calls << QStringLiteral("cancelPreview"); }
    void applyNoteBack(const QByteArray &paper, bool allPages) override
    {
        calls << (allPages ? QStringLiteral("applyAll") : QStringLiteral("applyCurrent"));
        appliedPaper = paper;
    }
    void closeCoverPanel(bool afterPause) override
    {
        calls << (afterPause ? QStringLiteral("closeLater") : QStringLiteral("close"));
    }
};

QByteArray chooserPaperPdf(const QSizeF &size = {612, 792})
{
    pdf::Document document = pdf::Document::createEmpty();
    // EXPECT_TRUE and not ASSERT_TRUE: the ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_TRUE(document.appendBlankPage(size).ok());
    return document.toBytes().value();
}

TEST(CoverChooserTest, StripItemsFillTwoRowsFromBothLists)
{
    // 3 colour covers and 5 others: rows of max(4, 7) = 7, 14 items.
    EXPECT_EQ(pages::coverStripItemCount(3, 5), 14);
    // Empty lists still leave max(0 + 1, 0 + 2) = 2 columns, which make room for the fixed items
    // 0, 1 and 3.
    EXPECT_EQ(pages::coverStripItemCount(0, 0), 4);
    // Items run down the columns: even ones form the top row, odd ones the bottom row. The top row
    // starts with one fixed item, so item 6 shows 6 / 2 - 1 = 2 of the first list; the bottom row
    // starts with two, so item 13 shows 13 / 2 - 2 = 4 of the second, in whole numbers.
    const struct {
        const char *why;
        int item;
        pages::CoverStripItem expected;
    } rows[] = {
        {"item 0 is no cover or blank", 0, {Kind::Plain, true, -1}},
        {"item 1 is the own picture", 1, {Kind::OwnPicture, true, -1}},
        {"item 3 is the own colour", 3, {Kind::OwnColour, true, -1}},
        {"even items from column 1 show the first list", 2, {Kind::Template, true, 0}},
        {"the last of the first list", 6, {Kind::Template, true, 2}},
        {"odd items from column 2 show the second list", 5, {Kind::Template, false, 0}},
        {"the last of the second list", 13, {Kind::Template, false, 4}},
        {"past the first list the top row is empty", 8, {}},
        {"past the end", 14, {}},
        {"before the start", -1, {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(pages::coverStripItem(row.item, 3, 5), row.expected) << row.why;
    // Both lists empty: item 2 shows nothing.
    EXPECT_EQ(pages::coverStripItem(2, 0, 0).kind, Kind::Nothing);
}

TEST(CoverChooserTest, TheStrapLiesAFifthFromTheRightAndTheSpineOnTheLeft)
{
    // The strap starts at four fifths of the width, 612 * 0.8 = 489.6. Both bands are 40 wide and
    // as high as the page.
    const pages::CoverStrap bands = pages::coverStrap({612, 792});
    EXPECT_EQ(bands.spine, QRectF(0, 0, 40, 792));
    EXPECT_EQ(bands.strap, QRectF(489.6, 0, 40, 792));

    pdf::Document cover = pdf::Document::fromBytes(chooserPaperPdf()).value();
    ASSERT_TRUE(pages::addStrap(cover, Qt::red).ok());
    const std::vector<pdf::Annotation> added = cover.annotations(0).value();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].subtype, QStringLiteral("Square"));
    // The strap is the second annotation; the test of a chosen cover's strap colour relies on the
    // same order.
    EXPECT_NEAR(added[1].rect.left(), 489.6, 0.01);
    EXPECT_EQ(added[1].interiorColor.value_or(QColor()).rgb(), QColor(Qt::red).rgb());
}

TEST(CoverChooserTest, SelectingKeepsThePreviousItemForReverting)
{
    // Selecting works without a delegate. The 6 is the cover item selected from the start; the
    // papers start at item 0.
    CoverChooser chooser(nullptr, 6);
    EXPECT_EQ(chooser.selectedItem(CoverStrip::Covers), 6);
    EXPECT_EQ(chooser.selectedItem(CoverStrip::Papers), 0);
    // The result lists the items to redraw, here the new 3 and the previous 6. Reverting goes back
    // to the remembered 6 and names the same pair, since both change their look again.
    EXPECT_EQ(chooser.select(CoverStrip::Covers, 3), (QList<int>{3, 6}));
    EXPECT_EQ(chooser.revertSelection(), (QList<int>{3, 6}));
    EXPECT_EQ(chooser.selectedItem(CoverStrip::Covers), 6);
    // Tapping the selected item redraws only it and remembers it.
    EXPECT_EQ(chooser.select(CoverStrip::Covers, 6), (QList<int>{6}));
    EXPECT_EQ(chooser.previousSelectedItem(), 6);
}

TEST(CoverChooserTest, AStrapColourChosenLaterLeavesTheChosenCoverAlone)
{
    RecordingChooserDelegate delegate;
    CoverChooser chooser(&delegate);
    chooser.itemColorClicked(2);
    ASSERT_TRUE(chooser.chooseCover(chooserPaperPdf(), true));
    // A copy of the bytes with the red strap of swatch 2 already in them. The strap becomes part
    // of the PDF when the cover is chosen, so a later colour does not reach it.
    const QByteArray chosen = *chooser.pdfCover();
    // With no rainbowClicked call before it, a picked colour goes to the strap and selects swatch
    // 4, the free colour.
    chooser.rainbowColorPicked(QColor(10, 20, 30));
    EXPECT_EQ(chooser.selectedSwatch(), 4);
    EXPECT_EQ(chooser.strapColor(), QColor(10, 20, 30));
    EXPECT_EQ(*chooser.pdfCover(), chosen);
    const std::vector<pdf::Annotation> strap = pdf::Document::fromBytes(chosen).value().annotations(0).value();
    // The blank page came without annotations, so both were added by chooseCover.
    ASSERT_EQ(strap.size(), 2u);
    EXPECT_EQ(strap[1].color.value_or(QColor()).rgb(), QColor(Qt::red).rgb());
    // A PDF that does not open changes nothing.
    EXPECT_FALSE(chooser.chooseCover(QByteArray("not a pdf"), true));
    EXPECT_EQ(*chooser.pdfCover(), chosen);
}

TEST(CoverChooserTest, ThePaperSwatchRowKeepsItsOwnColoursAndTouchesNeitherStrapNorChoice)
{
    RecordingChooserDelegate delegate;
    CoverChooser chooser(&delegate);
    EXPECT_EQ(chooser.paperColor(), QColor(Qt::transparent));
    EXPECT_EQ(chooser.rainbowPaperColor(), QColor(Qt::gray));
    EXPECT_EQ(chooser.selectedPaperSwatch(), 0);

    chooser.paperColorClicked(2);
    EXPECT_EQ(chooser.paperColor(), QColor(Qt::red));
    EXPECT_EQ(chooser.selectedPaperSwatch(), 2);
    chooser.paperColorClicked(9);
    EXPECT_EQ(chooser.selectedPaperSwatch(), 4) << "outside the swatches: the free colour";
    // The free colour is still its initial grey here, so that is what the row answers for swatch
    // 4.
    EXPECT_EQ(chooser.paperColor(), QColor(Qt::gray));

    // The palette opened from the paper row answers there; opened for the strap, there.
    chooser.rainbowClicked(true);
    chooser.rainbowColorPicked(QColor(1, 2, 3));
    EXPECT_EQ(chooser.rainbowPaperColor(), QColor(1, 2, 3));
    EXPECT_EQ(chooser.paperColor(), QColor(1, 2, 3));
    EXPECT_EQ(chooser.paperSwatchColor(4), QColor(1, 2, 3));
    EXPECT_EQ(chooser.strapColor(), QColor(Qt::black)) << "the strap is left alone";
    EXPECT_EQ(chooser.selectedSwatch(), 1);
    EXPECT_EQ(chooser.swatchColor(4), QColor(Qt::gray));

    // The chooser remembers the target between the two calls, so rainbowClicked has to come before
    // the pick it is meant for.
    chooser.rainbowClicked(false);
    chooser.rainbowColorPicked(QColor(4, 5, 6));
    EXPECT_EQ(chooser.strapColor(), QColor(4, 5, 6));
    EXPECT_EQ(chooser.paperColor(), QColor(1, 2, 3)) << "the paper row is left alone";

    // A swatch colour alone makes no PDF, neither for the cover nor for the paper.
    EXPECT_FALSE(chooser.pdfCover());
    EXPECT_FALSE(chooser.pdfNoteBack());
    EXPECT_TRUE(delegate.calls.isEmpty()) << "no swatch previews or stores anything";
}

TEST(CoverChooserTest, EachButtonAppliesOnlyWhatItsSideChose)
{
    // The cover preview is cleared first in all rows, whatever follows. A list without a close
    // word means the panel stays open. closeLater follows a paper that was applied, or taken back
    // by cancel; close follows a stored cover, or a cancel with no paper to take back. The button
    // is a pointer to member, so one loop can press all three.
    const struct {
        const char *why;
        bool chooseCover;
        bool choosePaper;
        bool coverSide;
        void (CoverChooser::*press)();
        QStringList expected;
    } rows[] = {
        {"apply-all on the cover side stores the cover and takes a previewed paper back", true, true, true,
         &CoverChooser::applyAll, {"clearCoverPreview", "storeCover", "cancelPreview", "close"}},
        {"apply-all on the cover side with only a cover", true, false, true, &CoverChooser::applyAll,
         {"clearCoverPreview", "storeCover", "close"}},
        {"apply-all on the paper side repapers every page and leaves the cover as stored", true, true, false,
         &CoverChooser::applyAll, {"clearCoverPreview", "applyAll", "closeLater"}},
        {"apply-all with nothing chosen on the paper side keeps the panel open", true, false, false,
         &CoverChooser::applyAll, {"clearCoverPreview"}},
        {"apply-all with nothing chosen on the cover side keeps the panel open", false, true, true,
         &CoverChooser::applyAll, {"clearCoverPreview"}},
        {"apply to the current page with only a cover keeps the panel open", true, false, false,
         &CoverChooser::applyToCurrentPage, {"clearCoverPreview"}},
        {"apply to the current page", false, true, false, &CoverChooser::applyToCurrentPage,
         {"clearCoverPreview", "applyCurrent", "closeLater"}},
        {"cancel after a paper preview shows the stored pages again", false, true, false, &CoverChooser::cancel,
         {"clearCoverPreview", "cancelPreview", "closeLater"}},
        {"cancel without a paper preview closes at once", true, false, true, &CoverChooser::cancel,
         {"clearCoverPreview", "close"}},
    };
    for (const auto &row : rows) {
        RecordingChooserDelegate delegate;
        CoverChooser chooser(&delegate);
        // Setting up goes to the paper side first and then to the cover side. The row's own side
        // is set last, because the buttons decide by the side that is current when they are
        // pressed.
        if (row.choosePaper) {
            chooser.setCovering(false);
            ASSERT_TRUE(chooser.chooseNoteBack(chooserPaperPdf({595, 842})));
        }
        if (row.chooseCover) {
            chooser.setCovering(true);
            chooser.select(CoverStrip::Covers, 2);
            ASSERT_TRUE(chooser.chooseCover(chooserPaperPdf(), true));
        }
        chooser.setCovering(row.coverSide);
        // Drops the calls recorded while choosing, so the list holds those of the button alone.
        delegate.calls.clear();
        (chooser.*row.press)();
        EXPECT_EQ(delegate.calls, row.expected) << row.why;
        if (delegate.calls.contains(QStringLiteral("storeCover"))) {
            // Item 2 was selected before the cover was chosen. The delegate gets that item and the
            // bytes of pdfCover, not the PDF passed to chooseCover.
            EXPECT_EQ(delegate.storedIndex, 2) << row.why;
            EXPECT_EQ(delegate.storedCover, *chooser.pdfCover()) << row.why;
        }
    }
}

TEST(CoverChooserTest, AColourPaperIsOnePlainPageWithoutStrap)
{
    RecordingChooserDelegate delegate;
    CoverChooser chooser(&delegate);
    chooser.setCovering(false);
    chooser.noteBackColorPicked(Qt::yellow);
    ASSERT_TRUE(chooser.pdfNoteBack().has_value());
    // Picking a colour previews the paper at once, on the current page alone, without a button
    // being pressed.
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("previewCurrent")});
    const pdf::Document paper = pdf::Document::fromBytes(*chooser.pdfNoteBack()).value();
    EXPECT_EQ(paper.pageCount(), 1);
    EXPECT_EQ(paper.pageGeometry(0).value().displayedMediaSize(), QSizeF(612, 792));
    // A cover chosen in the tests above gets two annotations for its bands; a colour paper gets
    // none.
    EXPECT_TRUE(paper.annotations(0).value().empty());
}

}  // namespace
