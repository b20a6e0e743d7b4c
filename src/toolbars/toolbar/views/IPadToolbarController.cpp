/*
 * Turns the toolbar model's two rows into Qt widgets and sends presses back to the model. A button
 * is made once per item and kept in m_buttons; later row changes show, hide and rearrange it. For
 * the top row, topBarChanged makes the buttons and their icons first so that they can be measured,
 * then fitTopRowToWidth places what fits and leaves the rest to the overflow menu. The second row
 * is refilled by secondRowChanged, which also settles the toolbar's height. Both end in
 * refreshLooks, which copies the model's state onto the buttons, while m_placed records which
 * items stand in a row.
 */
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include "platform/ui/ColorAssets.h"
#include "platform/ui/MenuFitting.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/Popover.h"
#include "toolbars/pickers/ColorPickerViewController.h"
#include "toolbars/toolbar/MenuPlacement.h"
#include "toolbars/toolbar/PictureSources.h"
#include "toolbars/toolbar/ToolbarDelegate.h"
#include "toolbars/toolbar/TopRowFit.h"
#include "toolbars/toolbar/views/ElidingLabel.h"
#include "toolbars/toolbar/views/IUndoButton.h"
#include "toolbars/toolbar/views/ItemLooks.h"
#include "toolbars/toolbar/views/PhotoStrip.h"
#include "ui/camera/PictureCapture.h"
#include "ui/components/picker/TiqPicker.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace toolbars {

namespace {

// The rows share the model's heights: the top row is the bar without a second row, the second row the rest.
constexpr int kRowMargin = 4;
constexpr int kRowSpacing = 2;
// The outer margins, both rows and the spacing between them add up to the two-row height: the top
// row gives up both margins, the second row gives up the spacing. Changing one of these constants
// shifts the others, but not the total.
constexpr int kTopRowHeight = int(kToolbarHeightWithoutSecondRow) - 2 * kRowMargin;
constexpr int kSecondRowHeight = int(kToolbarHeightWithSecondRow - kToolbarHeightWithoutSecondRow) - kRowSpacing;

constexpr int kIconSize = 24;
// The symbol and colours a button's icon was made with, kept on the button.
constexpr char kIconLookProperty[] = "symbolIconLook";

// The colour grid's answer: hands the picked colour on. Owned by the grid.
class ShapeColorAnswer final : public QObject, public ColorPickerViewControllerDelegate {
public:
    ShapeColorAnswer(QObject *owner, std::function<void(const QColor &)> picked)
        : QObject(owner), m_picked(std::move(picked))
    {
    }
    void didPickColor(const QColor &color) override { m_picked(color); }

private:
    std::function<void(const QColor &)> m_picked;
};

QColor tintColor()
{
    return ui::namedColor(QStringLiteral("color_ipadtintcolor"));
}

QColor selectedColor()
{
    return ui::namedColor(QStringLiteral("color_stroke_selected"));
}

// The swatch of a shape colour item: a rounded outline (border) or a filled square (fill); a fully
// transparent colour is crossed out in red.
QIcon shapeColorIcon(const QColor &color, bool fill)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is stroked 4 wide, 2 to each side of the path, so an inset of 2 keeps it within
    // the 24-point picture.
    const QRectF box(2, 2, kIconSize - 4, kIconSize - 4);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    if (fill) {
        painter.fillPath(path, color);
        painter.strokePath(path, QPen(QColor(107, 107, 107), 1.5));
    } else {
        // A fully transparent border colour would leave no outline to cross out, so gray stands in
        // for it.
        painter.strokePath(path, QPen(color.alpha() == 0 ? QColor(Qt::gray) : color, 4));
    }
    if (color.alpha() == 0) {
        painter.setPen(QPen(Qt::red, 1.5));
        painter.drawLine(QPointF(3, 3), QPointF(kIconSize - 3, kIconSize - 3));
    }
    return QIcon(pixmap);
}

// Splits m_placed between the rows: a refit of the top row removes the items named here, and
// secondRowChanged removes all others. A new top-row item has to be added here, or a change of the
// second row would drop it from m_placed while it is still on screen.
bool isTopRowItem(ToolbarItem item)
{
    switch (item) {
    case ToolbarItem::Back:
    case ToolbarItem::Undo:
    case ToolbarItem::Redo:
    case ToolbarItem::EditText:
    case ToolbarItem::ToolText:
    case ToolbarItem::ToolBrush:
    case ToolbarItem::ToolSelect:
    case ToolbarItem::ToolImage:
    case ToolbarItem::ToolShapes:
    case ToolbarItem::ToolStamp:
    case ToolbarItem::ToolFormBuilder:
    case ToolbarItem::FormBuildMode:
    case ToolbarItem::FormBuildDone:
    case ToolbarItem::Share:
    case ToolbarItem::Search:
    case ToolbarItem::Thumbnail:
    case ToolbarItem::Divider3:
    case ToolbarItem::Overflow:
        return true;
    default:
        return false;
    }
}

}  // namespace

