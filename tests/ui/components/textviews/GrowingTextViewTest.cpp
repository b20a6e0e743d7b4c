/*
 * Checks a text box that grows with its content between a minimum and a maximum number of lines
 * and scrolls beyond that. The pure height functions are tested with tables first; the widget
 * tests then compare real heights with each other and with the widget's own calculation. A height
 * refresh reports to a delegate before and after a change and puts the new height where the view's
 * owner keeps it. With animation off the height can be read right after a call, while the
 * animation test has to run the event loop.
 */
#include "TextViewTestFont.h"

#include "support/Screenshot.h"
#include "ui/components/textviews/GrowingTextHeight.h"
#include "ui/components/textviews/QorGrowingTextView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace components;

using growing_text::LineMetrics;
using text::ParagraphStyle;

namespace {

// Zero leaves a value unset: the tables below pass a multiple of 0 without the line shrinking to
// nothing, and a maximum of 0 without a limit.
ParagraphStyle lineStyle(double multiple, double minimum, double maximum, double spacing)
{
    ParagraphStyle style;
    style.lineHeightMultiple = multiple;
    style.minimumLineHeight = minimum;
    style.maximumLineHeight = maximum;
    style.lineSpacing = spacing;
    return style;
}

// Keeps both notifications in one list, so that their order can be checked as well as their
// values.
struct GrowingTextRecorder : QorGrowingTextViewDelegate {
    QStringList calls;
    void growingTextViewWillChangeHeight(QorGrowingTextView *, double from, double to) override
    {
        calls.append(QStringLiteral("will %1->%2").arg(from).arg(to));
    }
    void growingTextViewDidChangeHeight(QorGrowingTextView *, double from, double to) override
    {
        calls.append(QStringLiteral("did %1->%2").arg(from).arg(to));
    }
};

// A view with the test font, 300 points wide, outside any layout.
std::unique_ptr<QorGrowingTextView> makeGrowingView()
{
    auto view = std::make_unique<QorGrowingTextView>();
    view->setFont(textViewTestFont());
    // The width is what decides wrapping; the height of 10 is a start value that a refresh
    // replaces.
    view->resize(300, 10);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

double lineHeight()
{
    return QFontMetricsF(textViewTestFont()).lineSpacing();
}

QString lines(int count)
{
    QStringList parts;
    for (int i = 1; i <= count; ++i)
        parts.append(QStringLiteral("line %1").arg(i));
    return parts.join(QLatin1Char('\n'));
}

}  // namespace

TEST(GrowingTextHeight, heightOfLines)
{
    // The first metric is the total inset and the second the height of a typing line. Laid-out
    // lines are used first and missing ones are filled up with typing lines: 3 lines with one of
    // 16 laid out give 2 + 16 + 2 * 20 = 58. The paragraph style affects the typing lines alone:
    // with height 10 and spacing 3, it is 2 + 16 + 2 * 13 = 44. The sum is rounded up, so 22.3
    // becomes 23.
    const struct {
        const char *name;
        int lines;
        QList<double> laidOut;
        LineMetrics metrics;
        double expected;
    } table[] = {
        {"typing line only", 1, {}, {2, 20.3, {}}, 23},
        {"zero lines is the insets", 0, {10, 10}, {2, 20.3, {}}, 2},
        {"laid-out lines first", 2, {16, 17, 18}, {2, 20, {}}, 35},
        {"typing lines beyond the text", 3, {16}, {2, 20, {}}, 58},
        {"multiple doubles the typing lines", 3, {16}, {2, 10, lineStyle(2, 0, 0, 0)}, 58},
        {"line spacing once per typing line", 3, {16}, {2, 10, lineStyle(0, 0, 0, 3)}, 44},
        {"minimum line height", 2, {}, {0, 10, lineStyle(0, 15, 0, 0)}, 30},
        {"maximum line height", 2, {}, {0, 10, lineStyle(0, 0, 8, 0)}, 16},
        {"minimum wins over maximum", 1, {}, {0, 10, lineStyle(0, 12, 5, 0)}, 12},
        {"style does not touch laid-out lines", 1, {16}, {0, 10, lineStyle(2, 0, 0, 5)}, 16},
        {"raised to whole points", 2, {10.2, 10.2}, {0, 10, {}}, 21},
    };
    // In the row where both limits are set, a line of 10 is cut to 5 by the maximum and still ends
    // up at the minimum, 12.
    for (const auto &row : table)
        EXPECT_EQ(growing_text::heightForNumberOfLines(row.lines, row.laidOut, row.metrics), row.expected)
            << row.name;
}

TEST(GrowingTextHeight, measuredHeightIsClampedBetweenLineLimits)
{
    const LineMetrics metrics{2, 20, {}};
    const QList<double> three{20, 20, 20};
    // The inset of 2 is added to the used height, so 60 gives 62. A minimum of 3 lines over one
    // line of 20 is filled up with two typing lines: 2 + 20 + 40 = 62. A maximum of 2 counts the
    // first two laid-out lines: 2 + 40 = 42.
    const struct {
        const char *name;
        std::optional<growing_text::MeasuredContent> content;
        int minimum;
        int maximum;
        double expected;
    } table[] = {
        {"no content: minimum lines", std::nullopt, 2, 5, 42},
        {"fits", growing_text::MeasuredContent{three, 60}, 1, 5, 62},
        {"below minimum", growing_text::MeasuredContent{{20}, 20}, 3, 5, 62},
        {"above maximum", growing_text::MeasuredContent{three, 60}, 1, 2, 42},
        {"used height rounded up", growing_text::MeasuredContent{{20.4}, 20.4}, 1, 5, 23},
    };
    for (const auto &row : table)
        EXPECT_EQ(growing_text::calculatedHeight(row.content, row.minimum, row.maximum, metrics),
                  row.expected)
            << row.name;
}

TEST(GrowingTextHeight, lineLimitsAreCorrected)
{
    // A maximum of 0 rises to 1, and a minimum is held between 1 and the maximum: -4 becomes 1,
    // and 9 under a maximum of 5 becomes 5.
    EXPECT_EQ(growing_text::clampedMaximumLines(0, 1), 1);
    EXPECT_EQ(growing_text::clampedMaximumLines(7, 1), 7);
    EXPECT_EQ(growing_text::clampedMinimumLines(0, 5), 1);
    EXPECT_EQ(growing_text::clampedMinimumLines(-4, 5), 1);
    EXPECT_EQ(growing_text::clampedMinimumLines(9, 5), 5);
    EXPECT_EQ(growing_text::clampedMinimumLines(3, 5), 3);
}

TEST(GrowingTextHeight, revealingATargetKeepsTwiceTheInset)
{
    // The bounds start at y 100, so insets of 9 leave 109 to 191 as the inner area, and the left
    // inset makes it start at x 5. For a target inside it the result is empty, meaning no
    // scrolling is needed.
    const QRectF bounds(0, 100, 200, 100);
    const QMarginsF insets(5, 9, 0, 9);
    EXPECT_FALSE(growing_text::offsetRevealing(QRectF(50, 150, 0, 0), bounds, insets));
    EXPECT_FALSE(growing_text::offsetRevealing(QRectF(50, 109, 0, 0), bounds, insets))
        << "edge counts as inside";
    // 195 is below 191, so the new offset leaves the target 18, twice the inset, above the bottom
    // edge: 195 + 18 - 100 = 113. A target above the area is handled from the top edge: 104 - 18 =
    // 86.
    EXPECT_EQ(growing_text::offsetRevealing(QRectF(50, 195, 0, 0), bounds, insets), 195 + 18 - 100.0);
    EXPECT_EQ(growing_text::offsetRevealing(QRectF(50, 104, 0, 0), bounds, insets), 104 - 18.0);
    EXPECT_EQ(growing_text::offsetRevealing(QRectF(2, 150, 0, 0), bounds, insets), 150 + 18 - 100.0)
        << "outside at the side: scrolls by the bottom rule";
}

TEST(QorGrowingTextView, emptyViewIsMinimumTypingLinesPlusInsets)
{
    auto view = makeGrowingView();
    view->setTextContainerInset(QMarginsF());
    const double expected = std::ceil(lineHeight() + 2);
    EXPECT_EQ(view->calculatedHeight(), expected);
    view->setPlainText(QString());
    view->refreshHeightIfNeeded(false);
    EXPECT_EQ(view->height(), int(expected));
    // No line is laid out, though the height still makes room for one typing line.
    EXPECT_EQ(view->numberOfLines(), 0);
}

TEST(QorGrowingTextView, growsLineByLineUpToTheMaximumThenScrolls)
{
    auto view = makeGrowingView();
    view->setAnimateHeightChange(false);
    QList<int> heights;
    for (int count = 1; count <= 7; ++count) {
        view->setPlainText(lines(count));
        heights.append(view->height());
    }
    EXPECT_EQ(view->numberOfLines(), 7);
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(heights[i], heights[i - 1]) << i;
    // No limit was set in this test, so five lines is the default maximum, and lines six and seven
    // add no height.
    EXPECT_EQ(heights[5], heights[4]);
    EXPECT_EQ(heights[6], heights[4]);
    const int step = heights[1] - heights[0];
    // Heights are rounded up to whole numbers, so a step may differ from the line height by up to
    // 1.
    EXPECT_NEAR(step, lineHeight(), 1.0);
    EXPECT_EQ(heights[4], heights[0] + 4 * step) << "five laid-out lines";

    // The caret at the end of the seventh line stays inside the insets.
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);
    view->scrollToCaret();
    const QRect caret = view->caretRect();
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_LE(caret.center().y(), view->viewport()->height() - 9);
}

