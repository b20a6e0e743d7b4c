/*
 * Cuts a text to a number of lines and puts a suffix in place of its end, or shows it whole with
 * another suffix, and tells what a point in it hits. m_original keeps the owner's text, while
 * m_storage holds the displayed one, suffix included. Queries lay out m_storage afresh, so their
 * answers follow the storage, width and line limit of the moment. Setters for limits and suffixes
 * record a value and request a pass; the width has to be set before layout() runs, since the cut
 * depends on it.
 */
#include "ui/components/textviews/ReadMoreTrimming.h"

#include "platform/ui/ColorAssets.h"
#include "ui/components/textviews/TextContainerLayout.h"

#include <QCoreApplication>

#include <cmath>

namespace components {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
}

}  // namespace

// Widens the position to the whole run of word characters and accepts it if a '#' stands right
// before it. In "see #cat now" position 6 widens to 5 up to 8, the character at 4 is '#', and the
// result is "cat". A position on the '#' itself gives nothing.
std::optional<QString> hashtagAtPosition(const QString &text, int position)
{
    if (position < 0 || position >= text.size() || !isWordCharacter(text.at(position)))
        return std::nullopt;
    int start = position;
    while (start > 0 && isWordCharacter(text.at(start - 1)))
        --start;
    int end = position + 1;
    while (end < text.size() && isWordCharacter(text.at(end)))
        ++end;
    if (start == 0 || text.at(start - 1) != QLatin1Char('#'))
        return std::nullopt;
    return text.mid(start, end - start);
}

QString readMoreWord()
{
    static const char kKey[] = "ReadMoreTextView.readMore";
    const QString translated = QCoreApplication::translate("Localizable", kKey);
    // translate() returns the key itself when it has no translation, which is what this comparison
    // detects.
    return translated == QLatin1String(kKey) ? QStringLiteral("more") : translated;
}

ReadMoreTrimming::ReadMoreTrimming() = default;
ReadMoreTrimming::~ReadMoreTrimming() = default;

void ReadMoreTrimming::requestLayout()
{
    if (needsLayout)
        needsLayout();
}

// Uses the font of this moment, so the font has to be set first. The dots carry no attributes of
// their own; just the word gets a colour and a font.
void ReadMoreTrimming::setupDefaults()
{
    text::AttributedString suffix(QStringLiteral("... "));
    text::TextAttributes word;
    word.foregroundColor = ui::namedColor(QStringLiteral("mylightgray"));
    word.font = text::Font::fromQFont(m_font);
    suffix.append(text::AttributedString(readMoreWord(), word));
    m_readMore = suffix;
    requestLayout();
}

text::AttributedString ReadMoreTrimming::attributedStringWithDefaultAttributes(const QString &string) const
{
    text::TextAttributes attributes;
    attributes.font = text::Font::fromQFont(m_font);
    attributes.foregroundColor = m_textColor.value_or(ui::namedColor(QStringLiteral("mywhitelabel")));
    return text::AttributedString(string, attributes);
}

void ReadMoreTrimming::setMaximumNumberOfLines(int lines)
{
    m_maximumNumberOfLines = lines;
    // The second copy is what setShouldTrim(true) restores after the limit was lifted.
    m_originalMaximumNumberOfLines = lines;
    requestLayout();
}

void ReadMoreTrimming::setAttributedReadMoreText(const std::optional<text::AttributedString> &text)
{
    m_readMore = text;
    requestLayout();
}

std::optional<QString> ReadMoreTrimming::readMoreText() const
{
    return m_readMore ? std::optional<QString>(m_readMore->string()) : std::nullopt;
}

void ReadMoreTrimming::setReadMoreText(const std::optional<QString> &text)
{
    setAttributedReadMoreText(text ? std::optional(attributedStringWithDefaultAttributes(*text))
                                   : std::nullopt);
}

void ReadMoreTrimming::setAttributedReadLessText(const std::optional<text::AttributedString> &text)
{
    m_readLess = text;
    requestLayout();
}

std::optional<QString> ReadMoreTrimming::readLessText() const
{
    return m_readLess ? std::optional<QString>(m_readLess->string()) : std::nullopt;
}

