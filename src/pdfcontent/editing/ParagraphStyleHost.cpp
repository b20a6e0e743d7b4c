/*
 * Holds one set of text attributes as the look of a whole paragraph and translates it for its
 * users: the font editor reads and writes text attributes, the page takes a QFont with a colour,
 * and the editing widget takes a Qt alignment and a line height. The constructor fills in the font
 * and the paragraph style and no method here clears them, which is why the other methods use both
 * without a check.
 */
#include "pdfcontent/editing/ParagraphStyleHost.h"

namespace pdfcontent {

ParagraphStyleHost::ParagraphStyleHost(const QFont &font, const QColor &color, Qt::Alignment alignment,
                                       bool familyListed)
    : m_familyListed(familyListed)
{
    m_attributes.font = text::Font::fromQFont(font);
    m_attributes.foregroundColor = color;
    m_attributes.underline = font.underline();
    m_attributes.strikethrough = font.strikeOut();
    text::ParagraphStyle style;
    style.alignment = text::textAlignment(alignment);
    style.wrapMode = text::WrapMode::WordBoundary;
    m_attributes.paragraphStyle = style;
    // Kept so that setTypingAttributes can put it back when the font editor returns its fallback
    // family.
    m_pageFamily = m_attributes.font->family;
}

text::AttributedString ParagraphStyleHost::styledText(const QString &words, double lineHeight) const
{
    text::TextAttributes attributes = m_attributes;
    // Equal minimum and maximum pin the lines to one height.
    attributes.paragraphStyle->minimumLineHeight = attributes.paragraphStyle->maximumLineHeight = lineHeight;
    return text::AttributedString(words, attributes);
}

void ParagraphStyleHost::restyle(const text::AttributedString &restyled)
{
    // An empty text has no first run to read, so the present look stays.
    if (restyled.isEmpty())
        return;
    setTypingAttributes(restyled.attributesAt(0));
}

void ParagraphStyleHost::setTypingAttributes(const text::TextAttributes &attributes)
{
    if (attributes.font) {
        m_attributes.font = attributes.font;
        // The font editor cannot show the page's own font and shows its fallback family in its place:
        // a size or trait changed there keeps the page's font.
        if (!m_familyListed && attributes.font->family == textstyles::FontEditState::fallbackFamily())
            m_attributes.font->family = m_pageFamily;
    }
    // An absent colour, font or paragraph style means no change, while underline and strikethrough
    // are plain flags and are taken over each time.
    if (attributes.foregroundColor)
        m_attributes.foregroundColor = attributes.foregroundColor;
    m_attributes.underline = attributes.underline;
    m_attributes.strikethrough = attributes.strikethrough;
    if (attributes.paragraphStyle) {
        // Copied field by field, so that the wrap mode set in the constructor is not overwritten.
        m_attributes.paragraphStyle->alignment = attributes.paragraphStyle->alignment;
        m_attributes.paragraphStyle->minimumLineHeight = attributes.paragraphStyle->minimumLineHeight;
        m_attributes.paragraphStyle->maximumLineHeight = attributes.paragraphStyle->maximumLineHeight;
    }
}

ParagraphRestyle ParagraphStyleHost::drawnLook() const
{
    QFont font = m_attributes.font->toQFont();
    // The attributes keep underline and strikethrough apart from the font, so they are put back on
    // the QFont here.
    font.setUnderline(m_attributes.underline);
    font.setStrikeOut(m_attributes.strikethrough);
    return {font, m_attributes.foregroundColor.value_or(Qt::black)};
}

Qt::Alignment ParagraphStyleHost::alignment() const
{
    return text::toQtAlignment(m_attributes.paragraphStyle->alignment);
}

double ParagraphStyleHost::lineHeight() const
{
    return m_attributes.paragraphStyle->minimumLineHeight;
}

}  // namespace pdfcontent