IPadToolbarController::IPadToolbarController(TabletToolbarModel::Options options, QWidget *parent)
    : QWidget(parent), m_model(std::move(options))
{
    setObjectName(QStringLiteral("editingToolbar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kRowMargin, 0, kRowMargin);
    // The width classes decide what fits: the toolbar never holds its window wider than it is.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setSpacing(kRowSpacing);
    // Each row has its share of the toolbar's height, so a second row never leaves a band of empty bar.
    m_topRow = new QWidget(this);
    m_topRow->setFixedHeight(kTopRowHeight);
    auto *topColumns = new QHBoxLayout(m_topRow);
    topColumns->setContentsMargins(0, 0, 0, 0);
    topColumns->setSpacing(0);
    m_topLayout = new QHBoxLayout;
    m_topLayout->setContentsMargins(0, 0, 0, 0);
    m_topLayout->setSpacing(0);
    m_topExtras = new QHBoxLayout;
    // The pane's framed buttons at the row's end keep clear of the last item and of the window's edge.
    m_topExtras->setContentsMargins(6, 0, 12, 0);
    m_topExtras->setSpacing(6);
    // The items take the width that the extras leave. fitTopRowToWidth sets the same extras width
    // aside as trailing room, so the measured row and the laid-out row agree.
    topColumns->addLayout(m_topLayout, 1);
    topColumns->addLayout(m_topExtras);
    m_secondRow = new QWidget(this);
    m_secondRow->setObjectName(QStringLiteral("toolbarSecondRow"));
    m_secondRow->setFixedHeight(kSecondRowHeight);
    m_secondLayout = new QHBoxLayout(m_secondRow);
    m_secondLayout->setContentsMargins(0, 0, 0, 0);
    m_secondLayout->setSpacing(0);
    column->addWidget(m_topRow);
    column->addWidget(m_secondRow);
    // Takes up any height beyond the rows, which keeps them at the top.
    column->addStretch(1);

    m_title = new ElidingLabel(this);
    m_title->setObjectName(QStringLiteral("noteTitle"));
    m_title->setContentsMargins(8, 0, 8, 0);  // a cut-short title keeps clear of the items beside it
    QFont font = m_title->font();
    font.setBold(true);
    m_title->setFont(font);
    m_title->hide();
    m_photos = new PhotoStrip(this);
    m_photos->setFixedHeight(52);
    m_photos->hide();
    connect(m_photos, &PhotoStrip::pictureChosen, this, [this](const QString &path) { insertPictureFile(path); });
    m_replaySlider = new QSlider(Qt::Horizontal, this);
    m_replaySlider->setObjectName(QStringLiteral("replaySlider"));
    m_replaySlider->hide();
    // Tenths of a second, so that a drag can stop between whole seconds.
    connect(m_replaySlider, &QSlider::sliderMoved, this, [this](int value) {
        // Its right end is the very end, not the last whole tenth before it.
        m_model.replaySliderMoved(value >= m_replaySlider->maximum() ? m_model.replayLength() : value / 10.0);
    });
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { m_model.clipboardChanged(); });

    // The view is set once the widgets exist, because the model's calls into it use the title, the
    // slider and both layouts. The top row is filled first: secondRowChanged works out the
    // toolbar's height from whether the top row is visible.
    m_model.setView(this);
    topBarChanged();
    secondRowChanged();
}

IPadToolbarController::~IPadToolbarController()
{
    // The model is a member and is destroyed after this body has run, so it is cut off from the
    // view before the toolbar comes apart.
    m_model.setView(nullptr);
}

void IPadToolbarController::setDelegate(ToolbarDelegate *delegate)
{
    m_model.setDelegate(delegate);
    // Without this, undo and redo would keep the state of the previous delegate until the next
    // change of the history.
    m_model.historyChanged();
}

QAbstractButton *IPadToolbarController::button(ToolbarItem item) const
{
    // Null until a row has first needed the item. A button may also exist while hidden, for
    // instance when its item has moved into the overflow menu; isPlaced tells whether it stands in
    // a row.
    return m_buttons.value(item);
}

bool IPadToolbarController::isPlaced(ToolbarItem item) const
{
    return m_placed.contains(item);
}

QAbstractButton *IPadToolbarController::makeButton(ToolbarItem item)
{
    const ItemLook look = itemLook(item);
    QAbstractButton *made = nullptr;
    // Undo and redo report through tap callbacks of their own button class and reach undoClicked
    // and redoClicked, not itemClicked as the plain buttons do.
    if (item == ToolbarItem::Undo || item == ToolbarItem::Redo) {
        auto *repeat = new IUndoButton(this);
        if (item == ToolbarItem::Undo)
            repeat->setTapCallback([this] { m_model.undoClicked(); });
        else
            repeat->setTapCallback([this] { m_model.redoClicked(); });
        made = repeat;
    } else {
        auto *plain = new QToolButton(this);
        plain->setAutoRaise(true);
        // The overflow button is handled by the view alone, as the model does not know which items
        // the width has moved away.
        if (item == ToolbarItem::Overflow)
            connect(plain, &QToolButton::clicked, this, [this] { showOverflowMenu(); });
        else
            connect(plain, &QToolButton::clicked, this, [this, item] { m_model.itemClicked(item); });
        made = plain;
    }
    made->setObjectName(look.objectName);
    made->setToolTip(look.tip);
    made->setFocusPolicy(Qt::NoFocus);
    made->setIconSize(QSize(kIconSize, kIconSize));
    if (!look.title.isEmpty())
        made->setText(look.title);
    // The cast needs a QToolButton, so an item whose look has both a symbol and a title must be
    // made as one.
    if (!look.symbol.isEmpty() && !look.title.isEmpty())
        static_cast<QToolButton *>(made)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A disabled button sends no click, so these items cannot reach the model by a press, and
    // refreshLooks leaves their title colour alone.
    if (item == ToolbarItem::Divider1 || item == ToolbarItem::Divider2 || item == ToolbarItem::Divider3 ||
        item == ToolbarItem::RDivider || item == ToolbarItem::SelectorLabel || item == ToolbarItem::EditPDFLabel ||
        item == ToolbarItem::FormBuildMode)
        made->setEnabled(false);  // labels and separators
    // Qt shows a child together with its parent unless it was hidden explicitly. An item that goes
    // straight into the overflow menu is in no layout and would otherwise appear over the bar.
    made->hide();
    return made;
}

QAbstractButton *IPadToolbarController::ensureButton(ToolbarItem item)
{
    // A button once made is reused by later rows, so its connections and the icon look stored on
    // it survive a refill.
    QAbstractButton *existing = m_buttons.value(item);
    if (!existing) {
        existing = makeButton(item);
        m_buttons.insert(item, existing);
    }
    return existing;
}

void IPadToolbarController::fillRow(QHBoxLayout *row, const BarEntries &entries, bool withTitle)
{
    // Taking an item out of the layout leaves its widget alive. Deleting the layout item does not
    // delete the widget either, so buttons, title and strips are hidden here and can be placed
    // again, even in this same call.
    while (QLayoutItem *taken = row->takeAt(0)) {
        if (QWidget *widget = taken->widget())
            widget->hide();
        delete taken;
    }
    for (const BarEntry &entry : entries) {
        switch (entry.item) {
        case ToolbarItem::FixedSpace:
            row->addSpacing(int(entry.width));
            break;
        case ToolbarItem::Flex1:
        case ToolbarItem::Flex2:
        case ToolbarItem::Flex3:
        case ToolbarItem::Flex4:
            // Notes where the first flexible space of the second row will stand, before its
            // stretch is added, so that secondRowChanged can put a strip in front of it. A
            // negative index means none has been found yet.
            if (row == m_secondLayout && m_secondRowStripIndex < 0)
                m_secondRowStripIndex = row->count();
            row->addStretch(1);
            // The title stands right after Flex1, so a row without that space shows no title;
            // fitTopRowToWidth asks for title room under the same condition.
            if (withTitle && entry.item == ToolbarItem::Flex1) {
                row->addWidget(m_title);
                m_title->show();
            }
            break;
        default: {
            QAbstractButton *shown = ensureButton(entry.item);
            row->addWidget(shown);
            shown->show();
            // Entries are only added here. The caller must first remove its own row's items from
            // m_placed, or they would be listed twice.
            m_placed.append(entry.item);
            break;
        }
        }
    }
}

void IPadToolbarController::topBarChanged()
{
    m_topEntries = m_model.topBarItems();
    // Items that will end up in the overflow menu need a button as well, because the fit decides
    // from the size hints of them all.
    for (const BarEntry &entry : std::as_const(m_topEntries))
        if (entry.item != ToolbarItem::FixedSpace)
            ensureButton(entry.item);
    refreshLooks();  // the buttons' icons, which their widths follow
    // Forgetting the last placement makes the fit lay the row out again even when the new entries
    // come out equal to the old ones.
    m_topPlaced.reset();
    fitTopRowToWidth();
    // secondRowChanged reads this with isVisibleTo, which gives the right answer even while the
    // toolbar itself is not on screen yet.
    m_topRow->setVisible(!m_topEntries.isEmpty());
}

void IPadToolbarController::fitTopRowToWidth()
{
    const auto widthOf = [this](ToolbarItem item) -> double {
        QAbstractButton *shown = m_buttons.value(item);
        return shown ? shown->sizeHint().width() : 0;
    };
    // An empty layout still reports its margins, here 6 + 12 = 18 points, so the hint counts only
    // when the pane has added a widget.
    const double trailing = m_topExtras->isEmpty() ? 0 : m_topExtras->sizeHint().width();
    const bool titled = m_topEntries.contains(BarEntry{ToolbarItem::Flex1, 0});
    const TopRowFit fit = fitTopRow(m_topEntries, widthOf, width(), trailing,
                                    ensureButton(ToolbarItem::Overflow)->sizeHint().width(),
                                    titled ? m_title->sizeHint().width() : 0,
                                    titled ? m_title->shortestReadableWidth() : 0);
    // This runs on every resize, and most widths lead to the same placement. Leaving early spares
    // the refill; the overflow list needs no update either, since it holds what the same
    // m_topEntries lost.
    if (m_topPlaced == fit.entries)
        return;
    m_topPlaced = fit.entries;
    m_overflow = fit.overflow;
    // Clears the top row's share only; the second row's items stay listed, and fillRow adds the
    // new placement.
    m_placed.removeIf(isTopRowItem);
    m_title->hide();
    fillRow(m_topLayout, fit.entries, true);
    refreshLooks();  // the overflow button's tint follows what it holds
}

ItemLook IPadToolbarController::lookNow(ToolbarItem item) const
{
    ItemLook look = itemLook(item);
    // The thumbnail item changes its look with the width class. The buttons and the overflow menu
    // both ask here, so they show the same symbol and tip for it.
    if (item == ToolbarItem::Thumbnail && thumbnailOpensMoreMenu(m_model.toolbarState())) {
        look.symbol = QStringLiteral("ellipsis.circle");
        look.tip = QStringLiteral("More");
    }
    return look;
}

void IPadToolbarController::showOverflowMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("toolbarOverflowMenu"));
    // popup returns at once, so the menu has to outlive this call and frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const SecondRow row = m_model.secondRow();
    for (const ToolbarItem item : std::as_const(m_overflow)) {
        const ItemLook look = lookNow(item);
        // The tip names the action in words; the title stands in for an item without one.
        QAction *action = menu->addAction(look.tip.isEmpty() ? look.title : look.tip);
        if (!look.symbol.isEmpty())
            action->setIcon(ui::SymbolIcons::icon(look.symbol, kIconSize * 2, palette().color(QPalette::WindowText)));
        // The check mark does in the menu what the selected tint does on a button.
        if (row.selectedTint.contains(item)) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Undo and redo take their enabled state from the model, as refreshLooks does for their
        // buttons, and below they go to their own model calls, as their buttons do.
        if (item == ToolbarItem::Undo)
            action->setEnabled(m_model.isUndoEnabled());
        else if (item == ToolbarItem::Redo)
            action->setEnabled(m_model.isRedoEnabled());
        // The press runs once the menu has closed: the item's own menu may open at the overflow button.
        connect(action, &QAction::triggered, this, [this, item] {
            QTimer::singleShot(0, this, [this, item] {
                if (item == ToolbarItem::Undo)
                    m_model.undoClicked();
                else if (item == ToolbarItem::Redo)
                    m_model.redoClicked();
                else
                    m_model.itemClicked(item);
            });
        });
    }
    ui::fitMenuToItems(*menu);
    // The size is read after the fitting and is at least the menu's minimum, so the placement
    // reckons with a size the menu can really take.
    menu->popup(menuPoint(ToolbarItem::Overflow, menu->sizeHint().expandedTo(menu->minimumSize())));
}

