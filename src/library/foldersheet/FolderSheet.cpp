/*
 * Builds the sheet where a folder's name, colour and icon are chosen, and hands the stored folder
 * to a callback on Done. `m_state` holds the icon choice and `m_palette` the colours with their
 * mark; the widgets only show them. Handlers therefore change one of these first and then refresh
 * through showPalette, setTint, updatePreview or showSelection. The constructor builds the widgets
 * once, and openSheet refills them for each folder. Palette changes are saved as they happen,
 * while the folder itself is stored from onBtnDone.
 */
#include "library/foldersheet/FolderSheet.h"

#include "library/foldersheet/IconChoiceModel.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/DialogFitting.h"
#include "platform/ui/Popover.h"
#include "toolbars/pickers/OvalView.h"
#include "toolbars/pickers/SwatchStrip.h"
#include "ui/components/symbols/SFSymbol.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace foldersheet {

namespace {

constexpr int kPreviewSize = 48;
constexpr QSize kPreferredSize(440, 600);

// The sheet keeps the light look whatever the window's theme, like the symbol pictures it shows.
QPalette lightSheetPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(242, 242, 247));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(235, 235, 240));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Button, QColor(250, 250, 252));
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 122, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Mid, QColor(200, 200, 205));
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, QColor(160, 160, 165));
    return palette;
}

// The grid is made without a parent. The layout or page stack it is added to takes ownership, so a
// caller has to add it to one.
QListView *makeIconGrid(const QString &name)
{
    auto *grid = new QListView;
    grid->setObjectName(name);
    grid->setViewMode(QListView::IconMode);
    grid->setResizeMode(QListView::Adjust);
    grid->setMovement(QListView::Static);
    grid->setUniformItemSizes(true);
    grid->setIconSize(QSize(32, 32));
    grid->setGridSize(QSize(56, 52));
    grid->setSpacing(0);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setDragEnabled(false);
    grid->setAcceptDrops(false);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setTextElideMode(Qt::ElideNone);
    // The chosen cell carries a clear mark, and its icon keeps its own colours.
    grid->setStyleSheet(QStringLiteral("QListView::item:selected { background: rgba(0, 122, 255, 50); "
                                       "border-radius: 8px; }"));
    // A widget with a style sheet no longer inherits its parent's palette: it would take the desktop's
    // palette for item views, dark under a dark theme, so it is given the sheet's own.
    grid->setPalette(lightSheetPalette());
    return grid;
}

}  // namespace

