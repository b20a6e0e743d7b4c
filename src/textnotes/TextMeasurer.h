#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/PointPaintDevice.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QPaintDevice>

#include <memory>
#include <optional>

class QTextDocument;

namespace textnotes {

// The one device every text-note document is laid out for (points, see text::PointPaintDevice).
inline QPaintDevice &pointPaintDevice()
{
    return text::pointPaintDevice();
}

// Fills the document with the text for a text page: point units, no document margin, the width given.
void layoutTextDocument(QTextDocument &document, const text::AttributedString &text, const QFont &defaultFont,
                        double width);

// The height the document layout gives one paragraph of text without a paragraph style or inline
// objects, found with a bare QTextLayout (several times faster than filling a document); none for any
// other text.
std::optional<double> plainParagraphHeight(const text::AttributedString &text, const QFont &defaultFont, double width);

// Measures paragraph text in points. Heights are kept per (stored text, width), so paragraphs that return
// with the same text (a note opened again, an undo) are not laid out again. Main thread only.
class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer &) = delete;
    TextMeasurer &operator=(const TextMeasurer &) = delete;

    // The height of the one-character text "f" in the font: one empty line.
    double emptyHeight(const QFont &font);
    // The height of the text wrapped at the width. `key` (the text's stored bytes) lets the result be kept;
    // an empty key measures every time.
    double textHeight(const text::AttributedString &text, const QFont &defaultFont, double width,
                      const QByteArray &key = {});

    // A height for the text at the width from its length alone (no shaping): lines of the font's average
    // character width. For text not yet measured, until it is.
    double estimatedHeight(const text::AttributedString &text, const QFont &defaultFont, double width);

    int cachedCount() const { return int(m_heights.size()); }
    void clearCache() { m_heights.clear(); }

    // Kept heights beyond this many are all forgotten at once.
    static constexpr int kCacheLimit = 50000;

private:
    struct Key {
        QByteArray text;
        double width = 0;
        QString font;
        friend bool operator==(const Key &, const Key &) = default;
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.text, key.width, key.font); }

    std::unique_ptr<QTextDocument> m_document;
    QHash<Key, double> m_heights;
    QFont m_emptyFont;
    double m_emptyHeight = -1;
    double m_averageCharWidth = -1;
};

}  // namespace textnotes
