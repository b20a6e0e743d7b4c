/*
 * Fills two swatch strips, one with the palette's colours and one with brush sizes, and reports
 * the user's choice to a delegate. Each hands the base strip a cell painter and a row count, and
 * turns rowClicked into chooseRow(). Choosing by code, through selectOrAddColor() or selectSize(),
 * moves the mark without telling the delegate.
 */
#include "inkpanels/SelectViews.h"

#include "toolbars/ColorItem.h"
#include "toolbars/ColorPalette.h"

#include <QPainter>

namespace inkpanels {

IColorSelectView::IColorSelectView(std::shared_ptr<store::ManagedObjectContext> context,
                                   persistence::EntityFactories &factories, QWidget *parent)
    : SwatchStrip(parent), m_palette(std::make_unique<toolbars::ColorPalette>(std::move(context), factories))
{
    setObjectName(QStringLiteral("colorSelectView"));
    m_palette->loadColors();
    m_palette->deselectAllColors();
    setCellPainter([this](QPainter &painter, const QRectF &cell, int row, bool marked) {
        const auto &colors = m_palette->colors();
        if (row < colors.size())
            paintColourSwatch(painter, cell, colors[row]->mColor, marked);
    });
    connect(this, &SwatchStrip::rowClicked, this, &IColorSelectView::chooseRow);
    showPalette();
}

// Defined here because the header only forward-declares ColorPalette, and unique_ptr needs the
// complete type to delete it.
IColorSelectView::~IColorSelectView() = default;

void IColorSelectView::showPalette()
{
    // The count goes first: setCount() drops a mark beyond the new end, while setMarkedRow()
    // checks nothing.
    setCount(static_cast<int>(m_palette->colors().size()));
    setMarkedRow(m_palette->selectedColorIndex());
}

void IColorSelectView::selectOrAddColor(const QColor &color)
{
    m_palette->selectOrAddColor(color);
    showPalette();
}

void IColorSelectView::chooseRow(int row)
{
    // A refused row changes neither the mark nor the delegate's view of the selection.
    if (!m_palette->selectColor(row))
        return;
    showPalette();
    if (delegate)
        delegate->colorSelectViewDidSelect(this, m_palette->currentColorItem());
}

SizeSelectView::SizeSelectView(QList<double> sizes, QWidget *parent) : SwatchStrip(parent), m_sizes(std::move(sizes))
{
    setObjectName(QStringLiteral("sizeSelectView"));
    setCellPainter([this](QPainter &painter, const QRectF &cell, int row, bool marked) {
        if (row < m_sizes.size())
            paintSizeSwatch(painter, cell, m_sizes[row], marked);
    });
    setCount(static_cast<int>(m_sizes.size()));
    connect(this, &SwatchStrip::rowClicked, this, &SizeSelectView::chooseRow);
}

void SizeSelectView::selectSize(double size)
{
    // The match is exact: with sizes 1, 2.5 and 4, asking for 2.5 marks row 1, while 2.4 finds
    // nothing.
    const qsizetype row = m_sizes.indexOf(size);
    if (row >= 0)
        setMarkedRow(static_cast<int>(row));
}

void SizeSelectView::chooseRow(int row)
{
    if (row < 0 || row >= m_sizes.size())
        return;
    setMarkedRow(row);
    if (delegate)
        delegate->sizeSelectViewDidSelect(this, m_sizes[row]);
}

}  // namespace inkpanels