// The palette works on the main-thread context, the same one onBtnDone stores the folder in, so
// the sheet has to be made and used on the main thread.
FolderSheet::FolderSheet(persistence::PersistenceManager &manager, QWidget *parent)
    : QDialog(parent),
      m_manager(manager),
      m_state(FolderSheetState::catalogueSymbols(), bundledEmojis()),
      m_palette(manager.mainThreadManagedObjectContext(), manager.factories())
{
    setObjectName(QStringLiteral("folderSheet"));
    setWindowTitle(QStringLiteral("Folder"));
    // Only the parent window is blocked, and show() returns at once, so the outcome reaches the
    // caller through the `finished` callback.
    setWindowModality(Qt::WindowModal);
    setPalette(lightSheetPalette());
    setAutoFillBackground(true);
    resize(kPreferredSize);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(12);

    auto *top = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("folderSheetCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("folderSheetTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("folderSheetDone"));
    // Return in the name field is Done; in the search field it only ends the search, so no button is the
    // dialog's default.
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &FolderSheet::onBtnDone);
    m_done = done;
    top->addWidget(cancel);
    top->addWidget(m_title, 1);
    top->addWidget(done);
    layout->addLayout(top);

    auto *nameRow = new QHBoxLayout;
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("folderSheetPreview"));
    // Eight more than the picture's side, which leaves a margin of 4 around the 48 of the icon.
    m_preview->setFixedSize(kPreviewSize + 8, kPreviewSize + 8);
    m_preview->setAlignment(Qt::AlignCenter);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("folderName"));
    m_name->setPlaceholderText(QStringLiteral("Untitled Folder"));
    m_name->setClearButtonEnabled(true);
    m_name->setMinimumHeight(36);
    connect(m_name, &QLineEdit::returnPressed, this, &FolderSheet::onBtnDone);
    nameRow->addWidget(m_preview);
    nameRow->addWidget(m_name, 1);
    layout->addLayout(nameRow);

    auto *colorRow = new QHBoxLayout;
    colorRow->setSpacing(8);
    m_strip = new toolbars::SwatchStrip;
    m_strip->setObjectName(QStringLiteral("folderColorStrip"));
    m_strip->setFixedHeight(40);
    m_addColor = new toolbars::OvalView;
    m_addColor->setObjectName(QStringLiteral("folderAddColor"));
    m_addColor->setToolTip(QStringLiteral("Add Colour"));
    m_addColor->mType = 1;
    m_addColor->mSubType = 1;
    m_addColor->mSize = 0;
    // The add button is also the place where a swatch is dropped to remove its colour; showTrash
    // changes its look while a drag lasts.
    m_addColor->setAcceptsColorDrops(true);
    colorRow->addWidget(m_strip, 1);
    colorRow->addWidget(m_addColor);
    layout->addLayout(colorRow);
    // The painter reads the palette at the moment of drawing. The strip's count is set separately
    // in showPalette, so a row is checked against the list before it is used.
    m_strip->setCellPainter([this](QPainter &painter, const QRectF &cell, int row, bool marked) {
        const auto &colors = m_palette.colors();
        if (row < colors.size())
            toolbars::paintColourSwatch(painter, cell, colors[row]->mColor, marked);
    });
    // A drag carries the entry's record name rather than its row, which is the key
    // removeDroppedColor needs to find the colour.
    m_strip->setDragText([this](int row) {
        const auto &colors = m_palette.colors();
        return row >= 0 && row < colors.size() ? colors[row]->recordName : QString();
    });
    connect(m_strip, &toolbars::SwatchStrip::rowClicked, this, &FolderSheet::chooseColor);
    connect(m_strip, &toolbars::SwatchStrip::dragStarted, this, [this] { showTrash(true); });
    connect(m_strip, &toolbars::SwatchStrip::dragEnded, this, [this] { showTrash(false); });
    connect(m_strip, &toolbars::SwatchStrip::moveRequested, this, &FolderSheet::moveDroppedColor);
    connect(m_addColor, &toolbars::OvalView::tapped, this, &FolderSheet::openColorPicker);
    connect(m_addColor, &toolbars::OvalView::textDropped, this, &FolderSheet::removeDroppedColor);

    auto *kindRow = new QHBoxLayout;
    kindRow->setSpacing(0);
    m_kinds = new QButtonGroup(this);
    m_kinds->setExclusive(true);
    const std::pair<IconKind, QString> kinds[] = {
        {IconKind::Symbol, QStringLiteral("Symbol")},
        {IconKind::Emoji, QStringLiteral("Emoji")},
        {IconKind::None, QStringLiteral("No Icon")},
    };
    for (const auto &[kind, title] : kinds) {
        auto *button = new QToolButton;
        button->setText(title);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(30);
        button->setObjectName(QStringLiteral("folderKind%1").arg(int(kind)));
        // The button's id is the IconKind value, which lets applyKind find the button and the
        // click handler recover the kind by a plain cast.
        m_kinds->addButton(button, int(kind));
        kindRow->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked, so applyKind can check a button without
    // ending up here again.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) {
        applyKind(static_cast<IconKind>(id));
        m_name->clearFocus();
        m_search->clearFocus();
    });
    layout->addLayout(kindRow);

    m_pages = new QStackedWidget;
    auto *symbolPage = new QWidget;
    auto *symbolLayout = new QVBoxLayout(symbolPage);
    symbolLayout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("symbolSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    if (auto magnifier = components::systemImageNamed(QStringLiteral("magnifyingglass"), {}, QColor(105, 105, 105)))
        m_search->addAction(*magnifier, QLineEdit::LeadingPosition);
    m_symbolGrid = makeIconGrid(QStringLiteral("symbolGrid"));
    m_symbolModel = new IconChoiceModel(IconChoiceModel::Kind::Symbols, this);
    m_symbolModel->setEntries(m_state.symbols());
    m_symbolGrid->setModel(m_symbolModel);
    symbolLayout->addWidget(m_search);
    symbolLayout->addWidget(m_symbolGrid, 1);
    connect(m_search, &QLineEdit::returnPressed, m_search, [this] { m_search->clearFocus(); });
    // Filtering changes which row a symbol stands in. The model gets the new list first, and
    // showSelection then marks the chosen symbol at its new row, or nothing when the search hides
    // it.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.filterSymbols(text);
        m_symbolModel->setEntries(m_state.symbols());
        showSelection();
    });
    // The row counts within the filtered list, which is what both the model and `m_state` hold at
    // this point, so the two must be kept in step.
    connect(m_symbolGrid, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_state.chooseSymbolAt(index.row())) {
            updatePreview();
            showSelection();
        }
    });

    m_emojiGrid = makeIconGrid(QStringLiteral("emojiGrid"));
    m_emojiModel = new IconChoiceModel(IconChoiceModel::Kind::Emojis, this);
    m_emojiModel->setEntries(m_state.emojis());
    m_emojiGrid->setModel(m_emojiModel);
    connect(m_emojiGrid, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_state.chooseEmojiAt(index.row())) {
            updatePreview();
            showSelection();
        }
    });

    auto *nonePage = new QLabel(QStringLiteral("The folder shows no icon."));
    nonePage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    nonePage->setForegroundRole(QPalette::PlaceholderText);
    // The pages must be added in the order of IconKind (symbol 0, emoji 1, none 2), because
    // applyKind uses the kind's number as the page index.
    m_pages->addWidget(symbolPage);
    m_pages->addWidget(m_emojiGrid);
    m_pages->addWidget(nonePage);
    layout->addWidget(m_pages, 1);

    // The first opening marks the first colour; when it writes the default palette, the last one written.
    const bool madeDefaults = m_palette.load();
    // With nine defaults just written this marks row 8. If the palette is empty, select refuses
    // row 0 and no colour is marked.
    m_palette.select(madeDefaults ? int(m_palette.colors().size()) - 1 : 0);
    // Comes last because it touches the kind buttons, the pages, the preview, both grids and the
    // symbol model, all of which must exist by now.
    applyKind(m_state.kind());
}