void IPadToolbarController::secondRowChanged()
{
    const SecondRow row = m_model.secondRow();
    m_placed.removeIf([](ToolbarItem item) { return !isTopRowItem(item); });
    // Must come before fillRow, which records an index only while this is negative; an old one
    // would point into the row just taken apart.
    m_secondRowStripIndex = -1;
    fillRow(m_secondLayout, row.items, false);
    if (QWidget *strip = m_strips.value(int(row.strip))) {
        // The strip goes in front of the first flexible space, or to the end of a row without one.
        // With that space at index 5, the gap goes in at 5 and the strip at 6, and the space moves
        // to 7. A stretch of 8 against 1 gives the strip most of the free room.
        const int at = m_secondRowStripIndex >= 0 ? m_secondRowStripIndex : m_secondLayout->count();
        m_secondLayout->insertSpacing(at, 12);
        m_secondLayout->insertWidget(at + 1, strip, 8);
        strip->show();
    }
    m_photos->setVisible(row.strip == SecondRowStrip::Photos);
    m_replaySlider->setVisible(row.strip == SecondRowStrip::Replay);
    if (row.strip == SecondRowStrip::Photos) {
        // Goes in just before the row's last entry: in a row of six it takes index 5 and the last
        // entry moves to 6. In an empty row the index is -1, which Qt takes as the end.
        m_secondLayout->insertWidget(m_secondLayout->count() - 1, m_photos, 4);
        m_photos->reload();
    } else if (row.strip == SecondRowStrip::Replay) {
        // The slider stands halfway along the row, counted in entries and spaces rather than
        // points: nine of them put it at index 4.
        m_secondLayout->insertWidget(m_secondLayout->count() / 2, m_replaySlider, 4);
        m_replaySlider->setRange(0, int(m_model.replayLength() * 10));
    }
    m_secondRow->setVisible(row.shown);
    // Without a top row (the notes flavour's bar) the toolbar is its second row alone.
    const int height = m_topRow->isVisibleTo(this) ? int(m_model.height())
                       : row.shown                 ? kSecondRowHeight + 2 * kRowMargin
                                                   : 0;
    // The height can already be right without being fixed, so the minimum is compared too. The
    // signal goes out only when a height is set, which spares its receivers the refills that
    // change nothing.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
        emit heightChanged(height);
    }
    // Buttons that fillRow has just made have no icon or model state until now.
    refreshLooks();
    emit modelChanged();
}

