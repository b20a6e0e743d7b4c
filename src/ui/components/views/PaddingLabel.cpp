/*
 * Lays out and draws label text inside edge insets. The free functions do the geometry: bounds are
 * shrunk by the insets, the text is measured there, and the result is grown back to give the size
 * hints. Drawing applies the same insets to the widget's rectangle and picks text and colour
 * afresh at each paint. Setters that affect the size call updateGeometry(), so that a parent
 * layout asks for the hints again.
 */
#include "ui/components/views/PaddingLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace components {

namespace {

constexpr double kUnlimited = 1e7;

int textFlags(int numberOfLines)
{
    // Every count except 1 wraps, 0 included. With TextSingleLine, Qt treats line breaks as
    // spaces.
    return numberOfLines == 1 ? Qt::TextSingleLine : Qt::TextWordWrap;
}

}  // namespace

QRectF labelTextRect(const QString &text, const QFont &font, const QRectF &bounds, int numberOfLines)
{
    // Insets larger than the bounds arrive here as a negative width or height. The zero size
    // returned is then grown by paddedTextRect() to the insets alone.
    if (text.isEmpty() || bounds.width() <= 0 || bounds.height() <= 0)
        return QRectF(bounds.topLeft(), QSizeF(0, 0));
    const QFontMetricsF metrics(font);
    const QRectF measured =
        metrics.boundingRect(QRectF(0, 0, bounds.width(), kUnlimited), textFlags(numberOfLines), text);
    double height = measured.height();
    // Caps the wrapped height: 3 lines at a line spacing of 16 allow at most 48. A count of 0
    // skips the cap.
    if (numberOfLines > 0)
        height = std::min(height, numberOfLines * metrics.lineSpacing());
    // Rounded up before the cap, so 40.2 becomes 41, yet bounds 40.5 wide still give 40.5.
    const double width = std::min(std::ceil(measured.width()), bounds.width());
    height = std::min(std::ceil(height), bounds.height());
    return QRectF(bounds.topLeft(), QSizeF(width, height));
}

QRectF insetRect(const QRectF &rect, const QMarginsF &insets)
{
    return QRectF(rect.x() + insets.left(), rect.y() + insets.top(),
                  rect.width() - insets.left() - insets.right(),
                  rect.height() - insets.top() - insets.bottom());
}

QRectF outsetRect(const QRectF &rect, const QMarginsF &insets)
{
    return QRectF(rect.x() - insets.left(), rect.y() - insets.top(),
                  rect.width() + insets.left() + insets.right(),
                  rect.height() + insets.top() + insets.bottom());
}

QRectF paddedTextRect(const QString &text, const QFont &font, const QRectF &bounds, int numberOfLines,
                      const QMarginsF &insets)
{
    return outsetRect(labelTextRect(text, font, insetRect(bounds, insets), numberOfLines), insets);
}

QRectF paddedDrawingRect(const QRectF &rect, int numberOfLines, double fittedHeight, const QMarginsF &insets)
{
    // In a rectangle 100 high, with a fitted height of 36 and insets of 8 above and below, the
    // area is 20 high for unlimited lines and 84 high otherwise.
    const double height = numberOfLines == 0 ? fittedHeight : rect.height();
    return insetRect(QRectF(rect.x(), rect.y(), rect.width(), height), insets);
}

// ---------------------------------------------------------------------------------------------------

PaddingLabel::PaddingLabel(QWidget *parent) : QLabel(parent)
{
}

PaddingLabelDelegate *PaddingLabel::delegate() const
{
    return m_delegate.get();
}

void PaddingLabel::setDelegate(PaddingLabelDelegate *delegate)
{
    m_delegate = delegate;
    update();
}

void PaddingLabel::setTextEdgeInsets(const QMarginsF &insets)
{
    m_insets = insets;
    insetsChanged();
}

void PaddingLabel::setPaddingTop(qreal value)
{
    m_insets.setTop(value);
    insetsChanged();
}

void PaddingLabel::setPaddingLeft(qreal value)
{
    m_insets.setLeft(value);
    insetsChanged();
}

void PaddingLabel::setPaddingBottom(qreal value)
{
    m_insets.setBottom(value);
    insetsChanged();
}

void PaddingLabel::setPaddingRight(qreal value)
{
    m_insets.setRight(value);
    insetsChanged();
}

void PaddingLabel::insetsChanged()
{
    // The insets are part of sizeHint(), so a repaint alone would leave the label at its old size
    // in a layout.
    updateGeometry();
    update();
}

void PaddingLabel::setNumberOfLines(int lines)
{
    // Negative counts become 0, which means unlimited.
    m_numberOfLines = std::max(0, lines);
    setWordWrap(m_numberOfLines != 1);
    updateGeometry();
    update();
}

QColor PaddingLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void PaddingLabel::setTextColor(const QColor &color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

QRectF PaddingLabel::textRectForBounds(const QRectF &bounds, int numberOfLines) const
{
    return paddedTextRect(text(), font(), bounds, numberOfLines, m_insets);
}

QSizeF PaddingLabel::sizeThatFits(const QSizeF &size) const
{
    // A zero or negative dimension means no limit in that direction.
    const double width = size.width() > 0 ? size.width() : kUnlimited;
    const double height = size.height() > 0 ? size.height() : kUnlimited;
    // The text is measured at unlimited height; the height limit only cuts the result.
    return textRectForBounds(QRectF(0, 0, width, kUnlimited), m_numberOfLines)
        .size()
        .boundedTo(QSizeF(width, height));
}

QSize PaddingLabel::sizeHint() const
{
    // Without a width limit only line breaks in the text start new lines, so a wrapping label asks
    // for the width of its longest line.
    return textRectForBounds(QRectF(0, 0, kUnlimited, kUnlimited), m_numberOfLines).size().toSize();
}

QSize PaddingLabel::minimumSizeHint() const
{
    return sizeHint();
}

void PaddingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawTextInRect(painter, QRectF(rect()));
}

void PaddingLabel::drawTextInRect(QPainter &painter, const QRectF &rect)
{
    const double fitted = m_numberOfLines == 0 ? sizeThatFits(rect.size()).height() : rect.height();
    const QRectF area = paddedDrawingRect(rect, m_numberOfLines, fitted, m_insets);
    PaddingLabelDelegate *d = delegate();
    const bool placeholder = d && d->shouldShowPlaceholder();
    const QString shown = placeholder ? placeHolder : text();
    const QColor color = placeholder ? palette().color(QPalette::PlaceholderText) : textColor();
    // Recorded before the early return, so the two getters also reflect a paint that found no room
    // to draw.
    m_drawnText = shown;
    m_drawnColor = color;
    if (shown.isEmpty() || area.width() <= 0 || area.height() <= 0)
        return;
    painter.setFont(font());
    painter.setPen(color);
    // Like a plain label: centred vertically in the area it is given, aligned horizontally as asked.
    const int flags =
        (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | textFlags(m_numberOfLines);
    if (m_numberOfLines == 1) {
        const QString elided = QFontMetricsF(font()).elidedText(shown, Qt::ElideRight, area.width());
        painter.drawText(area, flags, elided);
    } else {
        // Wrapped text is not elided; the clip cuts what spills out of the area. Saving and
        // restoring keeps that clip from staying on the caller's painter.
        painter.save();
        painter.setClipRect(area);
        painter.drawText(area, flags, shown);
        painter.restore();
    }
}

}  // namespace components
