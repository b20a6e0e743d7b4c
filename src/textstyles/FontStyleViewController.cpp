/*
 * Keeps a form in step with an editor state: a control's handler passes the press to m_state, and
 * refresh then copies the state back into the widgets. build makes the widgets and connections
 * once, before the first refresh, which dereferences them. The colour row takes a second path:
 * m_palette holds the swatches, showPalette redraws them, and a newly picked colour reaches
 * m_state only once its swatch is selected. A result leaves through onBtnAdd, which asks the host
 * to close and then lets the state report to the delegate.
 */
#include "textstyles/FontStyleViewController.h"

#include "platform/ui/Popover.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FontEditViewController.h"
#include "textstyles/FontPickerRows.h"
#include "textstyles/PaletteRow.h"
#include "textstyles/TextStylePalette.h"
#include "toolbars/pickers/ColorGridPopover.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace textstyles {

namespace {

using Item = FontStyleEditorState::Item;
using textboxes::FontParagraphType;

constexpr int kSwatch = 30;

// Refuses a change that would make the name longer than the limit, whole (a paste is not cut).
class CustomNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // size() counts UTF-16 units, so an emoji outside the basic plane uses up two of the
        // limit. An empty field is Acceptable too, which leaves the check for a missing name to
        // onBtnAdd.
        return input.size() <= FontStyleEditorState::kCustomNameLimit ? Acceptable : Invalid;
    }
};

}  // namespace

// The order matters: build creates the widgets that refresh fills, the palette loads before a
// colour is selected in it, and the state loads before its font colour is handed to the palette.
FontStyleViewController::FontStyleViewController(std::unique_ptr<FontStyleEditorState> state,
                                                 std::unique_ptr<TextStylePalette> palette, QWidget *parent)
    : QWidget(parent), m_state(std::move(state)), m_palette(std::move(palette))
{
    build();
    if (m_palette)
        m_palette->load();
    m_state->load();
    if (m_palette)
        m_palette->selectOrAddColor(m_state->selectedFontBase()->mFontColor);
    refresh();
}

// Defined here because the header only forward-declares TextStylePalette, and deleting it through
// the unique_ptr needs the complete type.
FontStyleViewController::~FontStyleViewController() = default;

QToolButton *FontStyleViewController::item(Item which) const
{
    return m_items.value(int(which));
}

QToolButton *FontStyleViewController::paragraphItem(FontParagraphType type) const
{
    return m_paragraphItems.value(int(type));
}

QListWidget *FontStyleViewController::colorCollectionView() const
{
    return m_colors;
}

QToolButton *FontStyleViewController::addColorButton() const
{
    return m_addColor;
}

ui::Popover *FontStyleViewController::colorGrid() const
{
    return m_colorGrid;
}