void ReadMoreTrimming::setReadLessText(const std::optional<QString> &text)
{
    setAttributedReadLessText(text ? std::optional(attributedStringWithDefaultAttributes(*text))
                                   : std::nullopt);
}

void ReadMoreTrimming::setShouldTrim(bool trim)
{
    if (trim == m_shouldTrim)
        return;
    m_shouldTrim = trim;
    if (!trim) {
        // The setter overwrites both limits, so the old one is put back after the call: with a
        // limit of 3, expanding leaves 0 and a remembered 3, and trimming again restores 3. The
        // early return above matters here, as a second expansion would remember 0.
        const int remembered = m_maximumNumberOfLines;
        setMaximumNumberOfLines(0);
        m_originalMaximumNumberOfLines = remembered;
    } else {
        setMaximumNumberOfLines(m_originalMaximumNumberOfLines);
    }
    // With no height remembered, the next size check reports a change even if the height comes out
    // equal.
    m_cachedHeight.reset();
    requestLayout();
}

void ReadMoreTrimming::setNeedsUpdateTrim()
{
    m_needsUpdateTrim = true;
    requestLayout();
}

void ReadMoreTrimming::setText(const QString &text)
{
    m_storage = attributedStringWithDefaultAttributes(text);
    // Both start out equal; suffixes later go into the storage alone.
    m_original = m_storage;
}

void ReadMoreTrimming::setAttributedText(const text::AttributedString &text)
{
    m_storage = text;
    m_original = m_storage;
}

std::unique_ptr<textview::TextContainerLayout> ReadMoreTrimming::containerLayout(double width) const
{
    return std::make_unique<textview::TextContainerLayout>(m_storage, width, m_font, m_containerMaximumLines);
}

text::AttributedString ReadMoreTrimming::visibleText() const
{
    if (m_containerMaximumLines <= 0)
        return m_storage;
    // The storage may be longer than the line limit allows, so it is cut to what the layout can
    // show.
    return m_storage.mid(0, containerLayout(m_width)->visibleLength());
}

void ReadMoreTrimming::layout()
{
    if (m_needsUpdateTrim) {
        // Starts again from the owner's text, which drops a suffix and lets the cut be made anew,
        // for instance for another width.
        setAttributedText(m_original.value_or(text::AttributedString()));
        m_needsUpdateTrim = false;
    }
    if (m_shouldTrim && m_readMore)
        showTrimmedText();
    else
        showFullText();
}

void ReadMoreTrimming::showTrimmedText()
{
    // A storage that already ends in the suffix counts as trimmed; cutting it again would eat
    // further into the text.
    if (m_readMore && m_storage.string().endsWith(m_readMore->string()))
        return;
    setShouldTrim(true);
    // Must precede the range search, whose layout takes its line limit from this field.
    m_containerMaximumLines = m_maximumNumberOfLines;
    if (m_readMore) {
        const TextRange range = rangeToReplaceWithReadMoreText();
        if (!range.found())
            return;
        // The range runs to the end of the storage, so a read-less suffix left from the expanded
        // state goes as well.
        m_storage.replace(range.location, range.length, *m_readMore);
    }
    if (intrinsicSizeInvalidated)
        intrinsicSizeInvalidated();
    notifySizeChangeIfNeeded();
}

void ReadMoreTrimming::showFullText()
{
    if (m_readLess && m_storage.string().endsWith(m_readLess->string()))
        return;
    setShouldTrim(false);
    m_containerMaximumLines = 0;
    if (m_original) {
        // The read-less suffix is appended to this copy, after setAttributedText() has reset both
        // texts.
        text::AttributedString full = *m_original;
        setAttributedText(*m_original);
        const int length = m_storage.length();
        if (m_readLess)
            full.append(*m_readLess);
        // The storage changes directly, so the owner's text keeps no suffix.
        m_storage.replace(0, length, full);
    }
    if (intrinsicSizeInvalidated)
        intrinsicSizeInvalidated();
    notifySizeChangeIfNeeded();
}

void ReadMoreTrimming::notifySizeChangeIfNeeded()
{
    const double height = intrinsicHeight();
    if (m_cachedHeight && *m_cachedHeight == height)
        return;
    // Stored before the callback, so a callback that runs another pass at once does not hear of
    // the same height again.
    m_cachedHeight = height;
    if (sizeChanged)
        sizeChanged();
}

