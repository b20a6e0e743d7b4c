/*
 * Checks the text helpers: short count labels, marker searches, reading and scaling character
 * formats, splitting styled text, and mapping font weights. Styled input is built run by run with
 * append, and formatAt reads back the format of a single character. Positions count from 0 over
 * the whole document, and ranges are given as start and length. Functions that return new
 * documents are checked for their result, and the scaling one also for leaving its source
 * unchanged.
 */
#include "persistence/TextHelpers.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace persistence {

namespace {

QTextCharFormat fontFormat(const QString &family, double pointSize)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(pointSize);
    return format;
}

// Appends text in a format at the end of the document.
void append(QTextDocument &document, const QString &text, const QTextCharFormat &format = {})
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // The format is passed even when it is empty. Without it, insertText would carry on with the
    // format of the text before the cursor, and an unstyled run could not be made.
    cursor.insertText(text, format);
}

// The position must be that of an existing character, because QTextCursor ignores a position
// outside the document and would stay at the start.
QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    QTextCursor cursor(document.firstBlock());
    cursor.setPosition(position + 1);  // the format of the character before the cursor
    return cursor.charFormat();
}

TEST(FormattedCount, ShortensThousandsAndMillions)
{
    // The unit is chosen from the exact count before rounding, so 999999 stays in thousands and
    // reads 1000.00K. Two decimals are kept even when they are zero. Negative counts are never
    // shortened, whatever their size.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0"},           {999, "999"},       {1000, "1.00K"}, {1500, "1.50K"},  {999999, "1000.00K"},
        {1000000, "1.00M"}, {2500000, "2.50M"}, {-5, "-5"},      {-5000, "-5000"},
    };
    for (const auto &[count, expected] : cases)
        EXPECT_EQ(formattedCount(count), QLatin1String(expected)) << count;
}

TEST(Utf16OffsetsOfOccurrences, FindsMarkersUpToTheFirstBeyondTheLimit)
{
    QString text(2100, QLatin1Char('.'));
    // Two characters replace two, so the text keeps its length and every marker sits exactly at
    // its listed offset.
    for (int offset : {3, 600, 1500, 2000})
        text.replace(offset, 2, QStringLiteral("<<"));

    // The limit is tested after a match has been recorded: 1500 is the first offset above 1000, so
    // it is still returned, and the search ends before 2000.
    EXPECT_EQ(utf16OffsetsOfOccurrences(text, u"<<", 1000), (QList<qsizetype>{3, 600, 1500}));
    EXPECT_EQ(utf16OffsetsOfOccurrences(text, u"<<"), (QList<qsizetype>{3, 600, 1500, 2000}));
    EXPECT_EQ(utf16OffsetsOfOccurrences(text, u"<<", 600), (QList<qsizetype>{3, 600, 1500}))
        << "an offset equal to the limit does not stop the search";
}

TEST(Utf16OffsetsOfOccurrences, MatchesDoNotOverlapIgnoreCaseAndCountUtf16Units)
{
    struct Case {
        QString text;
        QString marker;
        QList<qsizetype> expected;
    };
    // The search resumes after the end of a match, so four brackets give 0 and 2 while three give
    // only 0. The emoji takes two UTF-16 units, which puts the marker behind it at offset 2. An
    // empty marker matches nothing.
    const Case cases[] = {
        {QStringLiteral("<<<<"), QStringLiteral("<<"), {0, 2}},
        {QStringLiteral("<<<"), QStringLiteral("<<"), {0}},
        {QStringLiteral("xabcxAbC"), QStringLiteral("ABC"), {1, 5}},
        {QString::fromUtf8("\xF0\x9F\x98\x80>>"), QStringLiteral(">>"), {2}},
        {QStringLiteral("none here"), QStringLiteral("<<"), {}},
        {QStringLiteral("abc"), QString(), {}},
        {QString(), QStringLiteral("<<"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf16OffsetsOfOccurrences(c.text, c.marker), c.expected) << c.text.toStdString();
}

// A run without any format gives an empty font name, size 0, black, no lines and left alignment.
// The later tests rely on the same values to show that no run was counted.
TEST(TextStyleAttributes, AnUnstyledRunGivesTheDefaults)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("plain"));
    const TextStyleAttributes attributes = textStyleAttributes(document, {0, 5});
    EXPECT_EQ(attributes.fontName, QString());
    EXPECT_EQ(attributes.fontSize, 0);
    EXPECT_EQ(attributes.color, QColor(Qt::black));
    EXPECT_FALSE(attributes.underline);
    EXPECT_FALSE(attributes.strikethrough);
    EXPECT_EQ(attributes.alignment, Qt::AlignLeft);
}

