/*
 * Shows the palette and the brush sizes as two strips, next to a button that opens the colour
 * picker and doubles as the trash while a colour is dragged. Palette changes flow one way: a
 * handler calls m_colors, which calls back colorsChanged, and applyColorList then copies count and
 * mark into the strip. A row the user picks is marked first and then reported through colorChosen
 * or sizeChosen; marks set from outside by selectOrAddColor and selectSizeCell are not reported.
 */
#include "inkpanels/DrawToolListsView.h"

#include "inkpanels/DrawToolEditor.h"
#include "toolbars/pickers/OvalView.h"
#include "toolbars/pickers/SwatchStrip.h"
#include "platform/ui/Popover.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace inkpanels {

DrawToolListsView::DrawToolListsView(std::shared_ptr<store::ManagedObjectContext> context,
                                     persistence::EntityFactories &factories, QWidget *parent)
    : QWidget(parent), m_colors(std::move(context), factories)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *colorRow = new QHBoxLayout;
    mColorCollectionView = new SwatchStrip;
    mColorCollectionView->setObjectName(QStringLiteral("colorList"));
    mColorCollectionView->setFixedHeight(44);
    mBtnAddColor = new OvalView;
    mBtnAddColor->setObjectName(QStringLiteral("addColor"));
    mBtnAddColor->setToolTip(QStringLiteral("Add a colour; drop a colour here to remove it"));
    colorRow->addWidget(mColorCollectionView, 1);
    colorRow->addWidget(mBtnAddColor);
    layout->addLayout(colorRow);
    mSizeCollectionView = new SwatchStrip;
    mSizeCollectionView->setObjectName(QStringLiteral("sizeList"));
    mSizeCollectionView->setFixedHeight(44);
    layout->addWidget(mSizeCollectionView);

    mBtnAddColor->mType = 1;
    mBtnAddColor->mSubType = 1;
    mBtnAddColor->mSize = 0;
    mBtnAddColor->setAcceptsColorDrops(true);
    mBtnAddColor->setFixedSize(44, 44);
    mBtnAddColor->update();
    connect(mBtnAddColor, &OvalView::tapped, this, &DrawToolListsView::showColorPicker);
    // The dropped text is taken as a record name, the same text that setDragText supplies below. A
    // name the palette cannot remove changes nothing.
    connect(mBtnAddColor, &OvalView::textDropped, this, [this](const QString &recordName) {
        m_colors.removeDroppedColor(recordName);
        // The badge stays until the drag session ends.
        setTrashLook(true);
    });

    mColorCollectionView->setCellPainter([this](QPainter &painter, const QRectF &cell, int row, bool marked) {
        const auto &colors = m_colors.colors();
        // The strip's count is updated in applyColorList, so a repaint before that may still ask
        // for a row the list has lost.
        if (row < colors.size())
            toolbars::paintColourSwatch(painter, cell, colors[row]->mColor, marked, colors[row]->type);
    });
    mColorCollectionView->setDragText([this](int row) {
        // canDrag also checks the range, so it has to come before the list access.
        return m_colors.canDrag(row) ? m_colors.colors()[row]->recordName : QString();
    });
    connect(mColorCollectionView, &SwatchStrip::rowClicked, this, &DrawToolListsView::chooseColorRow);
    connect(mColorCollectionView, &SwatchStrip::dragStarted, this, [this] { setTrashLook(true); });
    connect(mColorCollectionView, &SwatchStrip::dragEnded, this, [this] { setTrashLook(false); });
    connect(mColorCollectionView, &SwatchStrip::moveRequested, this, [this](int source, int gap) {
        setTrashLook(false);
        m_colors.moveDroppedColor(source, gap);
    });

    mSizeCollectionView->setCellPainter([](QPainter &painter, const QRectF &cell, int row, bool marked) {
        const auto &sizes = DrawToolEditor::brushsizes();
        if (row < sizes.size())
            toolbars::paintSizeSwatch(painter, cell, sizes[row], marked);
    });
    mSizeCollectionView->setCount(static_cast<int>(DrawToolEditor::brushsizes().size()));
    connect(mSizeCollectionView, &SwatchStrip::rowClicked, this, &DrawToolListsView::chooseSizeRow);

    // The callback must be in place, and both strips built, before the fetch: fetchBrushColors
    // ends by notifying, and that call fills the colour strip for the first time.
    m_colors.colorsChanged = [this](bool animated) { applyColorList(animated); };
    m_colors.fetchBrushColors();
}

