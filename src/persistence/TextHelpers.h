#pragma once

#include "platform/text/AttributedString.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

class QFont;
class QTextDocument;

namespace persistence {

// Attributed text is stored as text::AttributedString; QTextDocument is the layout engine that edits and
// lays it out (text::setDocumentText and text::documentText carry it across). Each function below comes
// in both forms: over a document, its character formats are the attribute runs, its block formats the
// paragraph styles, and a block separator reads as a line feed. Ranges are clamped to the text. These
// functions touch no widget and may run on any thread (one document per thread at a time).

// A stretch of a text in UTF-16 code units.
struct TextRange {
    int location = 0;
    int length = 0;
};

struct TextStyleAttributes {
    QString fontName;
    double fontSize = 0;
    QColor color = Qt::black;
    bool underline = false;
    bool strikethrough = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The style of the last run within the range that carries each attribute; the defaults where no run
// carries it.
TextStyleAttributes textStyleAttributes(const QTextDocument &text, TextRange range);
// The same over attributed text: a font gives its stored family (empty for the default family) and point
// size, and a paragraph style its alignment.
TextStyleAttributes textStyleAttributes(const text::AttributedString &text, TextRange range);

// Multiplies the point size of every run in the range that has a font. Runs without one keep none.
void scaleFontAttribute(QTextDocument &text, TextRange range, double factor);
void scaleFontAttribute(text::AttributedString &text, TextRange range, double factor);

// A copy of the text with every font's point size multiplied by the factor.
std::unique_ptr<QTextDocument> attributedStringScalingFonts(const QTextDocument &text, double factor);
text::AttributedString attributedStringScalingFonts(const text::AttributedString &text, double factor);

// The attributed pieces between the separators, in order; a separator at the end gives an empty
// last piece and an empty text gives one empty piece.
std::vector<std::unique_ptr<QTextDocument>> splitAttributedString(const QTextDocument &text,
                                                                  const QString &separator);
QList<text::AttributedString> splitAttributedString(const text::AttributedString &text,
                                                    const QString &separator);

// UTF-16 offsets of the marker's non-overlapping occurrences, found ignoring case. With a limit the
// search stops after the first offset beyond it, which is still included. An empty marker is found
// nowhere.
QList<qsizetype> utf16OffsetsOfOccurrences(QStringView text, QStringView marker,
                                           std::optional<qsizetype> limit = std::nullopt);

// The font's weight on the scale where regular is 0, bold 0.4 and the lightest -0.8.
double fontWeight(const QFont &font);

// Short count text: "1.50K", "2.00M", or the plain number up to 999.
QString formattedCount(qint64 count);

}  // namespace persistence
