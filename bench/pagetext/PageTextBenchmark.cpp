// The page text model against poppler's own word extraction, and a double click on a dense page.
#include "PdfPages.h"
#include "Timing.h"
#include "pdfview/PageTextSelection.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PageRenderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr int kRuns = 3;

using benchtiming::median;

using benchtiming::millis;

// Pages of Helvetica text: `lines` lines of `words` words each (two columns when asked), compressed as
// qpdf writes them.
QByteArray makeTextPdf(int pages, int lines, int words, double size, bool twoColumns)
{
    QPDF pdf;
    pdf.emptyPDF();
    const QPDFObjectHandle font = benchpdf::helveticaFont(pdf);
    static const char *vocabulary[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "again",
                                       "notes", "page", "text", "selection", "of", "and", "markup"};
    for (int p = 0; p < pages; ++p) {
        std::string content;
        for (int column = 0; column < (twoColumns ? 2 : 1); ++column) {
            // In two columns the left edges are 36 and 36 + 290 = 326; a single column starts at
            // 36.
            const double x = twoColumns ? 36 + column * 290 : 36;
            // TL sets the line step that the ' operator uses, and ' moves down before it shows its
            // text, so the first line sits one step below 760. At size 10 the step is 12 and 50
            // lines end at 760 - 600 = 160; at size 5 it is 6 and 120 lines end at 40, so both
            // uses stay above the page's bottom edge.
            content += "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(x) + " 760 Td " +
                       std::to_string(size * 1.2) + " TL\n";
            for (int line = 0; line < lines; ++line) {
                // The text goes into a PDF literal string unescaped, which holds because neither
                // this prefix nor the vocabulary has a parenthesis or backslash.
                std::string text = "Page " + std::to_string(p + 1) + " line " + std::to_string(line + 1);
                for (int w = 0; w < words; ++w)
                    text += std::string(" ") + vocabulary[(p * 7 + line * 3 + w) % 16];
                content += "(" + text + ") '\n";
            }
            content += "ET\n";
        }
        benchpdf::addTextPage(pdf, font, content);
    }
    return benchpdf::writtenBytes(pdf, qpdf_s_compress);
}

void pageText()
{
    // Each line is four words of prefix plus ten from the vocabulary, so 2 columns of 50 lines
    // give 1,400 words a page.
    const QByteArray bytes = makeTextPdf(kPages, 50, 10, 10, true);
    auto renderer = pdf::PageRenderer::fromBytes(bytes, kPages);
    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
    // The page count is checked because the loop below asks poppler for every index under kPages
    // and uses the page without a test.
    if (!renderer || !poppler || poppler->numPages() != kPages) {
        std::fprintf(stderr, "page_text: the document could not be opened\n");
        return;
    }
    // Page by page, ours and the reference in turn, so that a busy machine slows both alike.
    std::vector<double> ours, ref;
    // Both sides add what they read to this sum, and it is tested at the end, so the compiler
    // can't drop the measured work as unused. Its value compares nothing.
    size_t sink = 0;
    for (int run = 0; run < kRuns; ++run) {
        double oursTotal = 0, refTotal = 0;
        for (int i = 0; i < kPages; ++i) {
            // The page and its word list are locals of the timed function, so creating and
            // destroying them counts towards poppler's time.
            refTotal += millis([&] {
                const std::unique_ptr<Poppler::Page> page = poppler->page(i);
                const auto words = page->textList();
                // The same information the model keeps: each word's text and every character's box.
                for (const auto &word : words) {
                    const QString wordText = word->text();
                    sink += size_t(wordText.size());
                    for (qsizetype c = 0; c < wordText.size(); ++c)
                        sink += size_t(word->charBoundingBox(int(c)).x() > 0);
                }
            });
            oursTotal += millis([&] { sink += size_t(renderer.value().text(i).value().text().size()); });
        }
        ours.push_back(oursTotal);
        ref.push_back(refTotal);
    }
    // Each entry is the total over all pages of one run, so the medians are per document, not per
    // page.
    const double o = median(ours), r = median(ref);
    std::printf("page_text: ours=%.1fms ref=%.1fms ratio=%.2f\n", o, r, o / r);
    std::fflush(stdout);
    if (sink == 0)
        std::fprintf(stderr, "no text read\n");
}

void selectWord()
{
    // One column of 120 lines, each with 4 + 22 words, makes 3,120 words for a click to search.
    const QByteArray bytes = makeTextPdf(1, 120, 22, 5, false);
    auto document = pdf::Document::fromBytes(bytes);
    auto renderer = pdf::PageRenderer::fromBytes(bytes);
    if (!document || !renderer) {
        std::fprintf(stderr, "select_word: the document could not be opened\n");
        return;
    }
    // The text is extracted once, before any timing, so the callback below only hands out this
    // pointer and the clicks don't pay for extraction.
    const auto text = std::make_shared<const pdf::PageText>(renderer.value().text(0).value());
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document.value());
    // The callback ignores the page index because the document has one page. It holds `text` by
    // reference, so `text` must outlive the selection; being declared earlier, it is destroyed
    // later.
    pdfview::PageTextSelection selection(layout, [&](int) { return text; });
    // The fixed seed makes every run with the same standard library click the same words.
    std::mt19937 random(7);
    // The upper bound is inclusive, hence the - 1, and the page must hold at least one word.
    std::uniform_int_distribution<size_t> pick(0, text->words().size() - 1);
    std::vector<double> times;
    size_t selected = 0;
    for (int click = 0; click < 2000; ++click) {
        // Word boxes are in page coordinates while a click is given in note coordinates, so the
        // centre is mapped first, outside the clock.
        const QPointF point = layout.pageToNote(0).map(text->words()[pick(random)].box.center());
        times.push_back(millis([&] {
            // The 2 makes it a double click. Reading the rectangles is inside the clock too, so
            // their cost counts as part of the selection.
            selection.click(point, 2);
            selected += size_t(selection.selectionRects().size());
        }));
    }
    std::printf("select_word: median=%.4fms words=%zu selected=%zu\n", median(times), text->words().size(), selected);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    // This has to come before the application object, which picks its platform plugin on
    // construction. A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    pageText();
    selectWord();
    return 0;
}
