/*
 * Moves attributed text into a QTextDocument and reads it back. Writing walks the runs, cuts them
 * at each "\n" and turns their attributes into block and character formats; reading walks blocks
 * and fragments, turns the formats back and joins the blocks with "\n". A paragraph style is
 * written twice: in Qt's own properties, which drive the layout, and in user properties, which
 * keep the exact numbers. qtLineHeight serves both directions, since the reader uses it to check
 * one set against the other.
 */
#include "platform/text/TextDocument.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace text {

namespace {

// The values of a paragraph style that Qt cannot hold exactly, kept in the block format beside Qt's own
// line height and indent so they read back unchanged. They are used only while Qt's values still match
// them; an edit made through Qt alone wins.
enum ParagraphProperty {
    kWrapModeProperty = QTextFormat::UserProperty + 0x4158,
    kLineSpacingProperty,
    kLineHeightMultipleProperty,
    kMinimumLineHeightProperty,
    kMaximumLineHeightProperty,
    kFirstLineHeadIndentProperty,
};

constexpr std::array kOwnParagraphProperties = {kWrapModeProperty,           kLineSpacingProperty,
                                                kLineHeightMultipleProperty, kMinimumLineHeightProperty,
                                                kMaximumLineHeightProperty,  kFirstLineHeadIndentProperty};

constexpr std::array kQtParagraphProperties = {QTextFormat::BlockAlignment,    QTextFormat::BlockTopMargin,
                                               QTextFormat::BlockBottomMargin, QTextFormat::BlockLeftMargin,
                                               QTextFormat::TextIndent,        QTextFormat::LineHeight,
                                               QTextFormat::LineHeightType};

// Underline and strikeout are left out because they are attributes of their own: a run that is
// only underlined reads back without a font.
constexpr std::array kFontProperties = {QTextFormat::FontFamilies,  QTextFormat::FontFamily,
                                        QTextFormat::FontPointSize, QTextFormat::FontPixelSize,
                                        QTextFormat::FontWeight,    QTextFormat::FontItalic,
                                        QTextFormat::FontStyleName};

// The defaults equal what Qt reports for a block with no line height set (0 and SingleHeight), so
// the comparison in paragraphStyle also holds for such a block.
struct LineHeight {
    double height = 0;
    int type = QTextBlockFormat::SingleHeight;

