#pragma once

#include "platform/text/AttributedString.h"

#include <QFont>
#include <QMarginsF>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace components {

namespace textview {
class TextContainerLayout;
}

// A range of UTF-16 code units; `location` is kNotFound for no range.
struct TextRange {
    static constexpr int kNotFound = -1;
    int location = kNotFound;
    int length = 0;

    bool found() const { return location != kNotFound; }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// The word of a hashtag at a text position: the word the character at `position` belongs to, when the
// character just before the word is "#". Words are runs of letters, digits, marks and "_".
std::optional<QString> hashtagAtPosition(const QString &text, int position);

// The localised read-more word ("more" without a translation).
QString readMoreWord();

// The state and layout decisions of the read-more text view, kept apart from the widget: the owner's
// text, the displayed text (trimmed with the read-more suffix, or whole with the read-less suffix), the
// line limit of the text container, the intrinsic height and the tap targets. Geometry is in the view's
// coordinates, with the text container at the view's top left and no insets.
//
// The displayed text only changes in layout(); property changes request a layout through `needsLayout`.
class ReadMoreTrimming {
public:
    ReadMoreTrimming();
    ~ReadMoreTrimming();

    // Called when a property change asks for a layout pass.
    std::function<void()> needsLayout;
    // Called when the intrinsic height may have changed.
    std::function<void()> intrinsicSizeInvalidated;
    // Called when the intrinsic height changed from the one last reported.
    std::function<void()> sizeChanged;

    // The view's font and text colour (none: the "mywhitelabel" colour), used for text given as plain
    // strings and for the default read-more suffix.
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    std::optional<QColor> textColor() const { return m_textColor; }
    void setTextColor(const std::optional<QColor> &color) { m_textColor = color; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }

    // "... " followed by the localised read-more word in the "mylightgray" colour.
    void setupDefaults();
    text::AttributedString attributedStringWithDefaultAttributes(const QString &string) const;

    int maximumNumberOfLines() const { return m_maximumNumberOfLines; }
    void setMaximumNumberOfLines(int lines);
    const std::optional<text::AttributedString> &attributedReadMoreText() const { return m_readMore; }
    void setAttributedReadMoreText(const std::optional<text::AttributedString> &text);
    std::optional<QString> readMoreText() const;
    void setReadMoreText(const std::optional<QString> &text);
    const std::optional<text::AttributedString> &attributedReadLessText() const { return m_readLess; }
    void setAttributedReadLessText(const std::optional<text::AttributedString> &text);
    std::optional<QString> readLessText() const;
    void setReadLessText(const std::optional<QString> &text);
    bool shouldTrim() const { return m_shouldTrim; }
    void setShouldTrim(bool trim);
    QMarginsF readMoreTextPadding() const { return m_readMorePadding; }
    void setReadMoreTextPadding(const QMarginsF &padding) { m_readMorePadding = padding; }
    QMarginsF readLessTextPadding() const { return m_readLessPadding; }
    void setReadLessTextPadding(const QMarginsF &padding) { m_readLessPadding = padding; }
    std::optional<double> cachedIntrinsicContentHeight() const { return m_cachedHeight; }
    void setNeedsUpdateTrim();
    bool needsUpdateTrim() const { return m_needsUpdateTrim; }

    // The owner's text. Setting it also sets the displayed text.
    void setText(const QString &text);
    void setAttributedText(const text::AttributedString &text);
    const std::optional<text::AttributedString> &originalAttributedText() const { return m_original; }
    int originalTextLength() const { return m_original ? m_original->length() : 0; }
    // What the view shows (its text storage), and the container's current line limit (0: none).
    const text::AttributedString &displayedText() const { return m_storage; }
    int containerMaximumLines() const { return m_containerMaximumLines; }
    // The displayed text as far as it is laid out within the line limit.
    text::AttributedString visibleText() const;

    void layout();
    double intrinsicHeight() const { return intrinsicHeightForWidth(m_width); }
    double intrinsicHeightForWidth(double width) const;

    void showTrimmedText();
    void showFullText();
    void notifySizeChangeIfNeeded();
    TextRange rangeToReplaceWithReadMoreText() const;
    int trimStartIndex(const textview::TextContainerLayout &layout) const;
    double readMoreTextWidth() const;
    TextRange readMoreTextRange() const;
    TextRange readLessTextRange() const;
    bool pointIsInTextRange(QPointF point, TextRange range, const QMarginsF &padding) const;
    std::optional<int> characterIndexAtPointInGlyph(QPointF point) const;
    bool linkAt(int index) const;
    // The new value for shouldTrim a tap at the point asks for, if any.
    std::optional<bool> suffixTapAtPoint(QPointF point) const;
    std::optional<QString> hashtagAtPoint(QPointF point) const;

private:
    std::unique_ptr<textview::TextContainerLayout> containerLayout(double width) const;
    void requestLayout();

    QFont m_font;
    std::optional<QColor> m_textColor;
    double m_width = 0;
    int m_maximumNumberOfLines = 0;
    std::optional<text::AttributedString> m_readMore;
    std::optional<text::AttributedString> m_readLess;
    bool m_shouldTrim = false;
    QMarginsF m_readMorePadding;
    QMarginsF m_readLessPadding;
    std::optional<double> m_cachedHeight;
    bool m_needsUpdateTrim = false;
    int m_originalMaximumNumberOfLines = 0;
    std::optional<text::AttributedString> m_original;
    text::AttributedString m_storage;
    int m_containerMaximumLines = 0;
};

}  // namespace components
