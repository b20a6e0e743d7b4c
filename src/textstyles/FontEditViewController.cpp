/*
 * Builds the font editor panel and keeps its widgets in step with a FontEditState. Control runs in
 * a circle: a click or a row change calls a method of the state, then the widgets are drawn again
 * from the state's getters, so the state alone decides what is shown. The family rows are filled
 * once, while the face rows and the colour cells are rebuilt on each full refresh. The colour grid
 * is a separate popover whose callback leads back into the same circle.
 */
#include "textstyles/FontEditViewController.h"

#include "platform/ui/ColorAssets.h"
#include "platform/ui/Popover.h"
#include "platform/ui/SymbolIcons.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FontPickerRows.h"
#include "toolbars/pickers/ColorGridPopover.h"
#include "toolbars/pickers/FontPickerViews.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace textstyles {

namespace {

constexpr int kSwatchSize = 36;  // a colour cell: its 24-point disc and the ring around it

QToolButton *makeButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setMinimumSize(32, 32);
    return button;
}

}  // namespace

void tintToggle(QToolButton *button, bool on)
{
    // Only the roles and the weight set here are the button's own; everything else, the off colour
    // included, is inherited, so an off toggle follows a change of look by itself. The on colour
    // differs between the looks: the panels tint again when their palette changes.
    QPalette palette;
    if (on) {
        const QColor selected = ui::namedColor(QStringLiteral("color_stroke_selected"));
        palette.setColor(QPalette::ButtonText, selected);
        palette.setColor(QPalette::WindowText, selected);
    }
    // The palette and the font start fresh on each call and replace the button's earlier ones, so
    // an off call drops the colours and the weight a former on call set.
    button->setPalette(palette);
    QFont font;
    font.setBold(on);
    button->setFont(font);
    // A dynamic property, so the state can be read back from the button without comparing colours.
    button->setProperty("toggledOn", on);
}

// The order matters: refresh() writes to widgets that build() creates, and it shows what load()
// has read. build() itself needs only the catalogue, which the state holds from its construction.
FontEditViewController::FontEditViewController(std::unique_ptr<FontEditState> state, QWidget *parent)
    : QWidget(parent), m_state(std::move(state))
{
    build();
    m_state->load();
    m_btnDone->setVisible(m_state->isPopover());
    refresh();
}

FontEditViewController::~FontEditViewController()
{
    // The QPointer turns null when the popover is destroyed, so dismiss() is called only on one
    // that still exists.
    if (m_popoverVC)
        m_popoverVC->dismiss();
}

ui::Popover *FontEditViewController::colorGrid() const
{
    return m_popoverVC;
}

void FontEditViewController::build()
{
    setObjectName(QStringLiteral("FontEditViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    auto *columns = new QHBoxLayout;
    m_families = new QListWidget(this);
    m_faces = new QListWidget(this);
    for (QListWidget *list : {m_families, m_faces}) {
        list->setUniformItemSizes(true);
        list->setMinimumHeight(140);
        columns->addWidget(list);
    }
    // Filled before the signals are connected, so filling selects nothing in the state. The
    // handler below takes the family from the item text, which must therefore stay the plain
    // family name.
    fillFamilyRows(*m_families, m_state->catalogue().allFontFamilyNames(), m_state->catalogue());
    layout->addLayout(columns, 1);

    auto *buttons = new QHBoxLayout;
    m_btnAlignment = makeButton(QString(), tr("Alignment"), this);
    m_btnBold = makeButton(QStringLiteral("B"), tr("Bold"), this);
    m_btnItalic = makeButton(QStringLiteral("I"), tr("Italic"), this);
    m_btnUnderline = makeButton(QStringLiteral("U"), tr("Underline"), this);
    m_btnStrikethrough = makeButton(QStringLiteral("S"), tr("Strikethrough"), this);
    m_btnSmaller = makeButton(QStringLiteral("A−"), tr("Smaller"), this);
    m_btnBigger = makeButton(QStringLiteral("A+"), tr("Bigger"), this);
    m_btnDefault = makeButton(tr("Default"), tr("Default"), this);
    m_btnDone = makeButton(tr("Done"), tr("Done"), this);
    for (QToolButton *button : {m_btnAlignment, m_btnBold, m_btnItalic, m_btnUnderline, m_btnStrikethrough,
                                m_btnSmaller, m_btnBigger})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_btnDefault);
    buttons->addWidget(m_btnDone);
    layout->addLayout(buttons);

    m_colors = new QListWidget(this);
    m_colors->setViewMode(QListView::IconMode);
    m_colors->setFlow(QListView::LeftToRight);
    m_colors->setWrapping(false);
    m_colors->setMovement(QListView::Static);
    m_colors->setIconSize(QSize(kSwatchSize, kSwatchSize));
    m_colors->setFixedHeight(kSwatchSize + 18);
    m_colors->setSpacing(2);
    m_colors->setFrameShape(QFrame::NoFrame);
    m_colors->setSelectionMode(QAbstractItemView::NoSelection);
    m_colors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_colors);

    // Row -1 means that no row is current. A new family brings other faces, so the whole panel is
    // shown again.
    connect(m_families, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        m_state->selectFamily(m_families->item(row)->text());
        refresh();
    });
    // Only the toggles are redrawn, since the face may differ in weight or slant. A full refresh
    // would clear and refill this column from inside its own signal.
    connect(m_faces, &QListWidget::currentRowChanged, this, [this](int row) {
        const QStringList faces = m_state->faceNames();
        if (row < 0 || row >= faces.size())
            return;
        m_state->selectFace(faces.at(row));
        showToggles();
    });
    // Takes any FontEditState method without arguments or result, and runs it before the redraw so
    // that the widgets show the new state.
    const auto wire = [this](QToolButton *button, void (FontEditState::*action)()) {
        connect(button, &QToolButton::clicked, this, [this, action] {
            (m_state.get()->*action)();
            refresh();
        });
    };
    wire(m_btnAlignment, &FontEditState::cycleAlignment);
    wire(m_btnBold, &FontEditState::toggleBold);
    wire(m_btnItalic, &FontEditState::toggleItalic);
    wire(m_btnUnderline, &FontEditState::toggleUnderline);
    wire(m_btnStrikethrough, &FontEditState::toggleStrikethrough);
    wire(m_btnSmaller, &FontEditState::decreaseFontSize);
    wire(m_btnBigger, &FontEditState::increaseFontSize);
    wire(m_btnDefault, &FontEditState::resetToDefault);
    // Not wired through the helper: nothing in the panel is touched after done() returns.
    connect(m_btnDone, &QToolButton::clicked, this, [this] { m_state->done(); });
    // The row is worked out before colorItemClicked() runs, because its refresh clears the list
    // and deletes the clicked item.
    connect(m_colors, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { colorItemClicked(m_colors->row(item)); });
}

