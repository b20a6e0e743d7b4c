#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextOption>

#include <optional>

class QPainter;
class QRectF;
class QTextDocument;

namespace components {

// Styled text for the text views: a string with runs of attributes, and its passage into Qt's text system.
namespace textview {

struct ParagraphStyle {
    Qt::Alignment alignment = Qt::AlignLeft;
    QTextOption::WrapMode wrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    double lineHeightMultiple = 0;  // 0: not set
    double minimumLineHeight = 0;   // 0: not set
    double maximumLineHeight = 0;   // 0: not set
    double lineSpacing = 0;

    friend bool operator==(const ParagraphStyle &, const ParagraphStyle &) = default;
};

// The attributes of a run of text; an absent attribute is whatever the text system defaults to.
struct TextAttributes {
    std::optional<QFont> font;
    std::optional<QColor> foregroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<QString> link;

    friend bool operator==(const TextAttributes &, const TextAttributes &) = default;
};

// A string with attributes. Runs cover the whole string, in order; a paragraph takes its paragraph style
// from its first character. Indexes and lengths count UTF-16 code units; line breaks are "\n".
class AttributedString {
public:
    struct Run {
        int start = 0;
        int length = 0;
        TextAttributes attributes;

        friend bool operator==(const Run &, const Run &) = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &string, const TextAttributes &attributes = {});

    const QString &string() const { return m_string; }
    int length() const { return int(m_string.size()); }
    bool isEmpty() const { return m_string.isEmpty(); }
    const QList<Run> &runs() const { return m_runs; }
    TextAttributes attributesAt(int index) const;

    void append(const AttributedString &other);
    // Replaces `length` characters from `start` (both clamped to the string) with `replacement`.
    void replace(int start, int length, const AttributedString &replacement);
    AttributedString mid(int start, int length = -1) const;

    friend bool operator==(const AttributedString &, const AttributedString &) = default;

private:
    void merge();

    QString m_string;
    QList<Run> m_runs;
};

// Fills the document with the text. Characters without a font get `defaultFont`.
void setDocumentText(QTextDocument &document, const AttributedString &text, const QFont &defaultFont);
// The document's text with the attributes its characters carry.
AttributedString documentText(const QTextDocument &document);

// Draws the text wrapped inside `rect`, clipped to it.
void drawAttributedString(QPainter &painter, const AttributedString &text, const QRectF &rect,
                          const QFont &defaultFont);

// Aligns every paragraph of the document, and text typed later, to the given alignment.
void applyTextAlignment(QTextDocument *document, Qt::Alignment alignment);

}  // namespace textview

}  // namespace components