FolderSheet::~FolderSheet()
{
    // An open colour picker has this sheet as its delegate, so it is dismissed before the sheet's
    // members go.
    if (m_popover)
        m_popover->dismiss();
}

QAbstractButton *FolderSheet::kindButton(IconKind kind) const
{
    return m_kinds->button(int(kind));
}

void FolderSheet::showForCreate()
{
    openSheet(false, nullptr);
}

void FolderSheet::showForEditing(const std::shared_ptr<persistence::Folder> &folder)
{
    openSheet(true, folder);
}

void FolderSheet::openSheet(bool editing, const std::shared_ptr<persistence::Folder> &folder)
{
    // Colours stored elsewhere since the last opening join the strip; the marked one stays marked.
    if (m_palette.load() && !m_palette.colors().isEmpty())
        m_palette.select(int(m_palette.colors().size()) - 1);
    std::optional<QColor> folderColor;
    // Only an edited folder can bring a colour of its own. Without one the strip keeps the mark it
    // had, so a new folder starts with the colour marked last.
    if (editing)
        folderColor = m_state.openForEditing(folder);
    else
        m_state.openForCreate();
    // A folder colour missing from the strip is added to the saved palette here, at opening, and
    // stays there even if the sheet is cancelled. This follows the reload above so that the search
    // covers the current colours.
    if (folderColor)
        m_palette.selectOrAddColor(*folderColor);
    m_title->setText(m_state.title());
    m_name->setText(m_state.openingName());
    showPalette();
    // Runs after the colour is marked, because the symbol grid and the preview take their tint
    // from the palette's selection.
    applyKind(m_state.kind());
    // As tall as it likes where the screen has the room; on a short screen no part lies off it.
    ui::fitDialogToScreen(*this, kPreferredSize);
    show();
    raise();
    activateWindow();
    m_name->setFocus();
}

// Serves both a click on a kind button and each opening. The state changes first, since
// updatePreview decides what to draw from `m_state.kind()` and not from the argument.
void FolderSheet::applyKind(IconKind kind)
{
    m_state.applyKind(kind);
    if (auto *button = m_kinds->button(int(kind)))
        button->setChecked(true);
    m_pages->setCurrentIndex(int(kind));
    m_symbolModel->setTint(tint());
    updatePreview();
    showSelection();
}

// Black stands in while no colour is marked, for instance after the marked one was dropped on the
// add button.
QColor FolderSheet::tint() const
{
    return m_palette.selectedColor().value_or(QColor(Qt::black));
}

void FolderSheet::updatePreview()
{
    // Starts as a null pixmap, so the label is emptied for a folder without an icon, when no emoji
    // is chosen, or when the symbol has no picture.
    QPixmap picture;
    switch (m_state.kind()) {
    case IconKind::Symbol:
        if (auto icon = components::systemImageNamed(m_state.selectedSymbol(), {}, tint()))
            picture = icon->pixmap(kPreviewSize, kPreviewSize);
        break;
    case IconKind::Emoji:
        if (!m_state.selectedEmoji().isEmpty())
            picture = QPixmap::fromImage(imageFromEmoji(m_state.selectedEmoji(), devicePixelRatioF() * kPreviewSize / 40.0));
        break;
    case IconKind::None:
        break;
    }
    m_preview->setPixmap(picture);
}

