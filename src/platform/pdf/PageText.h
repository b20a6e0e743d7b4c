#pragma once

#include "platform/pdf/Document.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace pdf {

// A part of a page's string: [start, end) in UTF-16 units. Empty when start == end.
struct TextRange {
    int start = 0;
    int end = 0;

    int length() const { return end - start; }
    bool isEmpty() const { return end <= start; }
    bool contains(int index) const { return index >= start && index < end; }
    bool operator==(const TextRange &) const = default;
};

// Which way the characters of a line advance on the page as shown (a page turned a quarter clockwise
// reads downwards). Right-to-left scripts and vertical writing get the way their boxes advance.
enum class TextDirection { Rightwards, Downwards, Leftwards, Upwards };

// One word as the text extractor found it, for building a PageText. Boxes are in the page's space.
struct TextBoxInput {
    QString text;
    QRectF box;
    // Where the boxes of its characters (one per code point) start in the page's list of character
    // boxes; -1 (or a list too short) when there are none: the word's box is then shared out evenly.
    int charBoxStart = -1;
    bool spaceAfter = false;
    bool endsLine = true;  // the next word starts a new line
};

// The text of one page: its characters with their boxes, words, lines and paragraphs in reading order,
// and the page's string. Coordinates are in the space of the page's pictures (PageRenderer): the crop
// box as shown (rotation applied), origin at its upper-left corner, y downwards, in points.
//
// The string holds the words in reading order, a blank between the words of a line that the extractor
// separated by space, and a line feed after every line but the last. Every UTF-16 unit has a box: a
// blank gets the gap between its words, a line feed an empty rectangle.
//
// Reading order is the extractor's (poppler's flows: columns are read one after the other); lines
// and paragraphs are built from it. Right-to-left and vertical text keep their true boxes, even where
// the order of their words is only approximate. A value: immutable, cheap to share across threads.
class PageText {
public:
    struct Word {
        TextRange range;
        QRectF box;
    };
    struct Line {
        TextRange range;  // without its line feed
        QRectF box;
        int firstWord = 0;
        int endWord = 0;  // exclusive
        TextDirection direction = TextDirection::Rightwards;
    };
    struct Paragraph {
        TextRange range;
        QRectF box;
        int firstLine = 0;
        int endLine = 0;  // exclusive
    };
    // One line's share of a range: what a selection shows and marks up line by line.
    struct LinePiece {
        int line = 0;
        TextRange range;
        QRectF box;
    };

    PageText() = default;
    static PageText build(const std::vector<TextBoxInput> &words, const std::vector<QRectF> &charBoxes,
                          const QSizeF &pageSize);

    const QString &text() const { return m_text; }
    QString text(TextRange range) const;
    QSizeF pageSize() const { return m_pageSize; }
    bool isEmpty() const { return m_text.isEmpty(); }

    const std::vector<QRectF> &characterBoxes() const { return m_charBoxes; }
    const std::vector<Word> &words() const { return m_words; }
    const std::vector<Line> &lines() const { return m_lines; }
    const std::vector<Paragraph> &paragraphs() const { return m_paragraphs; }
    TextRange wholePage() const { return {0, int(m_text.size())}; }

    // The word, line or paragraph whose box holds the point; none off the text.
    std::optional<TextRange> wordAt(const QPointF &point) const;
    std::optional<TextRange> lineAt(const QPointF &point) const;
    std::optional<TextRange> paragraphAt(const QPointF &point) const;
    // The word or line that holds the unit; none for an index on no word (a blank, a line feed).
    std::optional<int> wordIndexOf(int index) const;
    std::optional<int> lineIndexOf(int index) const;

    // The caret position a point stands for: the boundary between two units nearest the point on the
    // nearest line, in [0, text().size()]. 0 on a page without text.
    int caretAt(const QPointF &point) const;
    // The text between the carets of two points in reading order, whichever point comes first.
    TextRange rangeBetween(const QPointF &from, const QPointF &to) const;

    // The units whose boxes' centres lie in the rectangle, from the first to the last in reading order
    // (the text under a mark); empty when none does.
    TextRange rangeCovered(const QRectF &rect) const;

    // The range's pieces, one per line it touches, each with the box of its characters.
    std::vector<LinePiece> linePieces(TextRange range) const;
    // The boxes of linePieces.
    QList<QRectF> selectionRects(TextRange range) const;
    // The union of the range's character boxes; empty for an empty range.
    QRectF boundingBox(TextRange range) const;
    // The range widened over the blanks and tabs next to it on its line (a word with its spaces).
    TextRange extendedOverSpaces(TextRange range) const;
    // Whole lines from the line of the range's start to the line of its end.
    TextRange extendedToLines(TextRange range) const;

    // Every occurrence of the needle, in reading order; line feeds match blanks, so a phrase found
    // across a line break counts. Nothing for an empty needle.
    std::vector<TextRange> find(const QString &needle, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

private:
    TextRange clamp(TextRange range) const;
    int nearestLine(const QPointF &point) const;

    QString m_text;
    std::vector<QRectF> m_charBoxes;  // one per UTF-16 unit of m_text
    std::vector<int> m_lineOfUnit;    // line of each unit; a line feed belongs to the line it ends
    std::vector<Word> m_words;
    std::vector<Line> m_lines;
    std::vector<Paragraph> m_paragraphs;
    QSizeF m_pageSize;
};

// Where the picture's space (the crop box as shown) starts in the page space of NoteLayout (the media
// box as shown): add it to a PageText point to place it on the note's page.
QPointF cropOriginInPage(const PageGeometry &geometry);

}  // namespace pdf
