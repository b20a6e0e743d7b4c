/*
 * Shows the brush presets as a row of swatches and connects them with the popovers that create and
 * edit them. BrushStrip holds the list and the selection; this widget passes it taps and the
 * panels' results, and redraws in showStrip() when it reports a change. A tap that asks for
 * details opens the detail popover, from which the edit panel can follow. setUpBrushStrip() has to
 * be called before use, since it supplies the host that gives the editor and the window and then
 * loads the strip.
 */
#include "toolbars/strips/ToolbarBrushDataSource.h"

#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/PresetStripHost.h"
#include "toolbars/strips/StripPopover.h"

#include "ink/BrushBase.h"
#include "platform/ui/ColorAssets.h"
#include "platform/ui/Popover.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace toolbars {

// Draws a faint wash over the whole cell and a solid bar 3 high along its bottom, set in by 4 on
// each side: a cell 30 wide gets a bar of 22. The painter's state is restored for whatever is
// drawn next.
void paintPresetMarker(QPainter &painter, const QRectF &cell)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = ui::namedColor(QStringLiteral("color_stroke_selected"));
    QColor wash = tint;
    wash.setAlphaF(0.16f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(cell, 6, 6);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(cell.left() + 4, cell.bottom() - 3, cell.width() - 8, 3), 1.5, 1.5);
    painter.restore();
}

