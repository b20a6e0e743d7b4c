/*
 * Checks attributed strings and the text layout built from them. Two tests edit strings and send
 * one through a QTextDocument and back, comparing text and runs. The layout tests build layouts at
 * fixed widths and compare line counts, heights and hit testing. Positions are character indices
 * into the source string, and expected measurements come from the shared test font or from a
 * second layout instead of fixed pixel values.
 */
#include "TextViewTestFont.h"

#include "platform/text/TextDocument.h"
#include "ui/components/textviews/TextContainerLayout.h"

#include <QFontMetricsF>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace components;

using text::AttributedString;
using text::TextAttributes;
using textview::TextContainerLayout;

namespace {

TextAttributes colored(const QColor &color)
{
    TextAttributes attributes;
    attributes.foregroundColor = color;
    return attributes;
}

}  // namespace

TEST(AttributedString, replaceAndMidKeepRunsInPlace)
{
    AttributedString text(QStringLiteral("Hello world"), colored(Qt::red));
    // Characters 6 to 10 are "world". The six-character replacement takes their place, so the red
    // run keeps 0 to 5 and the blue run starts at 6 with length 6.
    text.replace(6, 5, AttributedString(QStringLiteral("there!"), colored(Qt::blue)));
    EXPECT_EQ(text.string(), "Hello there!");
    ASSERT_EQ(text.runs().size(), 2);
    EXPECT_EQ(text.runs()[0], (AttributedString::Run{0, 6, colored(Qt::red)}));
    EXPECT_EQ(text.runs()[1], (AttributedString::Run{6, 6, colored(Qt::blue)}));

    // A replacement inside one run splits it; equal neighbours merge again.
    AttributedString split(QStringLiteral("abcdef"), colored(Qt::red));
    // Taking out "cd" leaves red "ab" at 0, green "X" at 2 and red "ef" at 3, which is why the
    // third run is {3, 2}.
    split.replace(2, 2, AttributedString(QStringLiteral("X"), colored(Qt::green)));
    EXPECT_EQ(split.string(), "abXef");
    ASSERT_EQ(split.runs().size(), 3);
    EXPECT_EQ(split.runs()[2], (AttributedString::Run{3, 2, colored(Qt::red)}));
    // Red text in place of the green run gives the three neighbours equal attributes, so they must
    // join into one run.
    split.replace(2, 1, AttributedString(QStringLiteral("cd"), colored(Qt::red)));
    EXPECT_EQ(split.runs().size(), 1);

    // Indices 4 to 7 straddle the run border at 6, giving two red and two blue characters, hence
    // two runs.
    EXPECT_EQ(text.mid(4, 4).string(), "o th");
    EXPECT_EQ(text.mid(4, 4).runs().size(), 2);
    EXPECT_EQ(text.mid(50).string(), QString());
    EXPECT_EQ(text.attributesAt(7), colored(Qt::blue));
    EXPECT_EQ(text.attributesAt(99), TextAttributes());

    // Out-of-range replacement ranges are clamped rather than corrupting the runs.
    AttributedString clamped(QStringLiteral("abc"));
    // Of the 100 characters asked for, one exists from index 2 on. Both strings carry default
    // attributes, so the result is one run of length 3.
    clamped.replace(2, 100, AttributedString(QStringLiteral("Z")));
    EXPECT_EQ(clamped.string(), "abZ");
    EXPECT_EQ(clamped.runs().size(), 1);
    EXPECT_EQ(clamped.runs()[0].length, 3);
}

