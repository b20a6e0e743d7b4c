// The line height that makes a paragraph's words as tall as the paragraph was, and the look the font
// editor gives a paragraph of a page.

#include "pdfcontent/editing/ParagraphLineFit.h"
#include "pdfcontent/editing/ParagraphStyleHost.h"
#include "pdfcontent/engine/PageTextEdit.h"
#include "textstyles/FontEditState.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pdfcontent;

TEST(ParagraphLineFit, ScalesTheLineHeightUntilTheTextFillsTheFrame)
{
    struct Case {
        const char *name;
        double frame;
        std::function<double(double)> measure;
        double lineHeight;  // expected, within 0.05
        int corrections;
    };
    const Case cases[] = {
        // Three lines at 30 are taller than 42 points: the lines get tighter, in one step.
        {"taller", 42, [](double l) { return 3 * l; }, 14, 1},
        // One line shorter than the frame: a larger line height.
        {"shorter", 45, [](double l) { return l; }, 45, 1},
        // Already within 0.2: nothing changes.
        {"fits", 60.1, [](double l) { return 2 * l; }, 30, 0},
        // A fixed part of the height (spacing that does not scale) takes a few steps.
        {"offset", 50, [](double l) { return 2 * l + 6; }, 22.085, 2},
        // Text whose height does not follow its lines never settles: six corrections, the last height stays.
        {"never", 40, [](double) { return 10.0; }, 30 * 4096.0, 6},
        // A frame of no height or text of no height keeps the start.
        {"no frame", 0, [](double l) { return l; }, 30, 0},
        {"no text", 40, [](double) { return 0.0; }, 30, 0},
    };
    for (const Case &c : cases) {
        const LineFit fit = fitLineHeight(c.frame, c.measure);
        EXPECT_NEAR(fit.lineHeight, c.lineHeight, 0.05) << c.name;
        EXPECT_EQ(fit.corrections, c.corrections) << c.name;
        EXPECT_DOUBLE_EQ(fit.height, c.measure(fit.lineHeight)) << c.name;
        if (c.corrections < kLineFitMaxCorrections && c.frame > 0 && fit.height > 0) {
            EXPECT_LT(std::abs(fit.height - c.frame), kLineFitTolerance) << c.name;
        }
    }
}