DrawToolListsView::~DrawToolListsView()
{
    // m_colors outlives this body, so the callback is cut first to keep a late change from
    // reaching a view that is being torn down. The popover was created with window() rather than
    // this view, hence its separate removal.
    m_colors.colorsChanged = nullptr;
    if (m_popover)
        m_popover->deleteLater();
}

void DrawToolListsView::applyColorList(bool)
{
    // The count goes first so that the marked row refers to the new list; the row is -1 when no
    // entry is marked. The animated flag is ignored.
    mColorCollectionView->setCount(static_cast<int>(m_colors.colors().size()));
    mColorCollectionView->setMarkedRow(m_colors.markedRow());
}

void DrawToolListsView::chooseColorRow(int row)
{
    const auto color = m_colors.chooseColor(row);
    if (!color)
        return;
    mColorCollectionView->setMarkedRow(m_colors.markedRow());
    if (colorChosen)
        colorChosen(*color);
}

void DrawToolListsView::chooseSizeRow(int row)
{
    if (row < 0 || row >= DrawToolEditor::brushsizes().size())
        return;
    // The reported row is an index into brushsizes(), the same index that
    // DrawToolEditor::chooseListSize takes.
    mSizeCollectionView->setMarkedRow(row);
    mSelectedSizeIndex = row;
    if (sizeChosen)
        sizeChosen(row);
}

void DrawToolListsView::selectOrAddColor(const QColor &color)
{
    m_colors.selectOrAddColor(color);
    // Needed when the colour is already in the list, since m_colors then moves the mark without
    // notifying. After an append it repeats the update with the same result.
    applyColorList(false);
}

void DrawToolListsView::selectSizeCell(double size)
{
    // A size that is not in the list leaves the current mark alone: 7 marks row 5, 6 changes
    // nothing.
    if (const auto row = DrawToolEditor::exactSizeIndex(size))
        mSizeCollectionView->setMarkedRow(*row);
}

void DrawToolListsView::showColorPicker()
{
    // A second tap while the picker is up does not stack another one on top.
    if (m_popover && m_popover->isPresented())
        return;
    auto *picker = new ColorPickerViewController;
    picker->delegate = this;
    auto *popover = new ui::Popover(picker, window());
    // Captures the popover and not this view, so the handler still works once the view is gone.
    // Deletion is deferred because the popover may still be running its own dismissal.
    popover->setDismissHandler([popover] { popover->deleteLater(); });
    popover->setSourceView(mColorCollectionView);
    popover->setPreferredContentSize(ColorPickerViewController::kPreferredSize);
    m_picker = picker;
    m_popover = popover;
    popover->present();
}

void DrawToolListsView::didPickColor(const QColor &color)
{
    // Adds to the palette without calling colorChosen, so the brush keeps its colour. The popover
    // closes whether or not the colour could be stored.
    m_colors.addPickedColor(color);
    if (m_popover)
        m_popover->dismiss();
}

void DrawToolListsView::setTrashLook(bool on)
{
    if (mBtnAddColor->mType != 1)
        return;
    // Both looks accept drops and keep the same size, so a colour can be dropped here whichever
    // one is showing.
    mBtnAddColor->isTrash = on;
    mBtnAddColor->setAcceptsColorDrops(true);
    mBtnAddColor->setFixedSize(44, 44);
    mBtnAddColor->update();
}

}  // namespace inkpanels