TEST(AttributedString, roundTripsThroughADocument)
{
    TextAttributes link;
    link.link = QStringLiteral("https://example.org");
    link.font = textViewTestTextFont();
    TextAttributes plain;
    plain.font = textViewTestTextFont();
    plain.foregroundColor = QColor(Qt::darkGreen);
    AttributedString text(QStringLiteral("first line\nsee "), plain);
    text.append(AttributedString(QStringLiteral("here"), link));

    QTextDocument document;
    text::setDocumentText(document, text, textViewTestFont());
    EXPECT_EQ(document.toPlainText(), text.string());
    const AttributedString back = text::documentText(document);
    EXPECT_EQ(back.string(), text.string());
    // "first line", the newline and "see " take indices 0 to 14, so 16 falls inside the linked
    // word and 2 inside the plain part.
    EXPECT_EQ(back.attributesAt(16).link, QStringLiteral("https://example.org"));
    EXPECT_EQ(back.attributesAt(2).foregroundColor, QColor(Qt::darkGreen));
    EXPECT_FALSE(back.attributesAt(2).link);
}

TEST(TextContainerLayout, limitsLinesAndReportsTheVisibleCharacters)
{
    const QFont font = textViewTestFont();
    const AttributedString text(
        QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    const TextContainerLayout whole(text, 80, font);
    // The text must need more lines than the limit of two used below, or nothing would be cut off.
    ASSERT_GT(whole.lineCount(), 3);
    EXPECT_EQ(whole.visibleLength(), text.length());

    const TextContainerLayout limited(text, 80, font, 2);
    EXPECT_EQ(limited.lineCount(), 2);
    EXPECT_GT(limited.visibleLength(), 0);
    EXPECT_LT(limited.visibleLength(), text.length());
    // The visible range ends at a word start: the third line begins there.
    EXPECT_NE(text.string().at(limited.visibleLength()), QLatin1Char(' '));
    // The space at the wrap point counts towards the line it ends.
    EXPECT_EQ(text.string().at(limited.visibleLength() - 1), QLatin1Char(' '));
    EXPECT_DOUBLE_EQ(limited.usedHeight(), whole.lineHeights()[0] + whole.lineHeights()[1]);

    const TextContainerLayout empty(AttributedString(), 80, font);
    EXPECT_EQ(empty.lineCount(), 0);
    EXPECT_EQ(empty.usedHeight(), 0);
    EXPECT_FALSE(empty.characterAtPoint(QPointF(1, 1)));
    EXPECT_FALSE(empty.closestPosition(QPointF(1, 1)));
}

TEST(TextContainerLayout, findsCharactersUnderPoints)
{
    const QFont font = textViewTestFont();
    const AttributedString text(QStringLiteral("abc def"));
    const TextContainerLayout layout(text, 300, font);
    const QRectF d = layout.boundingRect(4, 1);
    ASSERT_FALSE(d.isNull());
    // The left edge of "d" is the advance of the four characters before it, with half a pixel of
    // tolerance for rounding.
    EXPECT_NEAR(d.left(), QFontMetricsF(font).horizontalAdvance(QStringLiteral("abc ")), 0.5);
    EXPECT_EQ(layout.characterAtPoint(d.center()), 4);
    EXPECT_FALSE(layout.characterAtPoint(QPointF(290, d.center().y()))) << "past the end of the line";
    EXPECT_FALSE(layout.characterAtPoint(QPointF(d.center().x(), d.bottom() + 20))) << "below the last line";
    EXPECT_EQ(layout.characterNearestPoint(QPointF(290, d.top())), 6) << "nearest glyph on the line";
    // A point near the right edge of character 4 is closest to the gap behind it, which is
    // position 5.
    EXPECT_EQ(layout.closestPosition(QPointF(d.right() - 0.5, d.center().y())), 5);

    // Two lines of one paragraph break each: the second paragraph's text sits on the second line.
    const TextContainerLayout paragraphs(AttributedString(QStringLiteral("ab\ncd")), 300, font);
    EXPECT_EQ(paragraphs.lineCount(), 2);
    EXPECT_GT(paragraphs.boundingRect(3, 1).top(), paragraphs.boundingRect(0, 1).top());
    // Index 2 is the newline itself, and index 3 is "c".
    EXPECT_EQ(paragraphs.boundingRect(2, 1).top(), paragraphs.boundingRect(0, 1).top())
        << "the paragraph separator belongs to its line";
}