void FontStyleViewController::build()
{
    setObjectName(QStringLiteral("FontStyleViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);

    auto *top = new QHBoxLayout;
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_title = new QLabel(tr("Text Style"), this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_confirm = new QPushButton(m_state->confirmTitle(), this);
    m_confirm->setDefault(true);
    top->addWidget(m_cancel);
    top->addWidget(m_title, 1);
    top->addWidget(m_confirm);
    layout->addLayout(top);

    m_sample = new QLabel(tr("Sample Text"), this);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(56);
    // A QLabel does not fill its background by default; without this the white set below would not
    // show.
    m_sample->setAutoFillBackground(true);
    QPalette samplePalette = m_sample->palette();
    samplePalette.setColor(QPalette::Window, Qt::white);
    m_sample->setPalette(samplePalette);
    layout->addWidget(m_sample);

    auto *columns = new QHBoxLayout;
    m_families = new QListWidget(this);
    m_faces = new QListWidget(this);
    for (QListWidget *list : {m_families, m_faces}) {
        list->setUniformItemSizes(true);
        columns->addWidget(list);
    }
    layout->addLayout(columns, 1);

    auto *styleRow = new QHBoxLayout;
    // Listed in the order of FontStyleEditorState::Item, because item() and tintItems convert
    // directly between list index and enum value. A new entry must go in at the position of its
    // enum value.
    const struct {
        Item item;
        const char *text;
        const char *tip;
    } items[] = {{Item::Smaller, "A−", "Smaller"}, {Item::Bigger, "A+", "Bigger"}, {Item::Bold, "B", "Bold"},
                 {Item::Italic, "I", "Italic"},     {Item::Underline, "U", "Underline"},
                 {Item::Strike, "S", "Strikethrough"}};
    for (const auto &entry : items) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromUtf8(entry.text));
        button->setToolTip(tr(entry.tip));
        button->setAutoRaise(true);
        button->setMinimumSize(36, 32);
        m_items << button;
        styleRow->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, which = entry.item] {
            m_state->press(which);
            refresh();
        });
    }
    styleRow->addStretch(1);
    m_customName = new QPushButton(this);
    m_customName->setToolTip(tr("Custom Name"));
    styleRow->addWidget(m_customName);
    layout->addLayout(styleRow);

    auto *paragraphRow = new QHBoxLayout;
    const char *paragraphNames[] = {"Title", "Header", "Subheader", "Body", "Mono"};
    // The loop includes Mono, so paragraphNames needs one name per enum value, in enum order:
    // index 3 shows "Body" and is cast back to FontParagraphType(3) on a press.
    for (int i = 0; i <= int(FontParagraphType::Mono); ++i) {
        auto *button = new QToolButton(this);
        button->setText(tr(paragraphNames[i]));
        button->setAutoRaise(true);
        m_paragraphItems << button;
        paragraphRow->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, i] {
            m_state->pressParagraphType(FontParagraphType(i));
            refresh();
        });
    }
    paragraphRow->addStretch(1);
    layout->addLayout(paragraphRow);

    auto *colorRow = new QHBoxLayout;
    m_addColor = new PaletteTrashButton(this);
    m_colors = new PaletteListWidget(this);
    m_colors->setIconSize(QSize(kSwatch, kSwatch));
    m_colors->setFixedHeight(kSwatch + 22);
    colorRow->addWidget(m_addColor);
    colorRow->addWidget(m_colors, 1);
    layout->addLayout(colorRow);

    // currentRowChanged also fires for changes made in code, so refresh blocks the signals of
    // these two lists while it sets their rows; otherwise this handler would call refresh from
    // within refresh.
    connect(m_families, &QListWidget::currentRowChanged, this, [this](int row) {
        m_state->selectFamilyRow(row);
        refresh();
    });
    connect(m_faces, &QListWidget::currentRowChanged, this, [this](int row) {
        m_state->selectFaceRow(row);
        refresh();
    });
    connect(m_customName, &QPushButton::clicked, this, [this] { openCustomNameAlert(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { onBtnAdd(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelClicked(); });
    connect(m_colors, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *clicked) { selectColorRow(m_colors->row(clicked)); });
    // The palette moves the colour first, and the row is redrawn only if it reports a change. The
    // redraw waits for the event loop because showPalette deletes the list's items, which the
    // calling list may still be using. With this as the timer's context, a redraw still pending
    // when the editor is destroyed is dropped.
    m_colors->moveColor = [this](int from, int to) {
        if (m_palette && m_palette->moveColor(from, to))
            QTimer::singleShot(0, this, [this] { showPalette(); });
    };
    m_colors->draggingChanged = [this](bool dragging) { m_addColor->setTrash(dragging); };
    m_addColor->trash = [this](const QString &recordName) {
        if (m_palette && m_palette->removeColor(recordName))
            QTimer::singleShot(0, this, [this] { showPalette(); });
    };
    connect(m_addColor, &QToolButton::clicked, this, [this] {
        if (m_colorGrid)
            m_colorGrid->dismiss();
        // The callback holds a QPointer instead of relying on a bare this, since the grid could
        // call it after the editor has gone.
        QPointer<FontStyleViewController> self(this);
        m_colorGrid = toolbars::presentColorGrid(m_addColor, [self](const QColor &color) {
            // Always a new swatch; the preset's colour stays until the swatch is tapped.
            if (!self)
                return;
            if (self->m_palette)
                self->m_palette->addPickedColor(color);
            // Only the palette has changed, so redrawing the swatches is enough and the rest of
            // the form is left alone.
            self->showPalette();
        });
    });
}

void FontStyleViewController::refresh()
{
    const FontStyleEditorState &state = *m_state;
    const textboxes::FontBase &font = *state.selectedFontBase();
    {
        // Without the blockers, setCurrentRow would report row changes back to m_state as if the
        // user had made them. They last until the end of this block.
        const QSignalBlocker blockFamilies(m_families);
        const QSignalBlocker blockFaces(m_faces);
        // Refilling is skipped while the count matches, which keeps the family rows from being
        // rebuilt on each press.
        if (m_families->count() != state.fontFamilyNames().size())
            fillFamilyRows(*m_families, state.fontFamilyNames(), state.catalogue());
        m_families->setCurrentRow(state.selectedFamilyRow());
        if (QListWidgetItem *current = m_families->currentItem())
            m_families->scrollToItem(current);
        QStringList faces;
        const QString family = state.fontFamilyNames().value(state.selectedFamilyRow());
        for (const QString &face : state.fontNames())
            faces << FontCatalogue::faceDisplayName(face, family);
        // Faces are compared by text, not by count: two families with four faces each would
        // otherwise keep the previous family's rows.
        QStringList shown;
        for (int i = 0; i < m_faces->count(); ++i)
            shown << m_faces->item(i)->text();
        if (shown != faces)
            fillFaceRows(*m_faces, family, state.catalogue());
        m_faces->setCurrentRow(state.selectedFaceRow());
    }
    // With no sample font the label keeps the font it had, while the colour below is still
    // updated.
    if (const auto sampleFont = state.sampleFont()) {
        QFont qfont = sampleFont->toQFont();
        qfont.setUnderline(state.sampleUnderline());
        qfont.setStrikeOut(state.sampleStrike());
        m_sample->setFont(qfont);
    }
    QPalette samplePalette = m_sample->palette();
    samplePalette.setColor(QPalette::WindowText, font.mFontColor);
    m_sample->setPalette(samplePalette);
    m_customName->setText(font.mCustomName);
    tintItems();
    showPalette();
}

void FontStyleViewController::tintItems()
{
    const FontStyleEditorState &state = *m_state;
    for (int i = 0; i < m_items.size(); ++i)
        tintToggle(m_items[i], state.isItemSelected(Item(i)));
    for (int i = 0; i < m_paragraphItems.size(); ++i)
        tintToggle(m_paragraphItems[i], state.selectedParagraphItem() == FontParagraphType(i));
}

void FontStyleViewController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The selected items' colour is the look's own.
    if (event->type() == QEvent::PaletteChange)
        tintItems();
}

