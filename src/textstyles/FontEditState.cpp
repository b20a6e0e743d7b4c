/*
 * Keeps the choices of a font editor (family, face, size, traits, colour, alignment, line height)
 * and writes them onto a working copy of the text. load must come first: it fills the palette and
 * the working copy and reads the starting choices from the original text or the view's typing
 * attributes. The change methods then set their choice and go through applyAttributes, which
 * restyles the working copy and reports it by changedCallback; done hands over the result. Without
 * a delegate, choices are neither read nor applied.
 */
#include "textstyles/FontEditState.h"

#include "textstyles/FontCatalogue.h"

#include <algorithm>
#include <cmath>

namespace textstyles {

namespace {

const QString kFallbackFamily = QStringLiteral("Helvetica");

// The text with `change` applied to the attributes of every character in [start, start + length).
text::AttributedString restyled(const text::AttributedString &source, int start, int length,
                                const std::function<void(text::TextAttributes &, const text::TextAttributes &)> &change)
{
    QList<text::AttributedString::Run> runs;
    const int end = start + length;
    for (const text::AttributedString::Run &run : source.runs()) {
        const int runEnd = run.start + run.length;
        // The part of the run inside the range. A run over [0, 10) with the range [3, 6) is cut
        // into [0, 3), [3, 6) and [6, 10), and only the middle piece is changed.
        const int from = std::max(run.start, start);
        const int to = std::min(runEnd, end);
        // No overlap, which is also the case for every run when the range is empty.
        if (from >= to) {
            runs << run;
            continue;
        }
        if (from > run.start)
            runs << text::AttributedString::Run{run.start, from - run.start, run.attributes};
        text::TextAttributes changed = run.attributes;
        // The callback writes to the copy and can still see the run's former attributes beside it.
        change(changed, run.attributes);
        runs << text::AttributedString::Run{from, to - from, changed};
        if (runEnd > to)
            runs << text::AttributedString::Run{to, runEnd - to, run.attributes};
    }
    // When the runs are not accepted, the source comes back unchanged.
    return text::AttributedString::fromRuns(source.string(), runs).value_or(source);
}

}  // namespace

QList<QColor> FontEditState::fixedColors()
{
    return {QColor(0, 0, 0), QColor(233, 61, 44), QColor(83, 215, 105),
            QColor(1, 111, 255), QColor(68, 68, 68), QColor(209, 0, 231)};
}

bool FontEditState::isSimilarColor(const QColor &a, const QColor &b)
{
    // Channels run from 0 to 1, so 0.01 allows two steps of an 8-bit channel (0.0078) but not
    // three (0.0118). Alpha counts too: a translucent red is not the opaque one.
    return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01 &&
           std::abs(a.blueF() - b.blueF()) < 0.01 && std::abs(a.alphaF() - b.alphaF()) < 0.01;
}

FontEditState::FontEditState(const FontCatalogue &catalogue, FontEditViewControllerDelegate *delegate,
                             const text::AttributedString &originAttributedString, bool isEditingPDF,
                             bool isPopover)
    : m_catalogue(catalogue), m_delegate(delegate), m_origin(originAttributedString),
      m_isEditingPDF(isEditingPDF), m_isPopover(isPopover)
{
}

void FontEditState::load()
{
    // Must precede readAttributes, which compares the selected colour with this palette. It
    // appends, so a second load would list the fixed colours twice.
    m_colors << fixedColors();
    m_attributedString = m_origin;
    readAttributes(false);
}

// Font, paragraph style and colour leave the earlier choice alone when absent, while underline and
// strikethrough are overwritten on each call. Over several runs the former therefore come from the
// last run that has them, the latter from the last run of all.
void FontEditState::readFrom(const text::TextAttributes &attributes)
{
    if (attributes.font) {
        const text::Font &font = *attributes.font;
        m_selectedFamilyName = font.family;
        const auto face = m_catalogue.faceForFont(font);
        // For a family the catalogue lacks, the family name stands in until readAttributes
        // replaces both names with the fallback.
        m_selectedFontName = face ? face->name : font.family;
        m_selectedFontSize = font.pointSize;
        // The same limit as FontFace::isBold, so the flag agrees with the face.
        m_isBold = font.weight >= 600;
        m_isItalic = font.italic;
    }
    m_isUnderline = attributes.underline;
    m_isStrikethrough = attributes.strikethrough;
    if (attributes.paragraphStyle) {
        m_selectedAlignment = attributes.paragraphStyle->alignment;
        m_selectedLineHeight = attributes.paragraphStyle->minimumLineHeight;
    }
    if (attributes.foregroundColor)
        m_selectedColor = *attributes.foregroundColor;
}

void FontEditState::readAttributes(bool wholeText)
{
    if (!m_delegate)
        return;
    const auto selection = m_delegate->fontEditSelection();
    // `wholeText` lets resetToDefault read the runs even when nothing is selected.
    if (selection.length > 0 || wholeText) {
        // The last run carrying an attribute wins; the selection is not the range.
        for (const text::AttributedString::Run &run : m_origin.runs())
            readFrom(run.attributes);
    } else if (FontEditTextView *view = m_delegate->fontEditTextView()) {
        readFrom(view->typingAttributes());
    }
    // Only the names fall back; size, traits and colour keep what was read.
    if (!m_catalogue.hasFamily(m_selectedFamilyName)) {
        m_selectedFontName = kFallbackFamily;
        m_selectedFamilyName = kFallbackFamily;
    }
    bool known = false;
    for (const QColor &color : m_colors)
        known = known || isSimilarColor(color, m_selectedColor);
    // A colour from the text that the palette lacks goes to its end, so that selectedColorItem can
    // find it.
    if (!known)
        m_colors << m_selectedColor;
}

text::Font FontEditState::currentFont() const
{
    // Weight and slant come from the face, not from the flags: with bold switched on in a family
    // without a bold face, the font stays regular.
    if (const auto font = m_catalogue.fontFor(m_selectedFontName, m_selectedFontSize))
        return *font;
    // No face of that name: the family with the flags, so the size and traits still apply.
    return text::Font{m_selectedFamilyName, m_selectedFontSize, m_isBold ? 700 : 400, m_isItalic};
}

void FontEditState::applyAttributes()
{
    if (!m_delegate)
        return;
    const auto selection = m_delegate->fontEditSelection();
    const bool hasSelection = selection.length > 0;
    // The selection is a range in the working copy; with nothing selected, the whole text is
    // restyled.
    const int start = hasSelection ? selection.location : 0;
    const int length = hasSelection ? selection.length : m_attributedString.length();
    const text::Font font = currentFont();
    // Lines never get lower than the font needs: a chosen 10 with a font of 14 gives 14. A choice
    // of 0 thus means the font's own height, and the stored choice itself is not raised.
    const double lineHeight = std::max(m_selectedLineHeight, fontLineHeight(font));
    const text::AttributedString updated =
        restyled(m_attributedString, start, length, [&](text::TextAttributes &a, const text::TextAttributes &old) {
            a.font = font;
            a.underline = m_isUnderline;
            a.strikethrough = m_isStrikethrough;
            // Only runs that carry a paragraph style get the alignment and line height.
            if (old.paragraphStyle) {
                text::ParagraphStyle style = *old.paragraphStyle;
                style.alignment = m_selectedAlignment;
                // Equal minimum and maximum fix the line height; the other fields of the run's
                // paragraph style are kept.
                style.minimumLineHeight = style.maximumLineHeight = lineHeight;
                a.paragraphStyle = style;
            }
            a.foregroundColor = m_selectedColor;
        });
    if (!hasSelection) {
        if (FontEditTextView *view = m_delegate->fontEditTextView()) {
            // Starts from the view's present typing attributes, so those not set here survive, and
            // text typed next looks like the restyled text.
            text::TextAttributes typing = view->typingAttributes();
            typing.font = font;
            typing.underline = m_isUnderline;
            typing.strikethrough = m_isStrikethrough;
            typing.foregroundColor = m_selectedColor;
            view->setTypingAttributes(typing);
        }
    }
    // Stored before the callback runs, and the base of the next change, so successive changes add
    // up.
    m_attributedString = updated;
    if (changedCallback)
        changedCallback(m_attributedString);
}

void FontEditState::selectFamily(const QString &family)
{
    m_selectedFamilyName = family;
    const QStringList faces = m_catalogue.fontNamesByFamily(family);
    // Takes the family's first face, its lightest in the shared catalogue. For a family without
    // faces only the name changes and nothing is applied.
    if (!faces.isEmpty())
        selectFace(faces.first());
}

void FontEditState::traitsFromFace()
{
    // An unknown face leaves both flags as they were.
    if (const auto face = m_catalogue.faceNamed(m_selectedFontName)) {
        m_isBold = face->isBold();
        m_isItalic = face->italic;
    }
}

void FontEditState::selectFace(const QString &faceName)
{
    m_selectedFontName = faceName;
    traitsFromFace();
    applyAttributes();
}

void FontEditState::toggleTrait(bool bold)
{
    // A reference, so that the flip below lands in the member itself.
    bool &flag = bold ? m_isBold : m_isItalic;
    flag = !flag;
    if (const auto face = m_catalogue.faceNamed(m_selectedFontName)) {
        const bool hasTrait = bold ? face->isBold() : face->italic;
        // The flag may already agree with the face. If bold was switched on without a bold face to
        // be found, the face stayed regular, and switching bold off needs no other face.
        if (flag != hasTrait) {
            // The other trait is taken from the present face: italic on "Helvetica-Bold" asks for
            // bold and italic and finds "Helvetica-BoldOblique".
            const bool wantBold = bold ? flag : face->isBold();
            const bool wantItalic = bold ? face->italic : flag;
            // No such face: the face stays, though the flag is on.
            if (const auto other = m_catalogue.faceWithTraits(*face, wantBold, wantItalic))
                m_selectedFontName = other->name;
        }
    }
    applyAttributes();
}

void FontEditState::toggleBold()
{
    toggleTrait(true);
}

void FontEditState::toggleItalic()
{
    toggleTrait(false);
}

void FontEditState::toggleUnderline()
{
    m_isUnderline = !m_isUnderline;
    applyAttributes();
}

void FontEditState::toggleStrikethrough()
{
    m_isStrikethrough = !m_isStrikethrough;
    applyAttributes();
}

void FontEditState::decreaseFontSize()
{
    // Size 5 still steps down to 4; anything below 5 stays.
    if (m_selectedFontSize < 5)
        return;
    m_selectedFontSize -= 1;
    // A set line height follows the size by the same step. 0 stays 0 and goes on meaning the
    // font's own height.
    if (m_selectedLineHeight > 0)
        m_selectedLineHeight -= 1;
    applyAttributes();
}

void FontEditState::increaseFontSize()
{
    // Size 100 still steps up to 101; anything above 100 stays.
    if (m_selectedFontSize > 100)
        return;
    m_selectedFontSize += 1;
    if (m_selectedLineHeight > 0)
        m_selectedLineHeight += 1;
    applyAttributes();
}

void FontEditState::cycleAlignment()
{
    using text::TextAlignment;
    switch (m_selectedAlignment) {
    case TextAlignment::Left: m_selectedAlignment = TextAlignment::Center; break;
    case TextAlignment::Center: m_selectedAlignment = TextAlignment::Right; break;
    case TextAlignment::Right: m_selectedAlignment = TextAlignment::Justified; break;
    case TextAlignment::Justified: m_selectedAlignment = TextAlignment::Left; break;
    }
    applyAttributes();
}

QString FontEditState::alignmentSymbolName() const
{
    switch (m_selectedAlignment) {
    case text::TextAlignment::Left: return QStringLiteral("text.alignleft");
    case text::TextAlignment::Center: return QStringLiteral("text.aligncenter");
    case text::TextAlignment::Right: return QStringLiteral("text.alignright");
    case text::TextAlignment::Justified: return QStringLiteral("text.justify");
    }
    // Reached only by a value outside the four alignments.
    return QStringLiteral("text.alignleft");
}

bool FontEditState::tapColorItem(int item)
{
    // Item 0 is not a colour: nothing changes, and true tells the caller that this item was
    // tapped. All other items return false.
    if (item == 0)
        return true;
    if (item < 1 || item > m_colors.size())
        return false;
    // Colours start at item 1, so item 3 is the colour at index 2.
    m_selectedColor = m_colors.at(item - 1);
    applyAttributes();
    return false;
}

void FontEditState::colorPicked(const QColor &color)
{
    // The new colour becomes item 1 and moves the others up by one. A colour already in the list
    // is added again, and selectedColorItem then finds the front one.
    m_colors.prepend(color);
    m_selectedColor = color;
    applyAttributes();
}

QString FontEditState::fallbackFamily()
{
    return kFallbackFamily;
}

int FontEditState::selectedColorItem() const
{
    for (int i = 0; i < m_colors.size(); ++i) {
        if (isSimilarColor(m_colors.at(i), m_selectedColor))
            return i + 1;
    }
    // No colour of the palette is close enough to the selected one.
    return -1;
}

void FontEditState::resetToDefault()
{
    if (m_isEditingPDF) {
        m_attributedString = m_origin;
        // Reads the choices back from all runs of the original. applyAttributes is left out, as it
        // would spread one set of choices over the restored text, so the callback is called
        // directly.
        readAttributes(true);
        if (changedCallback)
            changedCallback(m_attributedString);
        return;
    }
    m_selectedFontName = kFallbackFamily;
    m_selectedColor = Qt::black;
    m_selectedAlignment = text::TextAlignment::Center;
    m_selectedFontSize = 12;
    m_selectedFamilyName = kFallbackFamily;
    // Needs the new face name set above, and clears bold and italic when that face is upright and
    // regular.
    traitsFromFace();
    applyAttributes();
    readAttributes(false);
}

void FontEditState::done()
{
    if (doneCallback)
        doneCallback(m_attributedString);
}

int FontEditState::familyRow() const
{
    // -1 when the family is not listed.
    return int(m_catalogue.allFontFamilyNames().indexOf(m_selectedFamilyName));
}

QStringList FontEditState::faceNames() const
{
    return m_catalogue.fontNamesByFamily(m_selectedFamilyName);
}

int FontEditState::faceRow() const
{
    const QStringList faces = faceNames();
    if (faces.isEmpty())
        return -1;
    // A face name the family does not have selects its first row; -1 is kept for a family without
    // faces.
    return std::max(0, int(faces.indexOf(m_selectedFontName)));
}

}  // namespace textstyles