TEST(QorGrowingTextView, placeholderDecidesTheHeightWhileEmpty)
{
    auto view = makeGrowingView();
    view->resize(120, 10);
    view->setPlaceholder(QStringLiteral("a placeholder long enough to wrap onto three lines here"));
    const double threeOrMore = view->calculatedHeight();
    EXPECT_GT(threeOrMore, view->heightForNumberOfLines(2));
    EXPECT_EQ(view->height(), int(threeOrMore)) << "changing the placeholder refreshes the height";
    view->setPlaceholder(std::nullopt);
    EXPECT_EQ(view->height(), int(view->heightForNumberOfLines(1)));
}

TEST(QorGrowingTextView, lineLimitSettersCorrectAndRefresh)
{
    auto view = makeGrowingView();
    view->setAnimateHeightChange(false);
    view->setPlainText(lines(4));
    view->setMaximumNumberOfLines(0);
    EXPECT_EQ(view->maximumNumberOfLines(), 1);
    const int oneLine = view->height();
    view->setMaximumNumberOfLines(5);
    view->setMinimumNumberOfLines(-3);
    EXPECT_EQ(view->minimumNumberOfLines(), 1);
    // The minimum can't pass the maximum, so 9 becomes 5, and the four lines of text now get room
    // for five.
    view->setMinimumNumberOfLines(9);
    EXPECT_EQ(view->minimumNumberOfLines(), 5);
    EXPECT_GT(view->height(), oneLine);
}