void FolderSheet::showSelection()
{
    // A row of -1 means that the choice is not in the list shown. Otherwise, in a single-selection
    // grid, making the index current selects it as well; this does not emit clicked, so the choice
    // handlers are not run again.
    const auto mark = [](QListView *grid, int row) {
        if (row < 0) {
            grid->clearSelection();
            return;
        }
        const QModelIndex index = grid->model()->index(row, 0);
        grid->setCurrentIndex(index);
        grid->scrollTo(index, QAbstractItemView::PositionAtCenter);
    };
    mark(m_symbolGrid, m_state.selectedSymbolRow());
    mark(m_emojiGrid, m_state.selectedEmojiRow());
}

void FolderSheet::showPalette()
{
    // The count is set before the mark, so that the marked row is one the strip already has.
    m_strip->setCount(int(m_palette.colors().size()));
    m_strip->setMarkedRow(m_palette.selectedIndex());
    if (m_palette.selectedIndex() >= 0)
        m_strip->scrollRowToCentre(m_palette.selectedIndex());
}

// A row the palette refuses leaves the strip, the symbols and the preview as they were.
void FolderSheet::chooseColor(int row)
{
    if (!m_palette.select(row))
        return;
    showPalette();
    m_symbolModel->setTint(tint());
    updatePreview();
}

void FolderSheet::openColorPicker()
{
    // At most one picker is open at a time: an earlier one is dismissed before the new one takes
    // its place in `m_popover`.
    if (m_popover)
        m_popover->dismiss();
    auto *picker = new toolbars::ColorPickerViewController;
    // The picker reports its colour through didPickColor.
    picker->delegate = this;
    auto *popover = new ui::Popover(picker, this);
    popover->setSourceView(m_strip);
    popover->setPreferredContentSize(toolbars::ColorPickerViewController::kPreferredSize);
    popover->setPermittedArrowDirections(ui::kAnyPopoverArrowDirection);
    // Deletion is deferred to the event loop, because the handler is called by the popover itself,
    // which must outlive that call.
    popover->setDismissHandler([popover] { popover->deleteLater(); });
    m_popover = popover;
    popover->present();
    m_name->clearFocus();
}

void FolderSheet::didPickColor(const QColor &color)
{
    // A null result means the colour was not stored, and the strip and tint then stay unchanged.
    // The picker is closed in both cases.
    if (m_palette.addPickedColor(color)) {
        showPalette();
        m_strip->scrollRowToCentre(m_palette.selectedIndex());
        m_symbolModel->setTint(tint());
        updatePreview();
    }
    if (m_popover)
        m_popover->dismiss();
}

// Removing the marked colour also clears the mark, so the symbols and the preview are redrawn,
// then in black. An empty or unlisted name changes nothing.
bool FolderSheet::removeDroppedColor(const QString &recordName)
{
    if (recordName.isEmpty() || !m_palette.removeColor(recordName))
        return false;
    showPalette();
    m_symbolModel->setTint(tint());
    updatePreview();
    return true;
}

bool FolderSheet::moveDroppedColor(int sourceRow, int gap)
{
    const int count = int(m_palette.colors().size());
    if (sourceRow < 0 || sourceRow >= count || gap < 0)
        return false;
    // A gap past the end counts as the end, so with five colours a gap of 9 becomes 5.
    gap = std::min(gap, count);
    // The gap is counted in the strip as it was; once the dragged entry is out, the rows after it move up.
    const int destination = gap > sourceRow ? gap - 1 : gap;
    if (destination != sourceRow && !m_palette.moveColor(sourceRow, destination))
        return false;
    showPalette();
    return true;
}

void FolderSheet::showTrash(bool on)
{
    // `isTrash` is set directly as a field, so the repaint has to be asked for.
    m_addColor->isTrash = on;
    m_addColor->update();
}

void FolderSheet::onBtnDone()
{
    const QString name = m_name->text();
    // A name that canFinish turns down leaves the sheet open with its input kept. Return in the
    // name field takes this same path.
    if (!FolderSheetState::canFinish(name))
        return;
    auto context = m_manager.mainThreadManagedObjectContext();
    auto folder = m_state.store(m_manager, *context, name, m_palette.selectedColor());
    accept();
    // `finished` is a callback held by the sheet, not QDialog's signal of that name. It runs after
    // accept(), so the sheet is already closed when the caller's code starts, and only with a
    // folder that store returned.
    if (folder && finished)
        finished(folder);
}

}  // namespace foldersheet
