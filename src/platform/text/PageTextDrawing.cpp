#include "platform/text/PageTextDrawing.h"

#include "platform/text/PointPaintDevice.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace text {

namespace {

// A line too long to wrap: text without Qt::TextWordWrap stays on one line per "\n".
constexpr double kUnwrappedLineWidth = 1e6;

QTextOption pageTextOption(bool wrap)
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    // Lines start at the left whatever their direction (a right-to-left line would otherwise hug the far
    // end of an unwrapped line's width); drawPageText places them.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    return option;
}

// Lays `text` out for the page-unit device, lines stacked from y = 0; gives the height of the lines.
double layOutPageText(QTextLayout &layout, double width, bool wrap)
{
    layout.setTextOption(pageTextOption(wrap));
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? std::max(0.0, width) : kUnwrappedLineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

}  // namespace

double pageTextAdvance(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font, &pointPaintDevice());
    layOutPageText(layout, 0, false);
    return layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
}

void drawPageText(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return;
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font, &pointPaintDevice());
    const double height = layOutPageText(layout, rect.width(), flags & Qt::TextWordWrap);
    double top = rect.top();
    if (flags & Qt::AlignBottom)
        top = rect.bottom() - height;
    else if (flags & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const double room = rect.width() - line.naturalTextWidth();
        double x = 0;
        if (flags & Qt::AlignRight)
            x = room;
        else if (flags & Qt::AlignHCenter)
            x = room / 2;
        line.setPosition(QPointF(x, line.position().y()));
    }
    layout.draw(&painter, QPointF(rect.left(), top));
}

}  // namespace text