TEST(QorGrowingTextView, delegateHearsOnlyRealChangesInOrder)
{
    auto view = makeGrowingView();
    view->setAnimateHeightChange(false);
    GrowingTextRecorder delegate;
    QList<std::pair<double, double>> blocks;
    view->setGrowingTextViewDelegate(&delegate);
    view->setHeightChangeUserActionsBlock([&](double from, double to) { blocks.append({from, to}); });
    // Brings the empty view to its proper height first, so that the next change has a known start.
    view->refreshHeightIfNeeded(false);
    const double start = view->height();
    delegate.calls.clear();

    text::AttributedString two(lines(2));
    view->setAttributedText(two);
    const double grown = view->height();
    ASSERT_GT(grown, start);
    EXPECT_EQ(delegate.calls, QStringList({QStringLiteral("will %1->%2").arg(start).arg(grown),
                                           QStringLiteral("did %1->%2").arg(start).arg(grown)}));
    ASSERT_FALSE(blocks.isEmpty());
    EXPECT_EQ(blocks.last(), std::make_pair(start, grown));

    delegate.calls.clear();
    view->setAttributedText(text::AttributedString(QStringLiteral("other 1\nother 2")));
    EXPECT_TRUE(delegate.calls.isEmpty()) << "same height: no delegate call";
    // The delegate is declared after the view and so is destroyed first; the view has to let go of
    // it here.
    view->setGrowingTextViewDelegate(nullptr);
}

