/*
 * Checks reading a style from a range of text, scaling font sizes within a range and splitting
 * attributed text at a separator. Small builders make runs that carry just a font or just a
 * colour, and joined lines them up, so each test knows which characters carry which attribute.
 * Style reading is checked on an attributed string and on a QTextDocument filled from it, which
 * must agree even for ranges far outside the text.
 */
#include "persistence/TextHelpers.h"
#include "platform/text/TextDocument.h"

#include <QFont>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <limits>

namespace persistence {

namespace {

using text::AttributedString;
using text::TextAttributes;

TextAttributes withFont(const QString &family, double pointSize)
{
    TextAttributes attributes;
    attributes.font = text::Font{family, pointSize, 400, false};
    return attributes;
}

TextAttributes coloured(const QColor &color)
{
    TextAttributes attributes;
    attributes.foregroundColor = color;
    return attributes;
}

AttributedString joined(std::initializer_list<AttributedString> pieces)
{
    AttributedString text;
    for (const AttributedString &piece : pieces)
        text.append(piece);
    return text;
}

// Keeps "no font" apart from any size: a run without a font gives nullopt, where
// textStyleAttributes would report 0.
std::optional<double> pointSizeAt(const AttributedString &text, int index)
{
    const auto font = text.attributesAt(index).font;
    return font ? std::optional(font->pointSize) : std::nullopt;
}

TEST(AttributedTextStyleAttributes, EachFieldComesFromTheLastRunThatCarriesIt)
{
    // The three runs cover characters 0 to 2, 3 to 5 and 6 to 8. Only the first carries a colour,
    // underline and strikethrough, so the whole range must find them there although later runs
    // follow.
    TextAttributes first = withFont(QStringLiteral("Serif"), 12);
    first.foregroundColor = QColor(Qt::red);
    first.underline = true;
    first.strikethrough = true;
    text::ParagraphStyle centred;
    centred.alignment = text::TextAlignment::Center;
    first.paragraphStyle = centred;
    // An empty family with size 20. The font is taken as a whole from the last run that has one,
    // so the name comes out empty and does not fall back to "Serif" from the run before.
    TextAttributes second = withFont(QString(), 20);
    second.paragraphStyle = centred;
    // Has no font and no colour, so it must not reset what the earlier runs gave. Read alone, it
    // shows the defaults: size 0 and black.
    TextAttributes third;
    third.paragraphStyle = centred;
    const AttributedString text = joined({AttributedString(QStringLiteral("abc"), first),
                                          AttributedString(QStringLiteral("def"), second),
                                          AttributedString(QStringLiteral("ghi"), third)});

    const TextStyleAttributes whole = textStyleAttributes(text, {0, 9});
    EXPECT_EQ(whole.fontName, QString()) << "the default family of the last font";
    EXPECT_EQ(whole.fontSize, 20);
    EXPECT_EQ(whole.color, QColor(Qt::red));
    EXPECT_TRUE(whole.underline);
    EXPECT_TRUE(whole.strikethrough);
    EXPECT_EQ(whole.alignment, Qt::AlignHCenter);

    // A range is a location and a length, so {1, 1} is just the "b" inside the first run; a run
    // counts even when the range covers part of it.
    const TextStyleAttributes firstRun = textStyleAttributes(text, {1, 1});
    EXPECT_EQ(firstRun.fontName, QStringLiteral("Serif"));
    EXPECT_EQ(firstRun.fontSize, 12);

    const TextStyleAttributes lastRun = textStyleAttributes(text, {6, 3});
    EXPECT_EQ(lastRun.fontSize, 0) << "the range decides which runs count";
    EXPECT_EQ(lastRun.color, QColor(Qt::black));
    EXPECT_FALSE(lastRun.underline);
    EXPECT_EQ(lastRun.alignment, Qt::AlignHCenter);

    const TextStyleAttributes plain = textStyleAttributes(AttributedString(QStringLiteral("plain")), {0, 5});
    EXPECT_EQ(plain.fontName, QString());
    EXPECT_EQ(plain.fontSize, 0);
    EXPECT_EQ(plain.color, QColor(Qt::black));
    EXPECT_FALSE(plain.underline);
    EXPECT_FALSE(plain.strikethrough);
    EXPECT_EQ(plain.alignment, Qt::AlignLeft);
}

TEST(AttributedTextStyleAttributes, RangesOutsideTheTextAreClampedInBothForms)
{
    const AttributedString text(QStringLiteral("abc"), withFont(QStringLiteral("Serif"), 9));
    QTextDocument document;
    // The document gets the same text and font, so the loop can expect one size from both forms.
    text::setDocumentText(document, text, QFont());
    // Adding 1 to this value overflows an int, which is undefined behaviour in C++. The clamping
    // therefore cannot simply compute location plus length: {1, largest} has to end up as
    // characters 1 to 2.
    const int largest = std::numeric_limits<int>::max();
    // Size 9 means that some text was left after clamping, 0 that none was: {-5, 100} shrinks to
    // all three characters, while {50, 3} lies past the end and finds no run.
    const struct {
        const char *why;
        TextRange range;
        double fontSize;
    } cases[] = {
        {"a range around the whole text", {-5, 100}, 9},
        {"a range after the text", {50, 3}, 0},
        {"an empty range", {1, 0}, 0},
        {"a length that would overflow the end", {1, largest}, 9},
        {"a location and length that would overflow", {largest, largest}, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(textStyleAttributes(text, c.range).fontSize, c.fontSize) << c.why;
        EXPECT_EQ(textStyleAttributes(document, c.range).fontSize, c.fontSize) << c.why << " (document)";
    }
}

TEST(AttributedTextScaling, ScalesFontsOnlyWithinTheRangeAndLeavesRunsWithoutOne)
{
    AttributedString text =
        joined({AttributedString(QStringLiteral("abcdef"), withFont(QStringLiteral("Serif"), 10)),
                AttributedString(QStringLiteral("gh"), coloured(Qt::blue))});
    // The range covers characters 2 to 6. It starts inside the first run, which has to be divided
    // there: index 1 keeps 10 while 2 to 5 become 20. It ends on the "g", which has no font to
    // scale.
    scaleFontAttribute(text, {2, 5}, 2);
    EXPECT_EQ(text.string(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(pointSizeAt(text, 1), 10);
    EXPECT_EQ(pointSizeAt(text, 2), 20);
    EXPECT_EQ(pointSizeAt(text, 5), 20);
    EXPECT_EQ(pointSizeAt(text, 6), std::nullopt) << "a run without a font gets none";
    EXPECT_EQ(text.attributesAt(6).foregroundColor, QColor(Qt::blue));
    EXPECT_EQ(text.attributesAt(5).font->family, QStringLiteral("Serif"));

    // This form works on a copy and on the whole text: 10 becomes 15, and the 20 left by the first
    // scaling becomes 30.
    const AttributedString scaled = attributedStringScalingFonts(text, 1.5);
    EXPECT_EQ(pointSizeAt(scaled, 0), 15);
    EXPECT_EQ(pointSizeAt(scaled, 3), 30);
    EXPECT_EQ(pointSizeAt(scaled, 7), std::nullopt);
    EXPECT_EQ(pointSizeAt(text, 0), 10) << "the original keeps its sizes";
}

TEST(AttributedTextSplit, PiecesKeepTheirOwnAttributes)
{
    // The separators are runs without attributes, between a red and a blue one. The trailing
    // separator produces a last piece that is empty and carries no attributes.
    const AttributedString text = joined(
        {AttributedString(QStringLiteral("a"), coloured(Qt::red)), AttributedString(QStringLiteral("\n")),
         AttributedString(QStringLiteral("b"), coloured(Qt::blue)), AttributedString(QStringLiteral("\n"))});
    const QList<AttributedString> pieces = splitAttributedString(text, QStringLiteral("\n"));
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0], AttributedString(QStringLiteral("a"), coloured(Qt::red)));
    EXPECT_EQ(pieces[1], AttributedString(QStringLiteral("b"), coloured(Qt::blue)));
    EXPECT_EQ(pieces[2], AttributedString());
}

TEST(AttributedTextSplit, PlainTextsSplitLikeTheirStrings)
{
    // There is always one piece more than there are separators, so an empty text gives one empty
    // piece and the four dashes give an empty one between "two" and "three". An empty separator
    // splits nothing.
    const struct {
        QString text;
        QString separator;
        QStringList expected;
    } cases[] = {
        {QString(), QStringLiteral("\n"), {QString()}},
        {QStringLiteral("\n"), QStringLiteral("\n"), {QString(), QString()}},
        {QStringLiteral("one--two----three"),
         QStringLiteral("--"),
         {QStringLiteral("one"), QStringLiteral("two"), QString(), QStringLiteral("three")}},
        {QStringLiteral("no separator"), QStringLiteral("\n"), {QStringLiteral("no separator")}},
        {QStringLiteral("a\nb"), QString(), {QStringLiteral("a\nb")}},
    };
    for (const auto &c : cases) {
        QStringList pieces;
        for (const AttributedString &piece : splitAttributedString(AttributedString(c.text), c.separator))
            pieces.append(piece.string());
        EXPECT_EQ(pieces, c.expected) << c.text.toStdString();
    }
}

}  // namespace

}  // namespace persistence