void IPadToolbarController::refreshLooks()
{
    if (m_refreshingLooks || !m_replaySlider)
        return;  // re-entered, or a palette change while the constructor runs
    m_refreshingLooks = true;
    const SecondRow row = m_model.secondRow();
    const ShapeProperties &shape = m_model.shape();
    const QColor normal = tintColor();
    const QColor selected = selectedColor();
    // Hidden buttons are included: the top-row fit measures them, and a wider window can bring
    // them back without any change in the model.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const ToolbarItem item = it.key();
        QAbstractButton *shown = it.value();
        const ItemLook look = lookNow(item);
        QColor tint = normal;
        if (row.selectedTint.contains(item))
            tint = selected;
        if (item == ToolbarItem::Zoom && m_model.isZooming())
            tint = selected;
        if (item == ToolbarItem::FormSelector && m_model.isFormSelectorSelected())
            tint = selected;
        if (item == ToolbarItem::Eraser && m_model.isEraserSelected())
            tint = selected;
        if (item == ToolbarItem::DrawWithPencil && m_model.shouldDrawWithPencil())
            tint = selected;
        // A chosen item inside the menu is out of sight, so the overflow button carries the
        // selected tint for it.
        if (item == ToolbarItem::Overflow &&
            std::any_of(m_overflow.cbegin(), m_overflow.cend(), [&](ToolbarItem held) { return row.selectedTint.contains(held); }))
            tint = selected;
        // Relies on Shape0 to Shape5 following one another in ToolbarItem: Shape3 gives 3, items
        // before Shape0 give a negative number, and ShapeBorderColor gives 6. An item inserted
        // among them would shift the shapes against selectedShapeIdx.
        const int shapeIndex = int(item) - int(ToolbarItem::Shape0);
        if (shapeIndex >= 0 && shapeIndex <= 5)
            tint = shapeIndex == shape.selectedShapeIdx ? QColor(Qt::red) : QColor(44, 122, 170);
        QString symbol = look.symbol;
        // The tip set when the button was made does not know the width class, so it is renewed
        // here.
        if (item == ToolbarItem::Thumbnail)
            shown->setToolTip(look.tip);
        if (item == ToolbarItem::ReplayPlayPause) {
            symbol = m_model.isReplayPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
            shown->setToolTip(m_model.isReplayPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play"));
        }
        if (!symbol.isEmpty()) {
            const QColor muted = palette().color(QPalette::Disabled, QPalette::ButtonText);
            // Most refreshes change one item: the others keep their icon and its drawn pictures.
            const QString iconLook = symbol + QLatin1Char(' ') + tint.name(QColor::HexArgb) + QLatin1Char(' ') +
                                     muted.name(QColor::HexArgb);
            // The key names all that varies in the icon: symbol, tint and disabled colour.
            // Anything further the icon comes to depend on must join the key, or its changes would
            // not be drawn.
            if (shown->property(kIconLookProperty).toString() != iconLook) {
                shown->setIcon(ui::SymbolIcons::icon(symbol, kIconSize * 2, tint, muted));
                shown->setProperty(kIconLookProperty, iconLook);
            }
        }
        else if (!look.title.isEmpty() && shown->isEnabled()) {
            // A title item ("Edit") shows the selected tint while its tool is chosen, and the row's own
            // text colour again once it is not.
            if (row.selectedTint.contains(item)) {
                QPalette palette = shown->palette();
                palette.setColor(QPalette::ButtonText, selected);
                shown->setPalette(palette);
            } else if (shown->testAttribute(Qt::WA_SetPalette)) {
                // An empty palette removes the button's own one, so it inherits its colours again.
                // The attribute test keeps untouched buttons from getting a new palette at each
                // refresh.
                shown->setPalette(QPalette());
            }
        }
        // These items show values of the model instead of a fixed symbol or title, so this step
        // comes last and what it sets is what stays.
        if (item == ToolbarItem::ShapeBorderColor)
            shown->setIcon(shapeColorIcon(shape.selectedShapeBorderColor, false));
        else if (item == ToolbarItem::ShapeBackColor)
            shown->setIcon(shapeColorIcon(shape.selectedShapeBackColor, true));
        else if (item == ToolbarItem::ShapeBorderSize)
            shown->setText(borderSizeText(shape.selectedShapeBorderSize));
        else if (item == ToolbarItem::ReplayingTime)
            shown->setText(m_model.replayTimeTitle());
        else if (item == ToolbarItem::ReplaySpeed15x || item == ToolbarItem::AutoScroll) {
            const bool on = item == ToolbarItem::ReplaySpeed15x ? m_model.isSpeed15x() : m_model.isAutoScroll();
            QFont font = shown->font();
            font.setBold(on);
            shown->setFont(font);
        }
    }
    if (QAbstractButton *undo = m_buttons.value(ToolbarItem::Undo))
        undo->setEnabled(m_model.isUndoEnabled());
    if (QAbstractButton *redo = m_buttons.value(ToolbarItem::Redo))
        redo->setEnabled(m_model.isRedoEnabled());
    // With nothing recorded, the replay's controls would do nothing.
    for (const ToolbarItem item : {ToolbarItem::ReplayPlayPause, ToolbarItem::Backward10})
        if (QAbstractButton *button = m_buttons.value(item))
            button->setEnabled(m_model.canReplay());
    m_replaySlider->setEnabled(m_model.canReplay());
    // Compared before the text is replaced, so that only a new title causes a refit. The refit can
    // call this method again, but by then the titles match and the round ends.
    const bool retitled = m_title->text() != m_model.documentTitle();
    m_title->setText(m_model.documentTitle());
    // While the user holds the handle its position is theirs, and a progress update must not pull
    // it away. Values are tenths of a second, 12.34 becoming 123. Setting the value does not emit
    // sliderMoved, so no seek goes back to the model.
    if (m_replaySlider->isVisible() && !m_replaySlider->isSliderDown()) {
        m_replaySlider->setRange(0, int(m_model.replayLength() * 10));
        m_replaySlider->setValue(int(m_model.replayProgress() * 10));
    }
    // Cleared before the refit below, because fitTopRowToWidth calls this method for the overflow
    // button's tint and would be turned away.
    m_refreshingLooks = false;
    if (retitled)
        fitTopRowToWidth();  // the spaces leave the new title its room
}