TEST(QorGrowingTextView, animatedChangeReportsWhenTheAnimationEnds)
{
    // Declared before the view, so it outlives the view and needs no detaching at the end.
    GrowingTextRecorder delegate;
    auto view = makeGrowingView();
    view->setGrowingTextViewDelegate(&delegate);
    view->setHeightChangeAnimationDuration(0.05);
    view->refreshHeightIfNeeded(false);

    // A bigger typing font raises the empty view's height without refreshing it.
    text::TextAttributes typing;
    typing.font = textViewTestTextFont(28);
    view->setTypingAttributes(typing);
    delegate.calls.clear();
    view->refreshHeightIfNeeded(true);
    ASSERT_EQ(delegate.calls.size(), 1) << "only will-change until the animation ends";

    // A newer change cuts the first one short; the first still reports its end, before the second.
    typing.font = textViewTestTextFont(40);
    view->setTypingAttributes(typing);
    // Starting the second change while the first is still running should leave four calls in the
    // list: will, will, did, did.
    view->refreshHeightIfNeeded(true);
    QElapsedTimer timer;
    timer.start();
    while (delegate.calls.size() < 4 && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(delegate.calls.size(), 4) << delegate.calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(delegate.calls[1].startsWith(QStringLiteral("will")));
    EXPECT_TRUE(delegate.calls[2].startsWith(QStringLiteral("did")));
    EXPECT_TRUE(delegate.calls[3].startsWith(QStringLiteral("did")));
    EXPECT_EQ(view->height(), int(view->calculatedHeight()));
}

TEST(QorGrowingTextView, heightGoesWhereTheOwnerKeepsIt)
{
    // Pinned height: stays pinned at the new value.
    auto pinned = makeGrowingView();
    // A fixed height makes minimum and maximum equal. A refresh has to move both together, and the
    // size hint then gives no height.
    pinned->setFixedHeight(10);
    pinned->setPlainText(lines(3));
    EXPECT_EQ(pinned->minimumHeight(), pinned->maximumHeight());
    EXPECT_EQ(pinned->height(), int(pinned->calculatedHeight()));
    EXPECT_EQ(pinned->sizeHint().height(), -1);

    // In a layout: the size hint carries it.
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *inLayout = new QorGrowingTextView;
    inLayout->setFont(textViewTestFont());
    // Adding the view to the layout makes the host its parent and owner. The host is not shown
    // here, so the test reads the size hint instead of the actual height.
    layout->addWidget(inLayout);
    host.resize(300, 400);
    inLayout->setAnimateHeightChange(false);
    inLayout->setAttributedText(text::AttributedString(lines(3)));
    EXPECT_EQ(inLayout->sizeHint().height(), int(inLayout->calculatedHeight()));

    // Free: the frame changes, the origin stays.
    QWidget parent;
    // Owned by the parent widget, but without a layout that could move or resize it.
    auto *free = new QorGrowingTextView(&parent);
    free->setFont(textViewTestFont());
    free->setGeometry(12, 34, 300, 10);
    free->setAttributedText(text::AttributedString(lines(2)));
    EXPECT_EQ(free->pos(), QPoint(12, 34));
    EXPECT_EQ(free->height(), int(free->calculatedHeight()));
}

TEST(QorGrowingTextView, screenshotsAtMinimumAndMaximum)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        auto view = makeGrowingView();
        view->setAnimateHeightChange(false);
        view->setMinimumNumberOfLines(2);
        view->setPlaceholder(QStringLiteral("Write a comment…"));
        EXPECT_FALSE(
            testsupport::saveScreenshot(view.get(), QStringLiteral("growing_text_view_minimum_") + theme)
                .isEmpty());
        // Eight lines exceed the default maximum of five, so the view has to scroll for the caret
        // at the end to be in the picture.
        view->setPlainText(lines(8));
        QTextCursor end = view->textCursor();
        end.movePosition(QTextCursor::End);
        view->setTextCursor(end);
        view->scrollToCaret();
        EXPECT_FALSE(
            testsupport::saveScreenshot(view.get(), QStringLiteral("growing_text_view_maximum_") + theme)
                .isEmpty());
    });
}
