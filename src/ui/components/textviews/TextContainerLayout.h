#pragma once

#include "platform/text/AttributedString.h"

#include <QPointF>
#include <QRectF>
#include <QTextDocument>

#include <memory>
#include <optional>

class QTextLayout;

namespace components {

namespace textview {

// Lays styled text out in a text container of a given width, optionally limited to a number of lines, and
// answers the questions the text views ask of a layout: which characters were laid out, where a range of
// them lies, which character lies under a point. Coordinates are those of the container: (0, 0) is the
// top left of its first line fragment, line fragment padding included.
class TextContainerLayout {
public:
    // `maximumLines` 0 means no limit.
    TextContainerLayout(const text::AttributedString &text, double width, const QFont &defaultFont,
                        int maximumLines = 0, double lineFragmentPadding = 0);
    TextContainerLayout(const TextContainerLayout &) = delete;
    TextContainerLayout &operator=(const TextContainerLayout &) = delete;

    // Characters laid out within the line limit: the range [0, visibleLength()).
    int visibleLength() const { return m_visibleLength; }
    int lineCount() const { return int(m_lines.size()); }
    // Heights of the laid-out line fragments, each from its top to the next one's top.
    QList<double> lineHeights() const;
    // Height of the laid-out lines; 0 when there is no text.
    double usedHeight() const;
    // The rectangle the laid-out lines use, padding included (x of the glyphs minus padding, to their end
    // plus padding).
    QRectF usedRect() const;

    // Bounding rectangle of the laid-out glyphs of a character range; null when none is laid out.
    QRectF boundingRect(int start, int length) const;
    // The character whose glyph box contains the point.
    std::optional<int> characterAtPoint(QPointF point) const;
    // The character of the glyph nearest to x on the line whose top is closest to y.
    std::optional<int> characterNearestPoint(QPointF point) const;
    // The insertion position closest to the point.
    std::optional<int> closestPosition(QPointF point) const;

private:
    struct Line {
        QTextLayout *layout = nullptr;
        int lineNumber = 0;
        int start = 0;  // document positions
        int end = 0;
        bool lastInBlock = false;
        QPointF origin;  // the layout's position
        double top = 0;
        double height = 0;
    };
    int lineIndexNearestY(double y) const;

    QTextDocument m_document;
    QList<Line> m_lines;
    int m_textLength = 0;
    int m_visibleLength = 0;
    double m_padding = 0;
};

}  // namespace textview

}  // namespace components