    friend bool operator==(const LineHeight &, const LineHeight &) = default;
};

// Qt's one line height for the style's line heights and spacing.
LineHeight qtLineHeight(const ParagraphStyle &style)
{
    // Qt has room for one line height, so the first value set wins: multiple, then minimum, then
    // spacing. A multiple of 1.5 becomes 150 percent, and a spacing set beside it survives only in
    // its user property.
    if (style.lineHeightMultiple > 0) {
        return {style.lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight};
    }
    if (style.minimumLineHeight > 0) {
        // Equal bounds of 18 and 18 fix the height; 18 and 24 give a minimum of 18, as Qt has no
        // type for a maximum.
        return {style.minimumLineHeight, style.maximumLineHeight == style.minimumLineHeight
                                             ? QTextBlockFormat::FixedHeight
                                             : QTextBlockFormat::MinimumHeight};
    }
    if (style.lineSpacing > 0) {
        return {style.lineSpacing, QTextBlockFormat::LineDistanceHeight};
    }
    // A maximum without a minimum also ends here, as single height.
    return {};
}

QTextBlockFormat blockFormat(const std::optional<ParagraphStyle> &style)
{
    QTextBlockFormat format;
    if (!style) {
        return format;
    }
    format.setAlignment(toQtAlignment(style->alignment));
    format.setTopMargin(style->paragraphSpacingBefore);
    format.setBottomMargin(style->paragraphSpacing);
    format.setLeftMargin(style->headIndent);
    // Qt measures the first line from the left margin, so the value may be negative: a first line
    // at 5 with a head indent of 20 gives -15, a hanging indent.
    format.setTextIndent(style->firstLineHeadIndent - style->headIndent);
    const LineHeight lineHeight = qtLineHeight(*style);
    format.setLineHeight(lineHeight.height, lineHeight.type);
    // Qt's wrap mode belongs to the whole document, so a paragraph's own mode is only remembered
    // here.
    format.setProperty(kWrapModeProperty, int(style->wrapMode));
    format.setProperty(kLineSpacingProperty, style->lineSpacing);
    format.setProperty(kLineHeightMultipleProperty, style->lineHeightMultiple);
    format.setProperty(kMinimumLineHeightProperty, style->minimumLineHeight);
    format.setProperty(kMaximumLineHeightProperty, style->maximumLineHeight);
    format.setProperty(kFirstLineHeadIndentProperty, style->firstLineHeadIndent);
    return format;
}

bool hasAnyProperty(const QTextFormat &format, const auto &properties)
{
    return std::any_of(properties.begin(), properties.end(),
                       [&](int property) { return format.hasProperty(property); });
}

std::optional<ParagraphStyle> paragraphStyle(const QTextBlockFormat &format, const QTextDocument &document)
{
    // No style and a default style stay distinct: blockFormat writes every property for a style,
    // even when the values are zero, and none when the style is absent.
    if (!hasAnyProperty(format, kQtParagraphProperties) && !hasAnyProperty(format, kOwnParagraphProperties)) {
        return std::nullopt;
    }
    ParagraphStyle style;
    style.alignment = textAlignment(format.alignment());
    style.paragraphSpacingBefore = format.topMargin();
    style.paragraphSpacing = format.bottomMargin();
    style.headIndent = format.leftMargin();
    style.firstLineHeadIndent = format.leftMargin() + format.textIndent();

    // An absent property reads as 0, which is also a valid mode, hence the hasProperty test below.
    // A number outside the enum falls back to the document's mode.
    const int storedWrap = format.intProperty(kWrapModeProperty);
    style.wrapMode =
        format.hasProperty(kWrapModeProperty) && storedWrap >= 0 && storedWrap <= int(WrapMode::None)
            ? WrapMode(storedWrap)
            : wrapMode(document.defaultTextOption().wrapMode());

    ParagraphStyle exact = style;
    exact.lineSpacing = format.doubleProperty(kLineSpacingProperty);
    exact.lineHeightMultiple = format.doubleProperty(kLineHeightMultipleProperty);
    exact.minimumLineHeight = format.doubleProperty(kMinimumLineHeightProperty);
    exact.maximumLineHeight = format.doubleProperty(kMaximumLineHeightProperty);
    const LineHeight qt{format.lineHeight(), format.lineHeightType()};
    // The stored numbers count only while they still produce the line height Qt holds. If a stored
    // multiple of 1.5 gives 150 but Qt now holds 200, all four are dropped and the next branch
    // reads a multiple of 2.
    if (qtLineHeight(exact) == qt) {
        style = exact;
    } else if (qt.type == QTextBlockFormat::ProportionalHeight) {
        style.lineHeightMultiple = qt.height / 100;
    } else if (qt.type == QTextBlockFormat::FixedHeight) {
        // Both bounds are set because qtLineHeight gives a fixed height only when they are equal.
        style.minimumLineHeight = style.maximumLineHeight = qt.height;
    } else if (qt.type == QTextBlockFormat::MinimumHeight) {
        style.minimumLineHeight = qt.height;
    } else if (qt.type == QTextBlockFormat::LineDistanceHeight) {
        style.lineSpacing = qt.height;
    }
    // The indent of the first line is the sum of two of Qt's values, which need not give the written
    // number back exactly.
    const double firstLine = format.doubleProperty(kFirstLineHeadIndentProperty);
    // Repeats the subtraction made in blockFormat. With 5 stored, a margin of 20 and an indent of
    // -15 match; once the margin is edited to 30, 5 - 30 no longer gives -15, and the sum 30 - 15
    // = 15 stands.
    if (format.hasProperty(kFirstLineHeadIndentProperty) &&
        firstLine - style.headIndent == format.textIndent()) {
        style.firstLineHeadIndent = firstLine;
    }
    return style;
}

QTextCharFormat charFormat(const TextAttributes &attributes)
{
    QTextCharFormat format;
    if (attributes.font) {
        // Only what toQFont set is written, so an empty family adds no family property and the
        // document's default font supplies it.
        format.setFont(attributes.font->toQFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    }
    if (attributes.foregroundColor) {
        format.setForeground(*attributes.foregroundColor);
    }
    if (attributes.backgroundColor) {
        format.setBackground(*attributes.backgroundColor);
    }
    if (attributes.underline) {
        format.setFontUnderline(true);
    }
    if (attributes.strikethrough) {
        format.setFontStrikeOut(true);
    }
    if (attributes.link) {
        format.setAnchor(true);
        format.setAnchorHref(*attributes.link);
    }
    if (attributes.attachment) {
        format.setObjectType(kAttachmentObjectType);
        format.setProperty(kAttachmentIdentifierProperty, *attributes.attachment);
    }
    return format;
}

TextAttributes attributes(const QTextCharFormat &format, const std::optional<ParagraphStyle> &style,
                          const QTextDocument &document)
{
    TextAttributes attributes;
    // A run with no font property reads as having no font, while one that sets only its weight
    // gets a whole font, its gaps filled from the document's default.
    if (hasAnyProperty(format, kFontProperties)) {
        // resolve() keeps only the format's own resolve mask; the default font's family counts as named.
        QFont font = format.font().resolve(document.defaultFont());
        // fromQFont looks for the family bits in this mask; without the default font's share, a
        // run that sets only its weight would lose the family.
        font.setResolveMask(format.font().resolveMask() | document.defaultFont().resolveMask());
        attributes.font = Font::fromQFont(font);
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        attributes.foregroundColor = format.foreground().color();
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        attributes.backgroundColor = format.background().color();
    }
    attributes.underline = format.fontUnderline();
    attributes.strikethrough = format.fontStrikeOut();
    attributes.paragraphStyle = style;
    if (format.isAnchor()) {
        attributes.link = format.anchorHref();
    }
    if (format.hasProperty(kAttachmentIdentifierProperty)) {
        attributes.attachment = format.stringProperty(kAttachmentIdentifierProperty);
    }
    return attributes;
}

}  // namespace

// Replaces the whole content. Text goes in at the cursor, not at run.start, so the runs must cover
// the string in order from 0.
void setDocumentText(QTextDocument &document, const AttributedString &text, const QFont &defaultFont)
{
    // Leaves one empty block, which is why the first paragraph is formatted in place and only
    // later ones are inserted.
    document.clear();
    document.setDefaultFont(defaultFont);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    const QString &string = text.string();
    // Kept across runs because a paragraph may span several: the run holding its first character
    // decides the style for all of it.
    bool paragraphStart = true;
    QTextBlockFormat paragraphFormat;
    for (const AttributedString::Run &run : text.runs()) {
        const QTextCharFormat format = charFormat(run.attributes);
        int position = run.start;
        const int end = run.start + run.length;
        while (position < end) {
            if (paragraphStart) {
                paragraphFormat = blockFormat(run.attributes.paragraphStyle);
                cursor.setBlockFormat(paragraphFormat);
                // Later blocks already hold the format of the line break before them.
                if (position == 0) {
                    cursor.setBlockCharFormat(format);
                }
                paragraphStart = false;
            }
            // For "ab\ncd" in one run, "ab" goes in from 0 to 2, the break at 2 becomes a new
            // block, and "cd" follows from 3. A break at or past `end` belongs to a later run and
            // must take that run's format.
            const qsizetype lineBreak = string.indexOf(QLatin1Char('\n'), position);
            const int pieceEnd = (lineBreak < 0 || lineBreak >= end) ? end : int(lineBreak);
            if (pieceEnd > position) {
                cursor.insertText(string.mid(position, pieceEnd - position), format);
            }
            position = pieceEnd;
            if (position < end) {
                // The new block holds the line break's character format; an empty last paragraph keeps
                // the style of the one before it.
                cursor.insertBlock(paragraphFormat, format);
                paragraphStart = true;
                ++position;
            }
        }
    }
    cursor.endEditBlock();
    // Empty text has no run to take a wrap mode from, so the document's option is left as it is.
    if (!text.isEmpty()) {
        const std::optional<ParagraphStyle> style = text.runs().first().attributes.paragraphStyle;
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(toQtWrapMode(style ? style->wrapMode : WrapMode::WordBoundaryOrAnywhere));
        document.setDefaultTextOption(option);
    }
}

AttributedString documentText(const QTextDocument &document)
{
    AttributedString text;
    std::optional<ParagraphStyle> previousStyle;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            // The break ends the previous paragraph and so carries that one's style, but its
            // character format is read from the block it opens, where insertBlock put it.
            text.append(AttributedString(QStringLiteral("\n"),
                                         attributes(block.charFormat(), previousStyle, document)));
        }
        const std::optional<ParagraphStyle> style = paragraphStyle(block.blockFormat(), document);
        // An empty block has no fragments, so its style reaches the text only through the line
        // break after it.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) {
                text.append(
                    AttributedString(fragment.text(), attributes(fragment.charFormat(), style, document)));
            }
        }
        previousStyle = style;
    }
    return text;
}

}  // namespace text
