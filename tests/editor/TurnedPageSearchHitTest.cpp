// A search hit in a PDF note, from the page text the search reads to the highlight the editor draws:
// on pages turned every way, with their text upright as shown or turned with the page, the hit's word
// is highlighted where it stands and scrolled into view.

#include "overlay/OverlayStoreFixture.h"
#include "support/HandWrittenPdf.h"
#include "editor/NoteEditorController.h"
#include "pdfview/IPDFView.h"
#include "pdfview/PageTextLayer.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageText.h"
#include "search/DocumentSearchPass.h"
#include "search/NoteTexts.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct TurnedTextPage {
    const char *name;
    int rotation;
    // The text matrix's turn (a b c d of "Tm"): the way the line runs in the page's user space.
    QByteArray textTurn;
    QPointF textOrigin;  // in user space
    QByteArray mediaBox = "0 0 400 300";
};

// Upright as shown: the line runs in user space the way the page's turn brings back to rightwards.
const std::vector<TurnedTextPage> kTurnedTextPages{
    {"unturned", 0, "1 0 0 1", {60, 150}},
    {"turned 90, upright", 90, "0 1 -1 0", {200, 40}},
    {"turned 180, upright", 180, "-1 0 0 -1", {340, 150}},
    {"turned 270, upright", 270, "0 -1 1 0", {200, 260}},
    {"turned 90 with its text", 90, "1 0 0 1", {60, 150}},
    {"turned 180 with its text", 180, "1 0 0 1", {60, 150}},
    {"turned 270 with its text", 270, "1 0 0 1", {60, 150}},
    {"unturned, media box away from the origin", 0, "1 0 0 1", {160, 200}, "100 50 500 350"},
};

constexpr double kFontSize = 14;
// Helvetica's advance widths (thousandths of the size): "alpha " before the word, "bravo" itself.
constexpr double kBeforeWord = 2724 * kFontSize / 1000;
constexpr double kWordLength = 2501 * kFontSize / 1000;

// One page per entry, each with the line "alpha bravo charlie" in 14-point Helvetica.
QByteArray turnedTextPdf(const std::vector<TurnedTextPage> &pages)
{
    QList<QByteArray> objects;
    QByteArray kids;
    for (size_t i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(pages.size())) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (size_t i = 0; i < pages.size(); ++i) {
        const TurnedTextPage &page = pages[i];
        const QByteArray content = "BT /F1 " + QByteArray::number(kFontSize) + " Tf " + page.textTurn + " " +
                                   QByteArray::number(page.textOrigin.x()) + " " +
                                   QByteArray::number(page.textOrigin.y()) + " Tm (alpha bravo charlie) Tj ET";
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + page.mediaBox + "] /Rotate " +
                       QByteArray::number(page.rotation) + " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(5 + 2 * i) + " 0 R >>");
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    return testpdf::assemblePdf(objects);
}

class TurnedPageSearchHitTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(turnedTextPdf(kTurnedTextPages));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        save(false);
        window.resize(800, 600);
        controller = std::make_unique<editor::NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        window.show();
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        ASSERT_TRUE(test::spinUntil(
            [&] { return controller->pdfView().layout().pageCount() == int(kTurnedTextPages.size()); }));
    }
    void TearDown() override
    {
        controller.reset();
        OverlayStoreFixture::TearDown();
    }

    // The hits of the search inside the note, from the page texts and boxes the search reads.
    QList<std::shared_ptr<search::SEARCHRESULT>> find(const QString &word)
    {
        const search::NotePages pages = search::notePages(*note);
        search::DocumentSearchInput input;
        for (int page = 0; page < int(pages.frames.size()); ++page) {
            const std::optional<search::PageTextBoxes> text = pages.textWithBoxes(page);
            input.candidatePages.append({page, text ? text->text : QString()});
        }
        input.pageBoxes = [&pages](int page) { return pages.textWithBoxes(page); };
        input.pageFrames = pages.frames;
        const search::TextMatcher matcher(word);
        QList<std::shared_ptr<search::SEARCHRESULT>> hits;
        search::DocumentSearchPass(matcher).run(input, [&](std::shared_ptr<search::SEARCHRESULT> hit) {
            hits.append(std::move(hit));
            return true;
        });
        return hits;
    }

    // Where the page's text layer has the word, in note space.
    std::optional<QRectF> wordOnPage(int page, const QString &word)
    {
        std::shared_ptr<const pdf::PageText> text;
        if (!test::spinUntil([&] { return (text = controller->pageText().selection().pageText(page)) != nullptr; }))
            return std::nullopt;
        const std::vector<pdf::TextRange> found = text->find(word, Qt::CaseSensitive);
        if (found.size() != 1)
            return std::nullopt;
        const pdf::NoteLayout layout = controller->pdfView().layout();
        return layout.pageToNote(page).mapRect(
            text->boundingBox(found.front()).translated(pdf::cropOriginInPage(layout.geometry(page))));
    }

    QWidget window;
    std::unique_ptr<editor::NoteEditorController> controller;
};

