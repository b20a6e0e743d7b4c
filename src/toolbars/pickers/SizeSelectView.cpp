/*
 * Joins a SizeSelection, which decides what is marked, to the strip that draws and reports rows.
 * Each change goes to the selection first, and showSelection then copies its index to the strip,
 * so the two agree.
 */
#include "toolbars/pickers/SizeSelectView.h"

#include <QTimer>

namespace toolbars {

SizeSelectView::SizeSelectView(QWidget *parent) : SwatchStrip(parent)
{
    setObjectName(QStringLiteral("sizeSelectView"));
    setCellPainter([](QPainter &painter, const QRectF &cell, int row, bool marked) {
        const auto &sizes = SizeSelection::brushsizes();
        if (row < sizes.size())
            paintSizeSwatch(painter, cell, sizes[row], marked);
    });
    setCount(static_cast<int>(sizes().size()));
    showSelection();
    connect(this, &SwatchStrip::rowClicked, this, &SizeSelectView::chooseRow);
    // Passing `this` as context drops the call if the view is destroyed within the 200 ms.
    QTimer::singleShot(200, this, &SizeSelectView::afterload);
}

void SizeSelectView::showSelection()
{
    setMarkedRow(m_selection.selectedIndex());
}

void SizeSelectView::selectSize(double size)
{
    if (!m_selection.selectSize(size))
        return;
    showSelection();
    scrollRowToCentre(m_selection.selectedIndex());
}

void SizeSelectView::deselectAll()
{
    m_selection.deselectAll();
    showSelection();
}

void SizeSelectView::chooseRow(int row)
{
    const auto size = m_selection.tap(row);
    if (!size)
        return;
    // No scrolling here, unlike selectSize, so the tapped dot stays under the pointer.
    showSelection();
    if (delegate)
        delegate->sizeSelectViewDidSelect(this, *size);
}

void SizeSelectView::afterload()
{
    // After deselectAll nothing is remembered, so no dot is marked again.
    if (const auto size = m_selection.rememberedSize())
        selectSize(*size);
}

}  // namespace toolbars
