/*
 * Checks that paragraph heights measured without a text document agree with QTextDocument's own
 * layout, and that a long note is measured in two stages. The table tests compare TextMeasurer and
 * plainParagraphHeight with a freshly laid out document at several widths. The controller tests
 * load 400 or 5 paragraphs, read the frames and their estimatedCount, and let the event loop
 * finish what was only estimated. Both the reference measurement and the list work on the same
 * paragraph objects and share their tempWidth, so that field goes back to 0 between the two.
 */
#include "RecordingTextListView.h"
#include "TextNoteFixture.h"
#include "textnotes/CellFrames.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/TextMeasurer.h"
#include "textnotes/TextSnapshot.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextDocument>

using text::AttributedString;

namespace {

// Dereferences the result of fromRuns without a check, so the runs have to form a valid text. The
// rows below cover their string from 0 to its end without gaps, for example 0 to 10, 10 to 30 and
// 30 to the end.
AttributedString runsOf(const QString &string, const QList<AttributedString::Run> &runs)
{
    return *AttributedString::fromRuns(string, runs);
}

// The reference height: a new document is laid out for every call, so nothing carries over from an
// earlier width or text.
double documentHeight(const AttributedString &text, double width)
{
    QTextDocument document;
    textnotes::layoutTextDocument(document, text, textnotes::bodyFont(), width);
    return document.documentLayout()->documentSize().height();
}

}  // namespace

TEST(PlainParagraphHeightTest, MatchesTheDocumentLayoutLineForLine)
{
    text::TextAttributes bold;
    // Starting from the body font changes the weight alone, so the bold row varies glyph widths at
    // an unchanged font size.
    bold.font = text::Font::fromQFont(textnotes::bodyFont());
    bold.font->weight = 700;
    text::TextAttributes large;
    large.font = text::Font::fromQFont(textnotes::bodyFont(30));
    text::TextAttributes underlined;
    underlined.underline = true;
    const QString words = QStringLiteral("ink page note block column paragraph toggle quiet river morning window");
    const struct {
        const char *name;
        AttributedString text;
    } rows[] = {
        {"one short line", AttributedString("abc")},
        {"many wrapped lines", AttributedString(words + " " + words + " " + words)},
        {"trailing blanks stay on the line", AttributedString(words + "      ")},
        {"a word longer than the width breaks anywhere", AttributedString(QString(80, QLatin1Char('w')))},
        {"a bold run in the middle", runsOf(words, {{0, 10, {}}, {10, 20, bold}, {30, int(words.size()) - 30, {}}})},
        {"a larger run makes its line taller", runsOf(words, {{0, 20, {}}, {20, int(words.size()) - 20, large}})},
        {"underline does not change the height", runsOf(words, {{0, int(words.size()), underlined}})},
        {"text outside the basic plane", AttributedString(QString::fromUtf8("note \xF0\x9F\x98\x80 emoji ") + words)},
    };
    for (const auto &row : rows) {
        for (const double width : {572.0, 246.0, 60.0, 12.0}) {
            // Narrower than a glyph the measurer leaves the text to the document; either way the heights agree.
            textnotes::TextMeasurer measurer;
            // EXPECT_DOUBLE_EQ allows only a few units in the last place, so a height rounded
            // differently from the document's fails.
            EXPECT_DOUBLE_EQ(measurer.textHeight(row.text, textnotes::bodyFont(), width),
                             documentHeight(row.text, width))
                << row.name << " at width " << width;
            // The comparison above also passes when the measurer hands the text to the document.
            // This check makes plainParagraphHeight itself give a value at 572, 246 and 60; at 12
            // it may decline.
            if (width >= 60) {
                EXPECT_TRUE(textnotes::plainParagraphHeight(row.text, textnotes::bodyFont(), width)) << row.name;
            }
        }
    }
}

TEST(PlainParagraphHeightTest, LeavesStyledOrMultiParagraphTextToTheDocument)
{
    text::TextAttributes styled;
    // A default-constructed style is enough: having a paragraph style at all, not its values,
    // sends the text to the document.
    styled.paragraphStyle = text::ParagraphStyle{};
    text::TextAttributes attachment;
    attachment.attachment = QStringLiteral("Annotation.1");
    const struct {
        const char *name;
        AttributedString text;
    } rows[] = {
        {"two paragraphs", AttributedString("one\ntwo")},
        {"a paragraph style (margins, line height)", AttributedString("styled", styled)},
        {"an inline object", AttributedString(QString(QChar::ObjectReplacementCharacter), attachment)},
        {"a line separator", AttributedString(QString("a") + QChar::LineSeparator + "b")},
    };
    // At 300 the width lies between widths at which the test above requires an answer, so a
    // refusal here comes from the content.
    for (const auto &row : rows)
        EXPECT_FALSE(textnotes::plainParagraphHeight(row.text, textnotes::bodyFont(), 300)) << row.name;
}