// Rebuilds the row from scratch. clear() deletes the old items, so no QListWidgetItem pointer may
// be kept across a call. Clearing comes before the palette check, so that without a palette the
// row ends up empty.
void FontStyleViewController::showPalette()
{
    m_colors->clear();
    if (!m_palette)
        return;
    const auto &entries = m_palette->colors();
    for (int row = 0; row < entries.size(); ++row) {
        // Passing m_colors as the parent appends the item, so its list row equals its index in
        // colors(), the number selectColorRow later passes back to the palette.
        auto *swatch = new QListWidgetItem(
            paletteSwatchIcon(entries[row]->mColor, row == m_palette->selectedRow(), kSwatch), QString(), m_colors);
        swatch->setData(kPaletteRecordNameRole, entries[row]->recordName);
        swatch->setToolTip(entries[row]->mColor.name());
    }
}

void FontStyleViewController::selectColorRow(int row)
{
    if (!m_palette)
        return;
    // If selectRow yields no colour, m_state keeps the one it has and refresh merely redraws.
    if (const auto color = m_palette->selectRow(row))
        m_state->chooseColor(*color);
    refresh();
}

void FontStyleViewController::acceptCustomName(const QString &name)
{
    m_state->setCustomName(name);
    refresh();
}

void FontStyleViewController::openCustomNameAlert()
{
    auto *alert = new QDialog(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(tr("Custom Name (10 Characters Maximum)"));
    auto *layout = new QVBoxLayout(alert);
    auto *title = new QLabel(tr("Custom Name (10 Characters Maximum)"), alert);
    auto *field = new QLineEdit(alert);
    field->setObjectName(QStringLiteral("customNameField"));
    field->setPlaceholderText(tr("Custom Name"));
    field->setValidator(new CustomNameValidator(field));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, alert);
    layout->addWidget(title);
    layout->addWidget(field);
    layout->addWidget(buttons);
    // The name is stored only on OK. With alert as the context, the connection ends with the
    // dialog whose field it reads.
    connect(buttons, &QDialogButtonBox::accepted, alert, [this, alert, field] {
        acceptCustomName(field->text());
        alert->accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, alert, &QDialog::reject);
    // open() returns at once instead of blocking, so the dialog lives on the heap and
    // WA_DeleteOnClose frees it. The result arrives through the connections above.
    alert->open();
}

void FontStyleViewController::onBtnAdd()
{
    // A preset without a name stops here: nothing is emitted or sent, and the editor stays open.
    if (m_state->selectedFontBase()->mCustomName.isEmpty()) {
        auto *alert = new QMessageBox(QMessageBox::NoIcon, tr("Custom Name"), tr("Please Input Custom Name."),
                                      QMessageBox::Ok, this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
        return;
    }
    // confirm still needs m_state and delegate after the signal, so the controller must outlive
    // the emit; a slot that closes it has to defer the deletion.
    emit closeRequested();
    m_state->confirm(delegate);
}

void FontStyleViewController::cancelClicked()
{
    emit closeRequested();
}

}  // namespace textstyles