double ReadMoreTrimming::intrinsicHeightForWidth(double width) const
{
    // Lays out the storage as it stands, without cutting it anew for the given width. Rounding up
    // keeps the last line whole: 40.2 becomes 41.
    return std::ceil(containerLayout(width)->usedHeight());
}

TextRange ReadMoreTrimming::rangeToReplaceWithReadMoreText() const
{
    const std::unique_ptr<textview::TextContainerLayout> layout = containerLayout(m_width);
    if (layout->visibleLength() == originalTextLength())
        return {};
    const int start = trimStartIndex(*layout);
    // A start of 0 is refused too, so the suffix never replaces the entire text.
    if (start <= 0)
        return {};
    return {start, m_storage.length() - start};
}

double ReadMoreTrimming::readMoreTextWidth() const
{
    if (!m_readMore)
        return 0;
    const textview::TextContainerLayout suffix(*m_readMore, m_width, m_font);
    return suffix.boundingRect(0, m_readMore->length()).width();
}

// Finds where the suffix has to start to fit at the end of the last visible line. With a width of
// 300 and a suffix 61.4 wide, x is 300 - 62 = 238; if the character nearest to it on that line is
// 120, the result is 119, one character earlier.
int ReadMoreTrimming::trimStartIndex(const textview::TextContainerLayout &layout) const
{
    const int last = layout.visibleLength() - 1;
    // Nothing laid out: there is no line to place the suffix on.
    if (last < 0)
        return -1;
    const double lineTop = layout.boundingRect(last, 1).top();
    const double x = m_width - std::ceil(readMoreTextWidth());
    const std::optional<int> found = layout.characterNearestPoint(QPointF(x, lineTop));
    if (!found)
        return -1;
    return *found - 1;
}

TextRange ReadMoreTrimming::readMoreTextRange() const
{
    const TextRange range = rangeToReplaceWithReadMoreText();
    if (!range.found())
        return range;
    // The search starts one character before the one it finds, and the extra 1 makes up for that:
    // if it finds the start of an 8-character suffix at 20, the range is 19 with length 9 and ends
    // with the suffix at 27.
    return {range.location, int(readMoreText().value_or(QString()).size()) + 1};
}

TextRange ReadMoreTrimming::readLessTextRange() const
{
    // showFullText() appends the suffix directly after the owner's text, so it begins at that
    // text's length.
    return {originalTextLength(), int(readLessText().value_or(QString()).size()) + 1};
}

bool ReadMoreTrimming::pointIsInTextRange(QPointF point, TextRange range, const QMarginsF &padding) const
{
    if (!range.found())
        return false;
    const QRectF bounds = containerLayout(m_width)->boundingRect(range.location, range.length);
    if (bounds.isNull())
        return false;
    // The sum of both paddings is applied on each side: 4 left and 6 right widen the area by 10 to
    // the left and by 10 to the right.
    const double dx = padding.left() + padding.right();
    const double dy = padding.top() + padding.bottom();
    return bounds.adjusted(-dx, -dy, dx, dy).contains(point);
}

std::optional<int> ReadMoreTrimming::characterIndexAtPointInGlyph(QPointF point) const
{
    return containerLayout(m_width)->characterAtPoint(point);
}

bool ReadMoreTrimming::linkAt(int index) const
{
    return m_storage.attributesAt(index).link.has_value();
}

// The result is the new value for setShouldTrim(): false after a tap on the read-more suffix, true
// after one on the read-less suffix, and none elsewhere.
std::optional<bool> ReadMoreTrimming::suffixTapAtPoint(QPointF point) const
{
    if (m_shouldTrim && m_readMore && pointIsInTextRange(point, readMoreTextRange(), m_readMorePadding))
        return false;
    if (m_readLess && pointIsInTextRange(point, readLessTextRange(), m_readLessPadding))
        return true;
    return std::nullopt;
}

std::optional<QString> ReadMoreTrimming::hashtagAtPoint(QPointF point) const
{
    const std::optional<int> position = containerLayout(m_width)->closestPosition(point);
    if (!position)
        return std::nullopt;
    // The position counts in the displayed text, so the word is read from the storage and not from
    // the owner's text.
    return hashtagAtPosition(m_storage.string(), *position);
}

}  // namespace components
