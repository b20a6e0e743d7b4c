/*
 * Paints the rows and colour cells of the font editor. A row holds a family name, a real font name
 * and the face part derived from it; both row classes take their font from rowFont and differ in
 * which text they draw and at which edge. A colour cell switches between painting a disc itself
 * and showing a child view with a hue ring, depending on whether it has a colour.
 */
#include "toolbars/pickers/FontPickerViews.h"

#include "platform/ui/ColorAssets.h"

#include <QConicalGradient>
#include <QPainter>

namespace toolbars {

namespace {

// The more-colours view: a ring of hues around a chevron, the size of a colour disc.
class MoreColorsView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(width() / 2.0 - 11, height() / 2.0 - 11, 22, 22);
        QConicalGradient hues(disc.center(), 0);
        // The last stop returns to hue 0, the same as the first, so the ring joins up.
        for (int i = 0; i <= 6; ++i)
            hues.setColorAt(i / 6.0, QColor::fromHsvF(i == 6 ? 0 : i / 6.0, 0.9, 0.95));
        painter.setPen(QPen(QBrush(hues), 3));
        painter.drawEllipse(disc);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
        const QPointF c = disc.center();
        painter.drawPolyline(QPolygonF{c + QPointF(-2, -4), c + QPointF(2, 0), c + QPointF(-2, 4)});
    }
};

}  // namespace

QString fontTypeOf(const QString &realFontName)
{
    const qsizetype hyphen = realFontName.indexOf(QLatin1Char('-'));
    // Only the first hyphen splits, so "Name-Bold-Italic" gives "Bold-Italic".
    return hyphen < 0 ? realFontName : realFontName.mid(hyphen + 1);
}

FontPickerCellView::FontPickerCellView(QWidget *parent) : QWidget(parent) {}

// A font resolved earlier stays in force in rowFont, so a row given another face needs
// setResolvedFont as well.
void FontPickerCellView::setFont(const QString &familyName, const QString &realFontName)
{
    mRealFontName = realFontName;
    mFontName = familyName;
    mFontType = fontTypeOf(realFontName);
    update();
}

void FontPickerCellView::setResolvedFont(const QFont &font)
{
    m_resolvedFont = font;
    update();
}

QFont FontPickerCellView::rowFont() const
{
    if (m_resolvedFont) {
        QFont font = *m_resolvedFont;
        font.setPixelSize(static_cast<int>(mFontSize));
        return font;
    }
    // Guesswork from names: without a family name, "Helvetica-BoldOblique" gives family
    // "Helvetica", bold and italic. The match is by substring, so "Semibold" also counts as bold,
    // and a name without a hyphen is searched whole.
    QFont font(mFontName.isEmpty() ? mRealFontName.section(QLatin1Char('-'), 0, 0) : mFontName);
    const QString face = fontTypeOf(mRealFontName).toLower();
    if (face.contains(QLatin1String("bold")))
        font.setBold(true);
    if (face.contains(QLatin1String("italic")) || face.contains(QLatin1String("oblique")))
        font.setItalic(true);
    font.setPixelSize(static_cast<int>(mFontSize));
    return font;
}

void FontPickerCellView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(rowFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, mFontName);
}

void FontPickerRightView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(rowFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignRight | Qt::AlignVCenter, mFontType);
}

FontEditColorCell::FontEditColorCell(QWidget *parent) : QWidget(parent)
{
    moreColorsView = new MoreColorsView(this);
    moreColorsView->setObjectName(QStringLiteral("moreColors"));
    moreColorsView->hide();
}

QRectF FontEditColorCell::discRect() const
{
    return {width() / 2.0 - 12, height() / 2.0 - 12, 24, 24};
}

// Change the cell through here rather than by its public fields: this call also keeps the child
// view's visibility in step and asks for the repaint.
void FontEditColorCell::setColor(const std::optional<QColor> &newColor, bool isSelected)
{
    color = newColor;
    selected = isSelected;
    moreColorsView->setVisible(!color.has_value());
    update();
}

void FontEditColorCell::resizeEvent(QResizeEvent *event)
{
    // The child covers the whole cell and is in no layout, so it has to be resized by hand.
    moreColorsView->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void FontEditColorCell::paintEvent(QPaintEvent *)
{
    if (!color)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(*color);
    painter.drawEllipse(discRect());
    if (selected) {
        painter.setPen(QPen(ui::namedColor(QStringLiteral("color_stroke_selected")), 2));
        // Without this the ring's ellipse would fill the disc a second time, which would darken a
        // translucent colour.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(discRect());
    }
}

}  // namespace toolbars
