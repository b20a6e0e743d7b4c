/*
 * Ties a strip of colour swatches and an add button to a palette object that holds the colours and
 * the selection. Every change goes to the palette first, and applySnapshot then copies its row
 * count and marked row into the strip; the painter and drag callbacks read the palette directly.
 * The add button opens the colour grid when tapped and removes a swatch dropped on it. Choosing a
 * swatch or picking a colour is reported to the delegate.
 */
#include "toolbars/pickers/IColorSelectView.h"

#include "toolbars/pickers/OvalView.h"
#include "toolbars/pickers/SwatchStrip.h"

#include "persistence/entities/PresetEntities.h"
#include "platform/ui/Popover.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QTimer>

namespace toolbars {

// The context is copied into one member and moved into another. Members are initialised in the
// order the class declares them, so m_context must stay ahead of m_palette.
IColorSelectView::IColorSelectView(std::shared_ptr<store::ManagedObjectContext> context,
                                   persistence::EntityFactories &factories, QWidget *parent)
    : QWidget(parent), m_context(context), m_palette(std::move(context), factories)
{
    setObjectName(QStringLiteral("colorSelectView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    mColorCollectionView = new SwatchStrip;
    mColorCollectionView->setObjectName(QStringLiteral("colorCollectionView"));
    mBtnAddColor = new OvalView;
    mBtnAddColor->setObjectName(QStringLiteral("addColor"));
    mBtnAddColor->mType = 1;
    mBtnAddColor->mSubType = 1;
    mBtnAddColor->mSize = 0;
    mBtnAddColor->setAcceptsColorDrops(true);
    layout->addWidget(mColorCollectionView, 1);
    layout->addWidget(mBtnAddColor);

    // The row is checked because the strip's count is only refreshed by applySnapshot, while this
    // reads the live palette.
    mColorCollectionView->setCellPainter([this](QPainter &painter, const QRectF &cell, int row, bool marked) {
        const auto &colors = m_palette.colors();
        if (row < colors.size())
            paintColourSwatch(painter, cell, colors[row]->mColor, marked, colors[row]->type);
    });
    // The dragged text is the entry's record name, which removeDroppedColor looks up again.
    // Entries whose type is not 0 give an empty text.
    mColorCollectionView->setDragText([this](int row) {
        const auto &colors = m_palette.colors();
        return row >= 0 && row < colors.size() && colors[row]->type == 0 ? colors[row]->recordName : QString();
    });
    connect(mColorCollectionView, &SwatchStrip::rowClicked, this, &IColorSelectView::chooseRow);
    connect(mColorCollectionView, &SwatchStrip::dragStarted, this, [this] { showTrash(true); });
    connect(mColorCollectionView, &SwatchStrip::dragEnded, this, [this] { showTrash(false); });
    connect(mColorCollectionView, &SwatchStrip::moveRequested, this, &IColorSelectView::moveDroppedColor);
    connect(mBtnAddColor, &OvalView::tapped, this, &IColorSelectView::handleTap);
    connect(mBtnAddColor, &OvalView::textDropped, this, &IColorSelectView::removeDroppedColor);

    m_palette.loadColors();
    mFetchBrushColorResultController = std::make_unique<ColorPaletteFeed>(
        m_palette, m_context, QStringLiteral("mFetchBrushColorResultController"), [this](bool) { applySnapshot(); });
    applySnapshot();
    // Being the timer's context object, the view can be destroyed within the 200 ms without the
    // call still arriving.
    QTimer::singleShot(200, this, &IColorSelectView::applySnapshot);
}

IColorSelectView::~IColorSelectView()
{
    // The feed's callback uses this view, so it goes first. The popover was created on the window
    // and its picker points back here as delegate, so it is closed too.
    mFetchBrushColorResultController.reset();
    if (m_popover)
        m_popover->dismiss();
}

void IColorSelectView::applySnapshot()
{
    mColorCollectionView->setCount(static_cast<int>(m_palette.colors().size()));
    const int row = m_palette.selectedColorIndex();
    const auto &colors = m_palette.colors();
    // A selected entry of type 1 is not marked; -1 clears the mark.
    mColorCollectionView->setMarkedRow(row >= 0 && row < colors.size() && colors[row]->type != 1 ? row : -1);
}

// A row the palette refuses changes nothing and notifies nobody. With `notify` false the selection
// moves without the delegate hearing of it, as it also does in selectOrAddColor.
void IColorSelectView::selectColor(int row, bool notify)
{
    if (!m_palette.selectColor(row))
        return;
    applySnapshot();
    mColorCollectionView->scrollRowToCentre(row);
    if (notify && delegate)
        delegate->didSelectColor(this, m_palette.currentColorItem());
}

void IColorSelectView::deselectAllColors()
{
    m_palette.deselectAllColors();
    applySnapshot();
}

void IColorSelectView::selectOrAddColor(const QColor &color)
{
    const int row = m_palette.selectOrAddColor(color);
    applySnapshot();
    mColorCollectionView->scrollRowToCentre(row);
}

void IColorSelectView::chooseRow(int row)
{
    selectColor(row, true);
}

void IColorSelectView::handleTap()
{
    if (m_popover)
        m_popover->dismiss();
    auto *picker = new ColorPickerViewController;
    picker->delegate = this;
    m_picker = picker;
    auto *popover = new ui::Popover(picker, window());
    popover->setSourceView(this);
    popover->setPreferredContentSize(QSize(284, 448));
    popover->setPermittedArrowDirections(ui::kAnyPopoverArrowDirection);
    // The handler captures this particular popover, not m_popover, so a late close of an earlier
    // one cannot delete its successor.
    popover->setDismissHandler([popover] { popover->deleteLater(); });
    m_popover = popover;
    popover->present();
}

void IColorSelectView::didPickColor(const QColor &color)
{
    const auto item = m_palette.addPickedColor(color);
    applySnapshot();
    // The palette may return no item; the popover is closed all the same. The row is looked up
    // after the insertion, as the scroll needs the item's final place.
    if (item) {
        const int row = static_cast<int>(m_palette.colors().indexOf(item));
        mColorCollectionView->scrollRowToCentre(row);
        if (delegate)
            delegate->didSelectColor(this, item);
    }
    if (m_popover)
        m_popover->dismiss();
}

bool IColorSelectView::removeDroppedColor(const QString &recordName)
{
    if (recordName.isEmpty() || !m_palette.removeColor(recordName))
        return false;
    applySnapshot();
    return true;
}

// Gap n lies before row n, and gap `count` after the last row. With five rows, moving row 1 to gap
// 4 gives destination 3, and row 3 to gap 1 gives 1. Gaps 1 and 2 both leave row 1 where it is,
// which counts as success without touching the palette. Only entries of type 0 can move.
bool IColorSelectView::moveDroppedColor(int sourceRow, int gap)
{
    const int count = static_cast<int>(m_palette.colors().size());
    if (sourceRow < 0 || sourceRow >= count || gap < 0 || m_palette.colors()[sourceRow]->type != 0)
        return false;
    gap = std::min(gap, count);
    // The gap is counted in the row as it was; once the dragged entry is out, the rows after it move up.
    const int destination = gap > sourceRow ? gap - 1 : gap;
    if (destination != sourceRow && !m_palette.moveColor(sourceRow, destination))
        return false;
    applySnapshot();
    return true;
}

void IColorSelectView::showTrash(bool on)
{
    // The trash look applies only while the button has the type given in the constructor.
    if (mBtnAddColor->mType != 1)
        return;
    mBtnAddColor->isTrash = on;
    mBtnAddColor->update();
}

}  // namespace toolbars
