#pragma once

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace testsupport {

// Text of the font's pixel size on a screen of that resolution, drawn on a 72-dpi picture as a PDF
// page's text is: afterwards QFontInfo reports that size in points for the font.
inline void drawAtItsPixelSizeOnAPdfPage(const QFont &font, int screenDpi)
{
    QImage page(200, 50, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = int(std::lround(72 / 0.0254));
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont drawn = font;
    drawn.setPointSizeF(std::round(font.pointSizeF() * screenDpi / 72));  // at 72 dpi a point is a pixel
    painter.setFont(drawn);
    painter.drawText(QPointF(4, 30), QStringLiteral("Select Paragraph"));
}

// While it lives, the application's font has a point size no font engine of the process has yet, and text
// of its pixel size has been drawn on a 72-dpi picture, as a PDF page's text is. From then on QFontInfo
// reports that size in points for the font, and the style draws a menu's titles larger than the menu
// measured them: menus made meanwhile show whether they were fitted to their items.
class LargerDrawnMenus {
public:
    explicit LargerDrawnMenus(double pointSize) : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSizeF(pointSize);
        QApplication::setFont(font);
        drawAtItsPixelSizeOnAPdfPage(font, QMenu().logicalDpiY());
    }
    ~LargerDrawnMenus() { QApplication::setFont(m_saved); }
    LargerDrawnMenus(const LargerDrawnMenus &) = delete;
    LargerDrawnMenus &operator=(const LargerDrawnMenus &) = delete;

    // Whether the style now draws larger than menus measure (the condition the tests need).
    static bool drawsLarger(const QMenu &menu) { return QFontInfo(menu.font()).pointSizeF() > menu.font().pointSizeF(); }

private:
    QFont m_saved;
};

// How wide the drawn text of an item's row is in a picture of the menu, in pixels: from its first to its
// last column that differs clearly from the row's background.
inline int inkWidthOfRow(const QMenu &menu, const QImage &shot, QAction *action)
{
    // Inside the menu's frame; the row starts with the empty check column.
    const QRect row = menu.actionGeometry(action).adjusted(3, 1, -3, -1).intersected(shot.rect());
    const QColor background = shot.pixelColor(row.left(), row.center().y());
    int first = -1;
    int last = -1;
    for (int x = row.left(); x <= row.right(); ++x) {
        for (int y = row.top(); y <= row.bottom(); ++y) {
            if (std::abs(shot.pixelColor(x, y).lightness() - background.lightness()) > 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The titles of a shown menu that are drawn cut: the inked width of each title's row against the title's
// width in the size the style draws it.
inline QStringList cutMenuTitles(QMenu &menu)
{
    const QImage shot = menu.grab().toImage();
    QFont drawn = menu.font();
    drawn.setPointSizeF(QFontInfo(menu.font()).pointSizeF());
    QStringList cut;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
            continue;
        QString title = action->text();
        title.remove(QLatin1Char('&'));
        if (inkWidthOfRow(menu, shot, action) < QFontMetricsF(drawn).horizontalAdvance(title) - 4)
            cut << title;
    }
    return cut;
}

}  // namespace testsupport