TEST(TextStyleAttributes, EachFieldComesFromTheLastRunThatCarriesIt)
{
    QTextDocument document;
    // The three runs cover positions 0 to 2, 3 to 5 and 6 to 8. The first sets every character
    // field that is tested.
    QTextCharFormat first = fontFormat(QStringLiteral("Serif"), 12);
    first.setForeground(QColor(Qt::red));
    first.setFontUnderline(true);
    first.setFontStrikeOut(true);
    append(document, QStringLiteral("abc"), first);
    QTextCharFormat second;
    second.setFontPointSize(20);
    // Setting strikethrough to false still stores the property, so this run overrides the first
    // one. Leaving it unset, as with underline here, would not.
    second.setFontStrikeOut(false);
    append(document, QStringLiteral("def"), second);
    append(document, QStringLiteral("ghi"));  // no attributes: changes nothing
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCursor(&document).mergeBlockFormat(centred);

    // Size 20 and the cleared strikethrough come from the second run. Red and underline come from
    // the first, since no later run carries them.
    const TextStyleAttributes whole = textStyleAttributes(document, {0, 9});
    EXPECT_EQ(whole.fontSize, 20);
    EXPECT_EQ(whole.color, QColor(Qt::red));
    EXPECT_TRUE(whole.underline);
    EXPECT_FALSE(whole.strikethrough);
    EXPECT_EQ(whole.alignment, Qt::AlignHCenter);

    // One character inside the first run, so the second run's size and strikethrough must not leak
    // in.
    const TextStyleAttributes firstRun = textStyleAttributes(document, {1, 1});
    EXPECT_EQ(firstRun.fontName, QStringLiteral("Serif"));
    EXPECT_EQ(firstRun.fontSize, 12);
    EXPECT_TRUE(firstRun.strikethrough);

    const TextStyleAttributes lastRun = textStyleAttributes(document, {6, 3});
    EXPECT_EQ(lastRun.fontSize, 0) << "the range decides which runs count";
    EXPECT_EQ(lastRun.color, QColor(Qt::black));
    EXPECT_EQ(lastRun.alignment, Qt::AlignHCenter) << "the paragraph style covers the whole block";
}

TEST(TextStyleAttributes, RangesOutsideTheTextAreClamped)
{
    QTextDocument document;
    append(document, QStringLiteral("abc"), fontFormat(QStringLiteral("Serif"), 9));
    // A range from -5 to 95 shrinks to the three characters of the text. A range that starts
    // behind the text, or has no length, covers no run and gives the default size 0.
    EXPECT_EQ(textStyleAttributes(document, {-5, 100}).fontSize, 9);
    EXPECT_EQ(textStyleAttributes(document, {50, 3}).fontSize, 0);
    EXPECT_EQ(textStyleAttributes(document, {1, 0}).fontSize, 0);
}

TEST(AttributedStringScalingFonts, ScalesEveryFontAndLeavesTheOriginal)
{
    QTextDocument document;
    // The runs cover positions 0 to 4, 5 to 10 and 11 to 15, so the probes at 0, 7 and 12 each
    // fall into a different run.
    append(document, QStringLiteral("small"), fontFormat(QStringLiteral("Serif"), 10));
    append(document, QStringLiteral(" none "));
    QTextCharFormat large = fontFormat(QStringLiteral("Sans"), 20);
    large.setForeground(QColor(Qt::blue));
    append(document, QStringLiteral("large"), large);
    document.lastBlock();

    const auto scaled = attributedStringScalingFonts(document, 1.5);
    ASSERT_EQ(scaled->toPlainText(), document.toPlainText());
    // 10 times 1.5 gives 15, and 20 times 1.5 gives 30 below. Family and colour have to survive
    // the change of size.
    EXPECT_EQ(formatAt(*scaled, 0).fontPointSize(), 15);
    EXPECT_EQ(formatAt(*scaled, 0).fontFamilies().toStringList(), QStringList{QStringLiteral("Serif")});
    EXPECT_FALSE(formatAt(*scaled, 7).hasProperty(QTextFormat::FontPointSize))
        << "a run without a font gets none";
    EXPECT_EQ(formatAt(*scaled, 12).fontPointSize(), 30);
    EXPECT_EQ(formatAt(*scaled, 12).foreground().color(), QColor(Qt::blue));

    // The source document must keep its sizes, as the scaled text is a separate document.
    EXPECT_EQ(formatAt(document, 0).fontPointSize(), 10);
    EXPECT_EQ(formatAt(document, 12).fontPointSize(), 20);
}

