/*
 * Checks the conversion between AttributedString and QTextDocument in both directions.
 * setDocumentText() fills a document, documentText() reads it back, and roundTrip() joins the two
 * so that anything lost on the way shows up as a difference. Other tests look at the Qt formats in
 * between, or build or change a document with Qt's own cursor before reading it. The sample texts
 * and single-attribute helpers come from TextTestSupport.h, and its PrintTo() makes a failed
 * comparison readable.
 */
#include "TextTestSupport.h"

#include "platform/text/TextDocument.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace text;
using text_test::kAttachmentCharacter;
using text_test::richText;
using text_test::withAttachment;
using text_test::withFont;
using text_test::withParagraphStyle;

namespace {

// The font that documents here fall back to. Its family and size reappear in expected values
// wherever a Qt format sets only part of a font.
QFont defaultFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 11);
}

// The character format of the character at the position (the one after the cursor).
QTextCharFormat formatAt(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    // QTextCursor::charFormat() describes the character before the cursor, so the cursor has to
    // stand one further on: position 0 is read with the cursor at 1.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

AttributedString roundTrip(const AttributedString &text)
{
    QTextDocument document;
    setDocumentText(document, text, defaultFont());
    return documentText(document);
}

TEST(TextDocumentTest, aTextComesBackFromItsDocumentUnchanged)
{
    TextAttributes bold;
    bold.font = Font{QStringLiteral("Sans"), 12, 700, false};
    ParagraphStyle indented;
    indented.headIndent = 12;
    indented.firstLineHeadIndent = 30;
    TextAttributes styled;
    styled.paragraphStyle = indented;
    // Together with the next piece this spells "a\n\n\nb\n": five paragraphs, of which the two in
    // the middle and the last are empty. The first break is bold without a paragraph style, while
    // the later characters carry the indents, so attributes have to survive on line breaks that
    // have no text beside them.
    AttributedString emptyParagraphs(QStringLiteral("a\n"), bold);
    emptyParagraphs.append(AttributedString(QStringLiteral("\n\nb\n"), styled));

    const struct {
        const char *name;
        AttributedString text;
    } cases[] = {
        {"every attribute", richText()},
        {"empty", AttributedString()},
        {"only a line break", AttributedString(QStringLiteral("\n"), bold)},
        {"empty and trailing paragraphs", emptyParagraphs},
        {"a lone attachment", AttributedString(kAttachmentCharacter, withAttachment(QStringLiteral("x")))},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(roundTrip(testCase.text), testCase.text) << testCase.name;
    }
}

TEST(TextDocumentTest, qtSeesTheAttributesAsItsOwnFormats)
{
    QTextDocument document;
    setDocumentText(document, richText(), defaultFont());
    // The positions used below index into this text, so a mismatch ends the test here.
    ASSERT_EQ(document.toPlainText(), richText().string());

    const QTextCharFormat title = formatAt(document, 0);
    EXPECT_EQ(title.font().families(), QStringList{QStringLiteral("DejaVu Serif")});
    EXPECT_EQ(title.fontPointSize(), 18.5);
    EXPECT_EQ(title.fontWeight(), 700);
    EXPECT_TRUE(title.fontItalic());
    EXPECT_EQ(title.foreground().color(), QColor(200, 30, 40));

    const QTextBlock heading = document.firstBlock();
    EXPECT_EQ(heading.blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(heading.blockFormat().topMargin(), 4);
    EXPECT_EQ(heading.blockFormat().bottomMargin(), 6);
    EXPECT_EQ(heading.blockFormat().leftMargin(), 8);
    // Qt counts the first line's indent from the left margin, hence the head indent of 8 is
    // subtracted, giving about -7.9. Adding 8 to that double again does not yield exactly 0.1.
    EXPECT_DOUBLE_EQ(heading.blockFormat().textIndent(), 0.1 - 8);
    EXPECT_EQ(heading.blockFormat().lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // The multiple 1.25 becomes 125 percent. The heading's minimum height of 10 does not appear,
    // since a block format holds a single line height.
    EXPECT_EQ(heading.blockFormat().lineHeight(), 125);

    // The line break is the second block's separator and keeps its own format.
    const QTextBlock body = heading.next();
    EXPECT_TRUE(body.charFormat().fontStrikeOut());
    EXPECT_EQ(body.charFormat().background().color(), QColor(250, 250, 0, 128));
    EXPECT_EQ(body.blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_EQ(body.blockFormat().lineHeightType(), QTextBlockFormat::FixedHeight);
    // Minimum and maximum are both 14 here, which makes the height fixed; the body's line spacing
    // of 2 has no place in the block's line height.
    EXPECT_EQ(body.blockFormat().lineHeight(), 14);

    const QTextCharFormat plain = formatAt(document, body.position());
    EXPECT_FALSE(plain.hasProperty(QTextFormat::FontPointSize)) << "a run without a font sets none";
    // Offsets within the second paragraph: "see " fills 0 to 3, "this" 4 to 7, and the attachment
    // character stands at 8.
    const QTextCharFormat link = formatAt(document, body.position() + 4);
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.org/a?b=c"));
    EXPECT_TRUE(link.fontUnderline());
    const QTextCharFormat attachment = formatAt(document, body.position() + 8);
    EXPECT_EQ(document.characterAt(body.position() + 8), QChar::ObjectReplacementCharacter);
    EXPECT_EQ(attachment.objectType(), kAttachmentObjectType);
    EXPECT_EQ(attachment.stringProperty(kAttachmentIdentifierProperty),
              QStringLiteral("9C1A2B3D-0000-4000-8000-00000000000A"));

    EXPECT_EQ(document.defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere)
        << "the first paragraph decides";
    EXPECT_EQ(document.defaultFont(), defaultFont());

    // An attachment nobody draws takes no space and does not stop the layout.
    document.setTextWidth(200);
    // Drawing needs a real paint device. The text contains an object whose type has no handler
    // registered here, so this also runs the painting path over it.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    document.drawContents(&painter);
    EXPECT_GT(document.size().height(), 0);
}

// Covers the choice of the one line height a Qt block can hold: the multiple, then the minimum
// (fixed if the maximum equals it), then the spacing. A maximum alone selects nothing, as the last
// row shows.
TEST(TextDocumentTest, qtHoldsOneLineHeightChosenInOrder)
{
    const struct {
        const char *name;
        double multiple, minimum, maximum, spacing;
        int type;
        double height;
    } cases[] = {
        {"multiple first", 1.5, 10, 0, 3, QTextBlockFormat::ProportionalHeight, 150},
        {"then a minimum", 0, 10, 20, 3, QTextBlockFormat::MinimumHeight, 10},
        {"fixed when the maximum equals the minimum", 0, 10, 10, 3, QTextBlockFormat::FixedHeight, 10},
        {"then line spacing", 0, 0, 20, 3, QTextBlockFormat::LineDistanceHeight, 3},
        {"none", 0, 0, 20, 0, QTextBlockFormat::SingleHeight, 0},
    };
    for (const auto &testCase : cases) {
        ParagraphStyle style;
        style.lineHeightMultiple = testCase.multiple;
        style.minimumLineHeight = testCase.minimum;
        style.maximumLineHeight = testCase.maximum;
        style.lineSpacing = testCase.spacing;
        const AttributedString text(QStringLiteral("x"), withParagraphStyle(style));
        QTextDocument document;
        setDocumentText(document, text, defaultFont());

        EXPECT_EQ(document.firstBlock().blockFormat().lineHeightType(), testCase.type) << testCase.name;
        EXPECT_EQ(document.firstBlock().blockFormat().lineHeight(), testCase.height) << testCase.name;
        // All four numbers must come back, also those the block format could not show. In the
        // first row Qt holds only 150 percent, yet the minimum of 10 and the spacing of 3 are read
        // again.
        EXPECT_EQ(documentText(document), text) << testCase.name;
    }
}

TEST(TextDocumentTest, aDocumentMadeInQtReadsItsFormats)
{
    QTextDocument document;
    document.setDefaultFont(defaultFont());
    QTextOption option;
    // Qt keeps the wrap mode per document, not per paragraph. The expected text has it only in the
    // style of the right-aligned paragraph; the first paragraph, whose block format sets nothing,
    // is expected to have no paragraph style at all.
    option.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("plain "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold"), bold);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    // The block takes the cursor's bold format for its line break, as typing there would.
    cursor.insertBlock(right);
    // The explicit empty format keeps "end" from taking over the bold that the cursor still
    // carries.
    cursor.insertText(QStringLiteral("end"), QTextCharFormat());

    ParagraphStyle rightStyle;
    rightStyle.alignment = TextAlignment::Right;
    rightStyle.lineHeightMultiple = 1.5;
    rightStyle.wrapMode = WrapMode::None;
    AttributedString expected(QStringLiteral("plain "));
    // The Qt format sets just the weight, so family and size are filled in from the document's
    // default font. The line break belongs to this run because of the format noted above.
    expected.append(AttributedString(QStringLiteral("bold\n"),
                                     withFont(Font{QStringLiteral("DejaVu Sans"), 11, 700, false})));
    expected.append(AttributedString(QStringLiteral("end"), withParagraphStyle(rightStyle)));
    EXPECT_EQ(documentText(document), expected);
}

// A line height edited through Qt must replace the minimum, maximum and spacing stored earlier;
// otherwise the reader would return values that the document no longer shows.
TEST(TextDocumentTest, aLineHeightChangedInQtWinsOverTheKeptValues)
{
    ParagraphStyle style;
    style.minimumLineHeight = 14;
    style.maximumLineHeight = 14;
    style.lineSpacing = 2;
    style.headIndent = 5;
    style.firstLineHeadIndent = 9;
    QTextDocument document;
    setDocumentText(document, AttributedString(QStringLiteral("x"), withParagraphStyle(style)),
                    defaultFont());

    QTextCursor cursor(&document);
    QTextBlockFormat change;
    change.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    change.setTextIndent(1);
    // Merging changes only the properties set in the change, so the left margin stays 5. The first
    // line's indent then reads as 5 + 1 = 6, and 200 percent as a multiple of 2.
    cursor.mergeBlockFormat(change);

    ParagraphStyle expected;
    expected.lineHeightMultiple = 2;
    expected.headIndent = 5;
    expected.firstLineHeadIndent = 6;
    EXPECT_EQ(documentText(document).attributesAt(0).paragraphStyle, expected);
}

TEST(TextDocumentTest, otherParagraphBreaksBecomeLineBreaksWithoutShiftingAttributes)
{
    TextAttributes red;
    red.foregroundColor = QColor(Qt::red);
    TextAttributes bold;
    bold.font = Font{QStringLiteral("Sans"), 12, 700, false};
    for (const QChar separator : {QChar(u'\r'), QChar(QChar::ParagraphSeparator)}) {
        AttributedString text(QStringLiteral("a"), red);
        text.append(AttributedString(QStringLiteral("b") + separator + QStringLiteral("c")));
        text.append(AttributedString(QStringLiteral("d"), bold));
        AttributedString expected = text;
        // Index 2 is the separator in "ab?cd". One character replaces one, so the bold on "d" must
        // still start at 4; a break taken as two characters or dropped would shift it.
        expected.replace(2, 1, AttributedString(QStringLiteral("\n")));

        EXPECT_EQ(roundTrip(text), expected) << "separator U+" << std::hex << int(separator.unicode());
    }
}

}  // namespace
