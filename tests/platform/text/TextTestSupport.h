/*
 * Supplies the text tests with sample values and with readable failure output. The text_test
 * helpers build attributes and one rich sample text that uses every kind of attribute, while
 * PrintTo() writes an AttributedString run by run. Expected values in the tests depend on the
 * exact characters and numbers of richText(), so a change there has to be followed in them.
 */
#pragma once

#include "platform/text/AttributedString.h"

#include <QChar>
#include <QString>

#include <ostream>

namespace text {

// GoogleTest finds this function by argument-dependent lookup, which is why it sits in the
// namespace of AttributedString. One bold letter prints as "x" in 1 runs: [0+1 font Sans 12 700],
// where 0+1 is start and length. Optional attributes are printed only if set, so an absent one can
// be told from one holding a default value.
inline void PrintTo(const AttributedString &text, std::ostream *out)
{
    *out << '"' << text.string().toStdString() << "\" in " << text.runs().size() << " runs:";
    for (const AttributedString::Run &run : text.runs()) {
        const TextAttributes &a = run.attributes;
        *out << " [" << run.start << '+' << run.length;
        if (a.font) {
            *out << " font " << a.font->family.toStdString() << ' ' << a.font->pointSize << ' '
                 << a.font->weight << (a.font->italic ? " italic" : "");
        }
        // The name includes alpha, so colours that differ only in opacity print differently: (250,
        // 250, 0, 128) gives #80fafa00.
        if (a.foregroundColor) {
            *out << " fg " << a.foregroundColor->name(QColor::HexArgb).toStdString();
        }
        if (a.backgroundColor) {
            *out << " bg " << a.backgroundColor->name(QColor::HexArgb).toStdString();
        }
        *out << (a.underline ? " underline" : "") << (a.strikethrough ? " strikethrough" : "");
        if (a.paragraphStyle) {
            // The numbers have no labels; their order is alignment, wrap mode, line spacing,
            // spacing before and after, height multiple, minimum, maximum, head indent, first line
            // indent. Both enums print as integers.
            const ParagraphStyle &p = *a.paragraphStyle;
            *out << " paragraph(" << int(p.alignment) << ' ' << int(p.wrapMode) << ' ' << p.lineSpacing << ' '
                 << p.paragraphSpacingBefore << ' ' << p.paragraphSpacing << ' ' << p.lineHeightMultiple
                 << ' ' << p.minimumLineHeight << ' ' << p.maximumLineHeight << ' ' << p.headIndent << ' '
                 << p.firstLineHeadIndent << ')';
        }
        if (a.link) {
            *out << " link " << a.link->toStdString();
        }
        if (a.attachment) {
            *out << " attachment " << a.attachment->toStdString();
        }
        *out << ']';
    }
}

}  // namespace text

namespace text_test {

// The attachment's place in the string is this single character U+FFFC; which attachment it is
// stands in the attributes of its run.
inline const QString kAttachmentCharacter = QString(QChar::ObjectReplacementCharacter);

// Attributes carrying only the one given attribute.
inline text::TextAttributes withFont(const text::Font &font)
{
    text::TextAttributes attributes;
    attributes.font = font;
    return attributes;
}

inline text::TextAttributes withParagraphStyle(const text::ParagraphStyle &style)
{
    text::TextAttributes attributes;
    attributes.paragraphStyle = style;
    return attributes;
}

inline text::TextAttributes withAttachment(const QString &identifier)
{
    text::TextAttributes attributes;
    attributes.attachment = identifier;
    return attributes;
}

// Two paragraphs, the first ending in a styled line break, then an attachment in the second; every
// attribute the type has is set somewhere, and each paragraph has one paragraph style.
inline text::AttributedString richText()
{
    using namespace text;
    ParagraphStyle heading;
    heading.alignment = TextAlignment::Center;
    heading.paragraphSpacingBefore = 4;
    heading.paragraphSpacing = 6;
    // A multiple together with a minimum is more than one Qt line height can express, so a round
    // trip has to keep the other value elsewhere.
    heading.lineHeightMultiple = 1.25;
    heading.minimumLineHeight = 10;
    heading.headIndent = 8;
    // Smaller than the head indent, which makes a hanging first line and a negative text indent in
    // Qt.
    heading.firstLineHeadIndent = 0.1;
    ParagraphStyle body;
    body.alignment = TextAlignment::Justified;
    body.wrapMode = WrapMode::Anywhere;
    body.minimumLineHeight = 14;
    body.maximumLineHeight = 14;
    body.lineSpacing = 2;

    TextAttributes title;
    title.font = Font{QStringLiteral("DejaVu Serif"), 18.5, 700, true};
    title.foregroundColor = QColor(200, 30, 40);
    title.paragraphStyle = heading;
    // Copied from the title so that the break shares its font and paragraph style but still forms
    // a run of its own, through the background and the strikethrough.
    TextAttributes lineBreak = title;
    lineBreak.backgroundColor = QColor(250, 250, 0, 128);
    lineBreak.strikethrough = true;
    TextAttributes link;
    link.underline = true;
    link.link = QStringLiteral("https://example.org/a?b=c");
    link.paragraphStyle = body;
    TextAttributes attachment;
    attachment.attachment = QStringLiteral("9C1A2B3D-0000-4000-8000-00000000000A");
    attachment.paragraphStyle = body;
    TextAttributes plain;
    plain.paragraphStyle = body;

    // Positions that follow from these pieces: title 0 to 4, break 5, "see " 6 to 9, "this" 10 to
    // 13, attachment 14.
    AttributedString result(QStringLiteral("Title"), title);
    result.append(AttributedString(QStringLiteral("\n"), lineBreak));
    result.append(AttributedString(QStringLiteral("see "), plain));
    result.append(AttributedString(QStringLiteral("this"), link));
    result.append(AttributedString(kAttachmentCharacter, attachment));
    // The emoji lies outside the basic plane and takes two QChars, so this run is 7 long, not 6.
    // Code that counted characters instead of UTF-16 units would misplace its end.
    result.append(AttributedString(QStringLiteral(" \U0001F600 end"), plain));
    return result;
}

}  // namespace text_test