TEST(ScaleFontAttribute, ScalesOnlyWithinTheRange)
{
    QTextDocument document;
    append(document, QStringLiteral("abcdef"), fontFormat(QStringLiteral("Serif"), 10));
    // Start 2 and length 2 cover the characters at 2 and 3. The probes at 1 and 4 sit directly
    // outside and catch a range that is off by one.
    scaleFontAttribute(document, {2, 2}, 2);
    EXPECT_EQ(formatAt(document, 1).fontPointSize(), 10);
    EXPECT_EQ(formatAt(document, 2).fontPointSize(), 20);
    EXPECT_EQ(formatAt(document, 3).fontPointSize(), 20);
    EXPECT_EQ(formatAt(document, 4).fontPointSize(), 10);
}

TEST(SplitAttributedString, PiecesKeepTheirOwnAttributes)
{
    QTextDocument document;
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    red.setFontWeight(QFont::Bold);
    QTextCharFormat blue;
    blue.setForeground(QColor(Qt::blue));
    blue.setFontItalic(true);
    append(document, QStringLiteral("a"), red);
    // Inserting a newline starts a new block in QTextDocument, so the separator has to be found
    // across block boundaries and not only inside a block.
    append(document, QStringLiteral("\n"));
    append(document, QStringLiteral("b"), blue);
    append(document, QStringLiteral("\n"));

    const auto pieces = splitAttributedString(document, QStringLiteral("\n"));
    // Two separators give three pieces. The text ends with a separator, so the last piece is an
    // empty document and is not dropped.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(formatAt(*pieces[0], 0).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(formatAt(*pieces[0], 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(pieces[1]->toPlainText(), QStringLiteral("b"));
    EXPECT_EQ(formatAt(*pieces[1], 0).foreground().color(), QColor(Qt::blue));
    EXPECT_TRUE(formatAt(*pieces[1], 0).fontItalic());
    EXPECT_EQ(pieces[2]->toPlainText(), QString());
}

TEST(SplitAttributedString, PlainTextsSplitLikeTheirStrings)
{
    struct Case {
        QString text;
        QString separator;
        QStringList expected;
    };
    // The number of pieces is the number of separators plus one, as with QString::split. An empty
    // text therefore gives one empty piece, and the doubled separator between "two" and "three"
    // gives an empty piece between them.
    const Case cases[] = {
        {QString(), QStringLiteral("\n"), {QString()}},
        {QStringLiteral("\n"), QStringLiteral("\n"), {QString(), QString()}},
        {QStringLiteral("one--two----three"),
         QStringLiteral("--"),
         {QStringLiteral("one"), QStringLiteral("two"), QString(), QStringLiteral("three")}},
        {QStringLiteral("no separator"), QStringLiteral("\n"), {QStringLiteral("no separator")}},
    };
    for (const Case &c : cases) {
        QTextDocument document;
        document.setPlainText(c.text);
        QStringList pieces;
        for (const auto &piece : splitAttributedString(document, c.separator))
            pieces.append(piece->toPlainText());
        EXPECT_EQ(pieces, c.expected) << c.text.toStdString();
    }
}

TEST(FontWeight, FollowsTheScaleFromLightestToHeaviest)
{
    // The scale is not linear over the whole range. For 650, a straight line from Medium (500,
    // 0.23) to Bold (700, 0.4) would give 0.3575, so the expected 0.35 needs a closer step between
    // those two.
    const std::pair<int, double> cases[] = {
        {QFont::Thin, -0.8}, {QFont::Light, -0.4}, {QFont::Normal, 0}, {QFont::Medium, 0.23},
        {QFont::Bold, 0.4},  {QFont::Black, 0.62}, {650, 0.35},
    };
    for (const auto &[weight, expected] : cases) {
        QFont font;
        // The cast lets the table use weights such as 650 that have no name in QFont.
        font.setWeight(QFont::Weight(weight));
        EXPECT_NEAR(fontWeight(font), expected, 1e-9) << weight;
    }
}

}  // namespace

}  // namespace persistence