void FontEditViewController::refresh()
{
    showColumns();
    showToggles();
    showColors();
}

void FontEditViewController::showColumns()
{
    // Positioning the columns is not the user's choice: it reports nothing.
    const QSignalBlocker families(m_families);
    // Unblocked, a row set here would reach selectFamily() or selectFace() and restyle the text
    // although the user chose nothing. Both blockers last to the end of the function, so they
    // cover the refill of the face column too.
    const QSignalBlocker faces(m_faces);
    m_families->setCurrentRow(m_state->familyRow());
    // familyRow() is -1 for a family that is not listed; there is then no current item and nothing
    // to scroll to.
    if (QListWidgetItem *item = m_families->currentItem())
        m_families->scrollToItem(item);
    // The faces must be filled first, as faceRow() counts in the list of the family now selected.
    fillFaceRows(*m_faces, m_state->selectedFamilyName(), m_state->catalogue());
    m_faces->setCurrentRow(m_state->faceRow());
}

void FontEditViewController::showToggles()
{
    // The icon is made with the text colour of this moment and does not follow the palette, so it
    // is made again on each call.
    m_btnAlignment->setIcon(ui::SymbolIcons::icon(m_state->alignmentSymbolName(), 20,
                                                  palette().color(QPalette::WindowText)));
    tintToggle(m_btnBold, m_state->isBold());
    tintToggle(m_btnItalic, m_state->isItalic());
    tintToggle(m_btnUnderline, m_state->isUnderline());
    tintToggle(m_btnStrikethrough, m_state->isStrikethrough());
}

// Tinting sets the palettes of the buttons, not that of the panel, so showToggles() does not bring
// this event back.
void FontEditViewController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The toggles' on colour and the alignment symbol are drawn in the look's colours.
    if (event->type() == QEvent::PaletteChange)
        showToggles();
}

// Rebuilds the row from nothing. The items count one ahead of the colours: with five colours there
// are items 0 to 5, and colors()[2] sits in item 3. selectedColorItem() counts the same way, and
// its -1 matches no item, so no cell is marked.
void FontEditViewController::showColors()
{
    m_colors->clear();
    const int selected = m_state->selectedColorItem();
    // Item 0 is the more-colours cell, then one disc per colour.
    for (int i = 0; i <= m_state->colors().size(); ++i) {
        auto *item = new QListWidgetItem(m_colors);
        item->setSizeHint(QSize(kSwatchSize, kSwatchSize));
        auto *cell = new toolbars::FontEditColorCell;
        // Lets the click through to the list, whose itemClicked signal is what the panel listens
        // to.
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (i == 0) {
            item->setToolTip(tr("More Colours"));
            cell->setColor(std::nullopt, false);
        } else {
            cell->setColor(m_state->colors().at(i - 1), selected == i);
        }
        m_colors->setItemWidget(item, cell);
    }
}

// Item 0 changes no style yet, so it only opens the grid; the refresh comes once a colour is
// picked.
void FontEditViewController::colorItemClicked(int item)
{
    if (m_state->tapColorItem(item))
        showColorPicker();
    else
        refresh();
}

void FontEditViewController::showColorPicker()
{
    // One grid at a time: an open one is closed before its pointer is overwritten.
    if (m_popoverVC)
        m_popoverVC->dismiss();
    // The callback belongs to the grid and may run when the panel is gone, so it holds a guarded
    // pointer instead of a plain this.
    QPointer<FontEditViewController> self(this);
    QRect moreCell;
    // visualItemRect() answers in viewport coordinates; adding the viewport's position turns them
    // into those of m_colors, the anchor widget. The list is the anchor because refresh() deletes
    // the cells, while the list stays.
    if (QListWidgetItem *more = m_colors->item(0))
        moreCell = m_colors->visualItemRect(more).translated(m_colors->viewport()->pos());
    m_popoverVC = toolbars::presentColorGrid(
        m_colors,
        [self](const QColor &color) {
            if (!self)
                return;
            self->m_state->colorPicked(color);
            self->refresh();
        },
        moreCell);
}

}  // namespace textstyles