class DeferredMeasureTest : public TextNoteFixture {
public:
    void TearDown() override
    {
        // The list was built on the fixture's manager, so it goes before the base class tears
        // down.
        list.reset();
        TextNoteFixture::TearDown();
    }
    // Measures the whole note in one go as a reference for the list's frames. It needs a list for
    // param(), and it touches the paragraphs the list is showing: their tempWidth is cleared first
    // so that widths left by the list's own measuring play no part.
    textnotes::CellFrames exactFrames()
    {
        const auto all = core.allParagraphs();
        for (const auto &p : all)
            p->tempWidth = 0;
        textnotes::TextMeasurer measurer;
        return textnotes::calcCellFrames(textnotes::snapshotOfParagraphs(all), all, list->param(), measurer);
    }

    // Declared before the list, which is given its address, and so destroyed after it.
    RecordingTextListView view;
    std::unique_ptr<textnotes::ITextListViewController> list;
};

TEST_F(DeferredMeasureTest, ALongNoteShowsItsFirstScreenMeasuredAndTheRestFollowsFromTheEventLoop)
{
    auto col = singleColumnBlock(0);
    QList<std::shared_ptr<persistence::TParagraph>> made;
    // The text is repeated 1 to 9 times (i = 0 gives one copy, i = 8 nine, i = 9 one again), so
    // heights differ from paragraph to paragraph.
    for (int i = 0; i < 400; ++i)
        made << paragraph(col, QString("paragraph %1 ").arg(i).repeated(1 + i % 9).trimmed());
    list = std::make_unique<textnotes::ITextListViewController>(*manager);
    list->setView(&view);
    list->loadNote(note);
    ASSERT_TRUE(list->isMeasuringInBackground());
    EXPECT_GT(list->frames().estimatedCount, 0);
    // A copy, taken before the event loop runs, keeps the first frames for comparison after the
    // list has replaced its estimates.
    const textnotes::CellFrames loaded = list->frames();

    const textnotes::CellFrames exact = exactFrames();
    // Everything starting on the first screens is already where it will stay.
    for (const auto &p : made) {
        const QRectF shown = loaded.cellFrames.value(*p->recordName());
        // The paragraphs run down a single column in this order, so the first top past 1500 ends
        // the part that has to be exact at once.
        if (shown.top() > 1500)
            break;
        EXPECT_EQ(shown, exact.cellFrames.value(*p->recordName())) << p->attributedText().string().toStdString();
    }
    // exactFrames() has just measured these same objects. Clearing them again makes the background
    // pass do its own work.
    for (const auto &p : made)
        p->tempWidth = 0;

    const int appliedBefore = view.framesApplied;
    // The bound of 200 turns a pass that does not finish into a failed assertion below instead of
    // a hanging test.
    for (int spin = 0; spin < 200 && list->isMeasuringInBackground(); ++spin)
        QCoreApplication::processEvents();
    ASSERT_FALSE(list->isMeasuringInBackground());
    EXPECT_EQ(list->frames().estimatedCount, 0);
    EXPECT_EQ(list->frames().cellFrames, exact.cellFrames);
    EXPECT_DOUBLE_EQ(list->frames().cvHeight, exact.cvHeight);
    EXPECT_GT(view.framesApplied, appliedBefore) << "the view moved its cells to the measured frames";
}

TEST_F(DeferredMeasureTest, ClosingTheNoteStopsTheBackgroundMeasuring)
{
    auto col = singleColumnBlock(0);
    for (int i = 0; i < 400; ++i)
        paragraph(col, QString("paragraph %1 with words").arg(i));
    list = std::make_unique<textnotes::ITextListViewController>(*manager);
    // No view is set in this test; background measuring starts without one.
    list->loadNote(note);
    ASSERT_TRUE(list->isMeasuringInBackground());
    list->closeNote();
    EXPECT_FALSE(list->isMeasuringInBackground());
    // Work queued before the note was closed may be delivered now, and it must not start the
    // measuring again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isMeasuringInBackground());
}

TEST_F(DeferredMeasureTest, AShortNoteIsMeasuredWhole)
{
    auto col = singleColumnBlock(0);
    for (int i = 0; i < 5; ++i)
        paragraph(col, "short");
    list = std::make_unique<textnotes::ITextListViewController>(*manager);
    list->loadNote(note);
    EXPECT_FALSE(list->isMeasuringInBackground());
    // No turn of the event loop has happened since loadNote(), so the five frames were exact when
    // it returned.
    EXPECT_EQ(list->frames().estimatedCount, 0);
}