void IPadToolbarController::itemStateChanged(ToolbarItem)
{
    // All buttons are refreshed, not just the named item, since one state can show in several
    // places: a tool held by the overflow menu also tints the overflow button.
    refreshLooks();
    emit modelChanged();
}

void IPadToolbarController::setStripWidget(SecondRowStrip strip, QWidget *widget)
{
    // The replaced widget is hidden, not deleted, and stays a child of its parent.
    if (QWidget *previous = m_strips.take(int(strip)))
        previous->hide();
    if (!widget)
        return;
    widget->setParent(m_secondRow);
    // Kept hidden until the row asks for its strip; the call below shows it at once if the row
    // already does.
    widget->hide();
    m_strips.insert(int(strip), widget);
    secondRowChanged();
}

void IPadToolbarController::addTopRowWidget(QWidget *widget)
{
    // A widget that its owner hid on purpose stays hidden: Qt marks it with the explicit show-hide
    // attribute, which a widget not yet shown lacks.
    m_topExtras->addWidget(widget);
    // Shown now, as the layout would on its next turn, so that the fit makes room for it.
    if (!(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        widget->show();
    fitTopRowToWidth();
}

QWidget *IPadToolbarController::anchorWidget(ToolbarItem item) const
{
    // Looks in order for the item's own visible button, the overflow button if it holds the item,
    // and a widget from m_anchorSource. Null means that nothing on screen stands for the item, and
    // each caller then has its own fallback.
    if (QAbstractButton *button = m_buttons.value(item); button && button->isVisible())
        return button;
    if (QAbstractButton *overflow = m_buttons.value(ToolbarItem::Overflow);
        overflow && overflow->isVisible() && m_overflow.contains(item))
        return overflow;
    if (m_anchorSource) {
        if (QWidget *other = m_anchorSource(item); other && other->isVisible())
            return other;
    }
    return nullptr;
}

QPoint IPadToolbarController::menuPoint(ToolbarItem item, const QSize &menuSize) const
{
    // Without an anchor, the menu opens at a one-point-wide strip in the middle of the toolbar, at
    // x = 400 for a width of 800. If the toolbar is hidden, it opens at the centre of the window.
    // A window without a screen passes an empty rectangle as the bounds.
    QRect anchor;
    if (QWidget *widget = anchorWidget(item))
        anchor = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    else if (isVisible())
        anchor = QRect(mapToGlobal(QPoint(width() / 2, 0)), QSize(1, height()));
    else
        anchor = QRect(window()->mapToGlobal(window()->rect().center()), QSize(1, 1));
    const QScreen *screen = window()->screen();
    return menuOrigin(anchor, menuSize, screen ? screen->availableGeometry() : QRect());
}

void IPadToolbarController::showMenu(ToolbarItem anchor, const QList<MenuEntry> &entries,
                                     std::function<void(QString)> chosen)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("toolbarOptions"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuEntry &entry : entries) {
        QAction *action = menu->addAction(entry.title);
        if (!entry.symbol.isEmpty())
            action->setIcon(ui::SymbolIcons::icon(entry.symbol, kIconSize * 2, palette().color(QPalette::WindowText)));
        // Copied, as are the callback and the context pointer, because the choice is made long
        // after this call has returned and its entries may be gone.
        const QString title = entry.title;
        // The choice runs once the menu has closed, so it may open other windows.
        connect(action, &QAction::triggered, this,
                [this, chosen, title] { QTimer::singleShot(0, this, [chosen, title] { chosen(title); }); });
    }
    ui::fitMenuToItems(*menu);
    menu->popup(menuPoint(anchor, menu->sizeHint().expandedTo(menu->minimumSize())));
}

void IPadToolbarController::showMoreTools(ToolbarItem anchor, bool undoable, bool redoable, std::function<void()> undo,
                                          std::function<void()> redo)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("moreTools"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *undoAction = menu->addAction(QStringLiteral("Undo"));
    undoAction->setEnabled(undoable);
    // With the toolbar as the timer's context, the call is dropped if the toolbar is destroyed
    // before it runs.
    connect(undoAction, &QAction::triggered, this, [this, undo] { QTimer::singleShot(0, this, undo); });
    QAction *redoAction = menu->addAction(QStringLiteral("Redo"));
    redoAction->setEnabled(redoable);
    connect(redoAction, &QAction::triggered, this, [this, redo] { QTimer::singleShot(0, this, redo); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Add Video")), &QAction::triggered, this, [this] {
        QTimer::singleShot(0, this, [this] {
            const QString text = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
            if (!text.contains(QLatin1String("youtu")))
                showAlert(QStringLiteral("Please copy youtube url into clipboard."));
        });
    });
    menu->addAction(QStringLiteral("Insert Table"));
    menu->addAction(QStringLiteral("Web Page Screenshot"));
    ui::fitMenuToItems(*menu);
    menu->popup(menuPoint(anchor, menu->sizeHint().expandedTo(menu->minimumSize())));
}

void IPadToolbarController::showPictureSourceChoice(ToolbarItem)
{
    // Both dialogs run an event loop of their own, in which the toolbar can go away, so this
    // pointer is checked after each of them.
    QPointer<IPadToolbarController> self(this);
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Where is the photo file?"), QMessageBox::NoButton, this);
    QPushButton *file = box.addButton(QStringLiteral("Choose a File"), QMessageBox::AcceptRole);
    QPushButton *library = box.addButton(QStringLiteral("Photo Library"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.exec();
    if (!self)
        return;
    // The two choices differ only in where the file dialog starts; an empty folder leaves that to
    // Qt. Cancel, or closing the box, matches neither button and ends here.
    QString folder;
    if (box.clickedButton() == library)
        folder = picturesFolder();
    else if (box.clickedButton() != file)
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Add a Picture"), folder,
        QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)"));
    if (self && !path.isEmpty())
        insertPictureFile(path);
}

void IPadToolbarController::showCamera()
{
    // One picture from the camera goes on the page as a picked one does; without a camera, or when it
    // cannot be used, the picture is picked from the files.
    QPointer<IPadToolbarController> self(this);
    camera::CaptureRequest request;
    request.title = QStringLiteral("Camera");
    request.pictureLimit = 1;
    // The capture may answer after the toolbar is gone, so both callbacks hold the guarded pointer
    // and do nothing once it is null.
    request.taken = [self](const QList<QImage> &pictures) {
        if (self && !pictures.isEmpty())
            self->m_model.insertPicture(pictures.constFirst());
    };
    request.pickFiles = [self] {
        if (self)
            self->showPictureSourceChoice(ToolbarItem::ImageCamera);
    };
    request.makeSource = m_cameraSource;
    camera::capturePictures(this, std::move(request));
}

void IPadToolbarController::insertPictureFile(const QString &path)
{
    // The photo strip and the file dialog both end here. A picture that cannot be decoded comes
    // back null with its reason, which is shown, and the model gets nothing. Camera pictures are
    // already decoded and go to the model directly.
    const DecodedPicture picture = decodePicture(path);
    if (picture.image.isNull()) {
        showAlert(QStringLiteral("Add Image Failed\n%1").arg(picture.error));
        return;
    }
    m_model.insertPicture(picture.image);
}

void IPadToolbarController::showShapePicker(ToolbarItem item)
{
    const ShapeProperties &shape = m_model.shape();
    if (item == ToolbarItem::ShapeBorderSize) {
        // The widths 1 to 29 points on a wheel in a sheet that slides up from the bottom of the window;
        // Done applies the chosen one, Cancel (or a click on the dimmed window) keeps the current one.
        QPointer<IPadToolbarController> self(this);
        // Key 0 ties three things together: the single list of widths, the value it starts on, and
        // the value read back from the selection.
        components::TiqPicker *picker = components::TiqPicker::show(
            {borderSizeEntries()}, {{0, borderSizeText(shape.selectedShapeBorderSize)}},
            [self](const components::TiqPicker::Selection &chosen) {
                if (self)
                    self->m_model.borderSizePicked(chosen.value(0));
            });
        picker->setObjectName(QStringLiteral("shapeBorderSizePicker"));
        return;
    }
    showShapeColorPicker(item);
}

void IPadToolbarController::showShapeColorPicker(ToolbarItem item)
{
    // The colour grid opens as a popover at the item (or at the compact toolbar's button for it); a
    // pick applies the colour and closes it.
    if (m_colorPopover)
        m_colorPopover->dismiss();
    const bool border = item == ToolbarItem::ShapeBorderColor;
    auto *grid = new ColorPickerViewController;
    grid->setObjectName(border ? QStringLiteral("shapeBorderColorPicker") : QStringLiteral("shapeBackColorPicker"));
    auto *popover = new ui::Popover(grid, window());
    QWidget *anchor = anchorWidget(item);
    // A popover needs something to point at: the item's anchor, else the toolbar, else the window
    // when the toolbar is hidden.
    popover->setSourceView(anchor ? anchor : (isVisible() ? static_cast<QWidget *>(this) : window()));
    popover->setPreferredContentSize(ColorPickerViewController::kPreferredSize);
    // Deletion waits for the event loop because a pick dismisses the popover from inside the
    // grid's own callback; deleting at once would destroy objects whose code is still running.
    popover->setDismissHandler([popover] { popover->deleteLater(); });
    auto *answer = new ShapeColorAnswer(grid, [this, border, popover](const QColor &color) {
        // Applying the colour runs model and editor code, which may close the popover first, so it
        // is dismissed only if it still exists.
        QPointer<ui::Popover> guard = popover;
        if (border)
            m_model.borderColorPicked(color);
        else
            m_model.fillColorPicked(color);
        if (guard)
            guard->dismiss();
    });
    grid->delegate = answer;
    m_colorPopover = popover;
    popover->present();
}

void IPadToolbarController::askConsent(const QString &question, std::function<void()> agreed)
{
    // The box blocks, so the callback runs before this returns. Every other answer, closing the
    // box included, drops the callback, and what depends on consent does not start.
    if (QMessageBox::question(this, QStringLiteral("Convert to Word"), question) == QMessageBox::Yes)
        agreed();
}

void IPadToolbarController::showAlert(const QString &message)
{
    QMessageBox::information(this, QString(), message);
}

QSize IPadToolbarController::sizeHint() const
{
    // Adds up the unfitted entries, not the row as placed, whose spaces may be narrowed and items
    // moved away. Measuring the placed row would make the hint shrink along with the window and
    // not ask for the room back.
    int topRow = m_topExtras->isEmpty() ? 0 : m_topExtras->sizeHint().width();
    for (const BarEntry &entry : m_topEntries) {
        if (entry.item == ToolbarItem::FixedSpace)
            topRow += int(entry.width);
        else if (QAbstractButton *shown = m_buttons.value(entry.item))
            topRow += shown->sizeHint().width();
    }
    const QSize laidOut = QWidget::sizeHint();
    // The wider row decides, and a hidden second row does not count.
    return {std::max(topRow, m_secondRow->isVisibleTo(this) ? m_secondRow->sizeHint().width() : 0), laidOut.height()};
}

QSize IPadToolbarController::minimumSizeHint() const
{
    // A width of 0 lets the window become as narrow as it likes; the top row yields through its
    // fit instead of pushing back.
    return {0, int(kToolbarHeightWithoutSecondRow)};
}

void IPadToolbarController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The model goes first, because a new width class replaces the top row's entries. The fit is
    // still needed when the class stays: going from 900 to 800 points is Full both times, yet the
    // spaces may have to narrow.
    m_model.layoutWidth(width());
    fitTopRowToWidth();
}

void IPadToolbarController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Disabled icons are drawn with a palette colour, so they have to be drawn again.
    if (event->type() == QEvent::PaletteChange)
        refreshLooks();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_topPlaced.reset();  // the buttons' widths follow the font and the style
        fitTopRowToWidth();
    }
}

bool IPadToolbarController::event(QEvent *event)
{
    // The icon tints come from named colours, not from this widget's own palette, so a change of
    // the application's palette is a reason of its own to refresh. The event still goes on to
    // QWidget.
    if (event->type() == QEvent::ApplicationPaletteChange)
        refreshLooks();
    return QWidget::event(event);
}

}  // namespace toolbars