TEST_F(TurnedPageSearchHitTest, TheHitsWordIsHighlightedWhereItStandsAndScrolledIntoView)
{
    const auto hits = find(QStringLiteral("bravo"));
    ASSERT_EQ(hits.size(), qsizetype(kTurnedTextPages.size())) << "one hit on each page";
    const pdf::NoteLayout layout = controller->pdfView().layout();
    const auto highlighted = [&] { return controller->pdfView().searchHighlight(); };
    const auto expectShown = [&](const search::SEARCHRESULT &hit) {
        ASSERT_TRUE(hit.firstPageIdx && hit.firstPagePt && hit.lastPageIdx && hit.lastPagePt);
        const int page = *hit.firstPageIdx;
        ASSERT_LT(page, int(kTurnedTextPages.size()));
        const TurnedTextPage &row = kTurnedTextPages[size_t(page)];
        SCOPED_TRACE(row.name);

        // The word's middle, half an x-height off its baseline, from where the page's content draws it.
        const QList<QByteArray> m = row.textTurn.split(' ');
        const QTransform turn(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble(), 0, 0);
        const QPointF wordMiddle = layout.userSpaceToNote(page).map(
            row.textOrigin + turn.map(QPointF(kBeforeWord + kWordLength / 2, 0.25 * kFontSize)));
        // From the far end of the note, so that showing the hit has to scroll.
        controller->showPage(page < int(kTurnedTextPages.size()) / 2 ? int(kTurnedTextPages.size()) - 1 : 0);
        ASSERT_FALSE(controller->canvas().noteViewport().visibleNoteRect().contains(wordMiddle));
        controller->showSearchResult(page, hit.firstPagePt, *hit.lastPageIdx, hit.lastPagePt);
        EXPECT_TRUE(controller->canvas().noteViewport().visibleNoteRect().contains(wordMiddle)) << "scrolled to at once";

        ASSERT_TRUE(test::spinUntil([&] { return !highlighted().isEmpty(); }, std::chrono::seconds(10)))
            << "a highlight is drawn";
        ASSERT_EQ(highlighted().size(), 1);
        const QRectF shown = highlighted().front();
        EXPECT_TRUE(shown.contains(wordMiddle));
        const bool runsUpOrDown = row.rotation % 180 != 0 && row.textTurn == "1 0 0 1";
        EXPECT_NEAR(runsUpOrDown ? shown.height() : shown.width(), kWordLength, 1.5) << "the word, not its line";
        const std::optional<QRectF> word = wordOnPage(page, QStringLiteral("bravo"));
        ASSERT_TRUE(word.has_value());
        EXPECT_NEAR(shown.left(), word->left(), 0.5);
        EXPECT_NEAR(shown.top(), word->top(), 0.5);
        EXPECT_NEAR(shown.right(), word->right(), 0.5);
        EXPECT_NEAR(shown.bottom(), word->bottom(), 0.5);
    };
    for (const auto &hit : hits)
        expectShown(*hit);
}

}  // namespace
