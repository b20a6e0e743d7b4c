#pragma once

#include <QColor>
#include <QString>
#include <QTextOption>
#include <Qt>

#include <optional>

class QFont;

namespace text {

// The largest font size text keeps: a larger size is drawn at this one, written as this one, and rejected
// when read from an archive. It keeps a glyph from asking for an unbounded bitmap.
inline constexpr double kMaximumPointSize = 2000;
// The size a font takes when it has none that can be drawn (zero, negative or not a number).
inline constexpr double kDefaultPointSize = 12;

// Horizontal alignment of a paragraph. Left follows the layout direction, as Qt::AlignLeft does.
enum class TextAlignment { Left, Center, Right, Justified };

// Where the lines of a paragraph may break.
enum class WrapMode { WordBoundaryOrAnywhere, WordBoundary, Anywhere, None };

Qt::Alignment toQtAlignment(TextAlignment alignment);
// Reads only the horizontal part: AlignRight, AlignHCenter and AlignJustify give Right, Center and
// Justified; anything else (AlignLeft, AlignLeading, no horizontal flag) gives Left.
TextAlignment textAlignment(Qt::Alignment alignment);

QTextOption::WrapMode toQtWrapMode(WrapMode mode);
// ManualWrap, which breaks only at explicit line separators, reads as None.
WrapMode wrapMode(QTextOption::WrapMode mode);

// A font as text stores it: family, size in points, weight and slant; nothing else of a QFont is kept.
struct Font {
    // Empty: the default family of whatever draws the text.
    QString family;
    double pointSize = kDefaultPointSize;
    // On QFont's scale from 1 to 1000: 400 regular, 700 bold.
    int weight = 400;
    bool italic = false;

    // The size is brought into (0, kMaximumPointSize] (kDefaultPointSize when it is not positive) and
    // the weight into 1…1000.
    QFont toQFont() const;
    // A font sized in pixels is converted at 96 pixels per inch; a font with neither size gets
    // kDefaultPointSize.
    static Font fromQFont(const QFont &font);

    friend bool operator==(const Font &, const Font &) = default;
};

// Paragraph layout. Lengths are in points; zero means "not set" for the three line heights.
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Left;
    WrapMode wrapMode = WrapMode::WordBoundaryOrAnywhere;
    // Extra space between the lines of the paragraph.
    double lineSpacing = 0;
    double paragraphSpacingBefore = 0;
    // Space after the paragraph.
    double paragraphSpacing = 0;
    double lineHeightMultiple = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    // Indent of the lines after the first, and of the first line, from the leading edge.
    double headIndent = 0;
    double firstLineHeadIndent = 0;

    friend bool operator==(const ParagraphStyle &, const ParagraphStyle &) = default;
};

// The attributes of a run of text. An absent attribute is whatever draws the text defaults to.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<QColor> foregroundColor;
    std::optional<QColor> backgroundColor;
    bool underline = false;
    bool strikethrough = false;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<QString> link;
    // The identifier of an object shown inline in place of each object replacement character (U+FFFC)
    // of the run. The text holds only the identifier; whoever draws it looks the object up. On other
    // characters the attribute is kept but shows nothing.
    std::optional<QString> attachment;

    friend bool operator==(const TextAttributes &, const TextAttributes &) = default;
};

}  // namespace text