// m_strip is built from m_services.context, not from the parameter, which has been moved from by
// then.
ToolbarBrushDataSource::ToolbarBrushDataSource(inkpanels::DrawToolPanelServices services,
                                               foundation::UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_strip(m_services.context, defaults)
{
    setObjectName(QStringLiteral("brushStrip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mBrushCollectionView = new SwatchStrip;
    mBrushCollectionView->setObjectName(QStringLiteral("brushCollectionView"));
    mBrushCollectionView->setCellGeometry(30, 15);
    layout->addWidget(mBrushCollectionView);
    m_anchor = new QWidget(mBrushCollectionView);
    // The anchor lies over a cell, so clicks must pass through it to the strip.
    m_anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_anchor->hide();
    mBrushCollectionView->setCellPainter([this](QPainter &painter, const QRectF &cell, int row, bool marked) {
        const auto &brushes = m_strip.brushes();
        if (row >= brushes.size())
            return;
        if (marked)
            paintPresetMarker(painter, cell);
        // A round picture as wide as the cell, in its middle, drawn at twice the screen's density at least.
        const QRectF inner = cell.adjusted(0, 2, 0, -4);
        // The inset leaves the marker's bar free. In a cell 30 by 40 the inner area is 30 by 34,
        // so the square has side 30 and reaches from 4 to 34, above the bar that starts at 37.
        const double side = std::min(inner.width(), inner.height());
        const QRectF square(inner.center().x() - side / 2, inner.center().y() - side / 2, side, side);
        const QImage icon = brushes[row]->previewIcon(square.size(), std::max(2.0, devicePixelRatioF()));
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(square, icon);
        painter.restore();
    });
    connect(mBrushCollectionView, &SwatchStrip::rowClicked, this, &ToolbarBrushDataSource::chooseRow);
    m_strip.changed = [this] { showStrip(); };
    m_strip.eraserIndicator = [this](bool on) {
        // The indicator is handed over in setUpBrushStrip() and may be missing.
        if (viewEraseSelected)
            viewEraseSelected->setVisible(on);
    };
}

ToolbarBrushDataSource::~ToolbarBrushDataSource()
{
    // Cleared first, so that a change arriving during teardown does not redraw the strip. The
    // popover is shown on the host's window and its panel keeps this widget as delegate, so it is
    // dismissed here as well.
    m_strip.changed = nullptr;
    if (m_popover)
        m_popover->dismiss();
}

void ToolbarBrushDataSource::setUpBrushStrip(ToolbarDataSourceDelegate *host, QWidget *eraserIndicator)
{
    m_host = host;
    viewEraseSelected = eraserIndicator;
    // Both handlers look the editor up at the time of the call, so a host without an editor simply
    // gets nothing. They are set before setUp() so that they are in place while the strip loads.
    m_strip.finishEditing = [this] {
        if (auto *editor = m_host ? m_host->stripEditor() : nullptr)
            editor->finishEditing();
    };
    m_strip.applyBrushToSelection = [this](const std::shared_ptr<ink::BrushBase> &brush) {
        if (auto *editor = m_host ? m_host->stripEditor() : nullptr)
            editor->applyBrushToSelection(brush);
    };
    m_strip.setUp();
}

void ToolbarBrushDataSource::showStrip()
{
    mBrushCollectionView->setCount(static_cast<int>(m_strip.brushes().size()));
    // sizeHint() depends on the width of the cells, so the layout is told after the count has
    // changed.
    updateGeometry();
    mBrushCollectionView->setMarkedRow(m_strip.selectedIndex());
    mBrushCollectionView->update();
}

void ToolbarBrushDataSource::chooseRow(int row)
{
    switch (m_strip.tap(row)) {
    case BrushStrip::Tap::SelectedAgain:
    case BrushStrip::Tap::SelectedFirstTime:
        // Drawn now: without a compositor the popover keeps a picture of what lies below it.
        mBrushCollectionView->repaint();
        presentBrushDetailPopover(row);
        break;
    case BrushStrip::Tap::Selected:
    case BrushStrip::Tap::Ignored:
        break;
    }
}

QWidget *ToolbarBrushDataSource::cellAnchor(int row)
{
    // A row outside the strip falls back to the whole strip, because presentStripPopover() opens
    // nothing without an anchor.
    if (row < 0 || row >= mBrushCollectionView->count())
        return mBrushCollectionView;
    // The scroll comes before the rectangle is read, since scrolling can move the cell the popover
    // has to point at.
    mBrushCollectionView->scrollRowToCentre(row);
    m_anchor->setGeometry(mBrushCollectionView->stripLayout().cellRect(row).toRect());
    return m_anchor;
}

QSize ToolbarBrushDataSource::brushDetailSize(const ink::BrushBase &brush, bool notesFlavour)
{
    if (brush.name == values::BrushName::HighlighterText)
        return {363, 60};
    return {363, notesFlavour ? 165 : 120};
}

void ToolbarBrushDataSource::presentNewPenPopover(QWidget *sender)
{
    if (m_popover)
        m_popover->dismiss();
    auto *panel = new inkpanels::INewPenView1Controller(m_services);
    panel->delegate = this;
    // presentStripPopover() deletes the panel when it cannot open, so from here on the panel is
    // reached through m_newPen, which is tested before use, and not through the local pointer.
    m_newPen = panel;
    m_popover = presentStripPopover(m_host, panel, sender ? sender : this, QSize(470, 670));
    // The handler keeps its own guarded pointer instead of reading m_popover, which may refer to a
    // later popover by the time the panel asks to close.
    QPointer<ui::Popover> guard = m_popover;
    if (m_newPen)
        m_newPen->dismissPopover = [guard] {
            if (guard)
                guard->dismiss();
        };
}

void ToolbarBrushDataSource::presentEditPenPopover(int row)
{
    const auto &brushes = m_strip.brushes();
    // The row is checked again because this can run from a timer, after the list has become
    // shorter.
    if (row < 0 || row >= brushes.size())
        return;
    if (m_popover)
        m_popover->dismiss();
    auto *panel = new inkpanels::INewPenView1Controller(m_services);
    panel->delegate = this;
    panel->beginEditing(brushes[row], row);
    m_newPen = panel;
    m_popover = presentStripPopover(m_host, panel, cellAnchor(row), QSize(470, 670));
    QPointer<ui::Popover> guard = m_popover;
    if (m_newPen)
        m_newPen->dismissPopover = [guard] {
            if (guard)
                guard->dismiss();
        };
}

void ToolbarBrushDataSource::presentBrushDetailPopover(int row)
{
    // The brush shown is the selected one; the row just places the popover. Without factories
    // nothing opens, as the detail panel takes them by reference.
    const auto brush = m_strip.selectedBrush();
    if (!brush || !m_services.factories)
        return;
    if (m_popover)
        m_popover->dismiss();
    auto *detail = new inkpanels::BrushDetailViewController(brush, m_services.context, *m_services.factories,
                                                             m_services.notesFlavour);
    detail->delegate = this;
    // The strip's preset follows each colour and width at once; the popover stays for the next try.
    detail->keepOpenAfterPick = true;
    m_detail = detail;
    m_popover = presentStripPopover(m_host, detail, cellAnchor(row), brushDetailSize(*brush, m_services.notesFlavour));
    QPointer<ui::Popover> guard = m_popover;
    if (m_detail)
        m_detail->dismissPopover = [guard] {
            if (guard)
                guard->dismiss();
        };
}

void ToolbarBrushDataSource::didCreateBrush(const std::shared_ptr<ink::BrushBase> &brush)
{
    m_strip.createBrushPreset(brush);
}

void ToolbarBrushDataSource::didEditBrush(int, const std::shared_ptr<ink::BrushBase> &brush)
{
    // The row the panel was opened for is not used, so it does not matter if the list has shifted
    // meanwhile.
    m_strip.updateBrushPreset(brush);
}

void ToolbarBrushDataSource::brushDetailEditDetails()
{
    // The detail popover closes first; the panel then opens at the same cell.
    const int row = m_strip.selectedIndex();
    // The row is read now and kept, so a selection change before the timer fires does not alter
    // it. Passing this as context drops the call if the widget is gone by then; with nothing
    // selected the row fails the range check.
    QTimer::singleShot(0, this, [this, row] { presentEditPenPopover(row); });
}

void ToolbarBrushDataSource::brushDetailDelete()
{
    m_strip.deleteSelectedBrush();
}

void ToolbarBrushDataSource::brushDetailDuplicate()
{
    (void)m_strip.duplicateSelectedBrush();
}

void ToolbarBrushDataSource::brushDetailColorChanged(const QColor &color)
{
    // Colour and size go to the strip's current selection, not to the brush the popover was opened
    // with.
    m_strip.setSelectedBrushColor(color);
}

void ToolbarBrushDataSource::brushDetailSizeChanged(double size)
{
    m_strip.setSelectedBrushSize(size);
}

QSize ToolbarBrushDataSource::sizeHint() const
{
    // Rounded up so that a fractional width does not cut the last cell: 100.2 gives 101.
    return {int(std::ceil(mBrushCollectionView->stripLayout().contentWidth())), 40};
}

}  // namespace toolbars