TEST(ParagraphLineFit, MeasuresAWrappedDocumentWithFixedLines)
{
    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    document.setDefaultFont(font);
    document.setDocumentMargin(3);
    document.setPlainText(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    const double oneLine = heightWithLineHeight(document, 2000, 20);
    EXPECT_NEAR(oneLine, 20, 0.01);
    const double narrow = heightWithLineHeight(document, 80, 20);
    EXPECT_GT(narrow, 2 * 20 - 0.01);
    EXPECT_NEAR(std::fmod(narrow, 20), 0, 0.01) << "whole lines of 20";
    EXPECT_EQ(document.documentMargin(), 3) << "the document itself is left as it was";

    // Fitted to the height of four lines of 15 at that width, whatever the font's own spacing.
    const int lines = int(std::lround(narrow / 20));
    const LineFit fit = fitLineHeight(lines * 15.0, [&](double l) { return heightWithLineHeight(document, 80, l); });
    EXPECT_NEAR(fit.lineHeight, 15, 0.2);
}

TEST(ParagraphStyleHost, TheFontEditorRestylesTheWholeParagraph)
{
    QFont pageFont(QStringLiteral("Some Embedded Face"));
    pageFont.setPointSizeF(12);
    ParagraphStyleHost host(pageFont, Qt::blue, Qt::AlignLeft, false);
    EXPECT_EQ(host.fontEditSelection().length, 0) << "always the whole paragraph";
    const text::AttributedString start = host.styledText(QStringLiteral("Hello world"), 14);
    ASSERT_EQ(start.runs().size(), 1);
    EXPECT_EQ(start.attributesAt(0).paragraphStyle->minimumLineHeight, 14);

    text::TextAttributes changed = start.attributesAt(0);
    struct Case {
        const char *name;
        std::function<void(text::TextAttributes &)> change;
        std::function<void(const ParagraphStyleHost &)> check;
    };
    const Case cases[] = {
        {"size and colour", [](text::TextAttributes &a) { a.font->pointSize = 20; a.foregroundColor = QColor(Qt::red); },
         [](const ParagraphStyleHost &h) {
             EXPECT_DOUBLE_EQ(h.drawnLook().font.pointSizeF(), 20);
             EXPECT_EQ(h.drawnLook().color, QColor(Qt::red));
             EXPECT_EQ(h.drawnLook().font.family(), QStringLiteral("Some Embedded Face")) << "the page's font stays";
         }},
        // The editor shows its fallback for a family it does not list: a size change keeps the page's font.
        {"fallback family", [](text::TextAttributes &a) { a.font->family = textstyles::FontEditState::fallbackFamily(); a.font->weight = 700; },
         [](const ParagraphStyleHost &h) {
             EXPECT_EQ(h.drawnLook().font.family(), QStringLiteral("Some Embedded Face"));
             EXPECT_EQ(h.drawnLook().font.weight(), QFont::Bold);
         }},
        {"another family", [](text::TextAttributes &a) { a.font->family = QStringLiteral("DejaVu Serif"); },
         [](const ParagraphStyleHost &h) { EXPECT_EQ(h.drawnLook().font.family(), QStringLiteral("DejaVu Serif")); }},
        {"underline and centred", [](text::TextAttributes &a) { a.underline = true; a.paragraphStyle->alignment = text::TextAlignment::Center; },
         [](const ParagraphStyleHost &h) {
             EXPECT_TRUE(h.drawnLook().font.underline());
             EXPECT_EQ(h.alignment(), Qt::AlignHCenter);
         }},
        {"line height", [](text::TextAttributes &a) { a.paragraphStyle->minimumLineHeight = a.paragraphStyle->maximumLineHeight = 24; },
         [](const ParagraphStyleHost &h) { EXPECT_EQ(h.lineHeight(), 24); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change(changed);
        host.restyle(text::AttributedString(QStringLiteral("Hello world"), changed));
        c.check(host);
    }
    host.restyle({});  // an emptied text leaves the look
    EXPECT_TRUE(host.drawnLook().font.underline());
}

namespace {

// The tops of the words of page 0 that poppler reads, by word.
QHash<QString, double> wordTops(const QByteArray &pdf)
{
    QHash<QString, double> tops;
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!document || document->pages() < 1)
        return tops;
    std::unique_ptr<poppler::page> page(document->create_page(0));
    for (poppler::text_box &box : page->text_list()) {
        const poppler::byte_array utf8 = box.text().to_utf8();
        tops.insert(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), box.bbox().top());
    }
    return tops;
}

}  // namespace

TEST(ParagraphLineFit, TheStoredParagraphKeepsTheLineHeightItWasEditedWith)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    struct Case { const char *name; LinePitch pitch; double apart; double tolerance; };
    const Case cases[] = {
        {"edited at 30", {30.0}, 30, 0.5},
        {"edited at 9 (tighter than the font)", {9.0}, 9, 0.5},
        {"the font's own spacing", {}, QFontMetricsF(font).lineSpacing() * 72 / QFontMetricsF(font).fontDpi(), 3},
    };
    for (const Case &c : cases) {
        // Two paragraphs, the first wrapping: every line keeps the pitch.
        const QByteArray page = drawParagraph(QStringLiteral("alpha beta gamma delta\nomega"), font, Qt::black, Qt::AlignLeft,
                                              QSizeF(612, 792), QRectF(72, 100, 100, 200), 20.0, c.pitch);
        const QHash<QString, double> tops = wordTops(page);
        ASSERT_TRUE(tops.contains(QStringLiteral("alpha")) && tops.contains(QStringLiteral("omega"))) << c.name;
        const int lines = tops.contains(QStringLiteral("delta")) && tops.value(QStringLiteral("delta")) > tops.value(QStringLiteral("alpha")) + 1
                              ? int(std::lround((tops.value(QStringLiteral("omega")) - tops.value(QStringLiteral("alpha"))) / c.apart))
                              : 0;
        EXPECT_GE(lines, 2) << c.name << ": the first paragraph wraps";
        EXPECT_NEAR(tops.value(QStringLiteral("omega")) - tops.value(QStringLiteral("alpha")), lines * c.apart, c.tolerance * lines) << c.name;
    }
}
