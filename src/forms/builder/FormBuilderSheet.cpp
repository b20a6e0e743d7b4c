/*
 * Lays out the form builder's dialog and keeps it in step with its model. The model names the
 * rows, buildRows() turns the names into editors through makeRow(), and the editors write back
 * through the model's setters. The model answers through three callbacks set in the constructor:
 * one refreshes the preview and row states, one passes the attributes on to the owner, one has the
 * rows rebuilt. The attributes live in the model, so rows can be thrown away and made again at
 * will. On Add or Done the sheet closes first and then hands over the result.
 */
#include "forms/builder/FormBuilderSheet.h"

#include "forms/builder/BuilderRows.h"
#include "forms/builder/FieldPreview.h"
#include "forms/builder/OptionListEditor.h"
#include "platform/ui/ColorAssets.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace forms::builder {

namespace {

using K = IFormAttributeKey;
using O = IFormBuildOptions;

// The preview row: the field drawn as Add will put it on the page.
class PreviewRow final : public QWidget {
public:
    // The model is held by reference and read at each paint, so a change needs only an update() of
    // this widget to show. Without a preview the row stays a white framed box.
    PreviewRow(const FieldPreview *preview, const BuilderSheetModel &model, double scale, QWidget *parent)
        : QWidget(parent), m_preview(preview), m_model(model), m_scale(scale)
    {
        setObjectName(QStringLiteral("formbuildpreviewcell"));
        setMinimumHeight(100);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(200, 200, 200));
        // drawRect() with a one-pixel pen reaches one pixel past the given width and height, so
        // the frame is made smaller to keep its right and bottom edges: a row of 300 by 100 is
        // drawn as 299 by 99.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (m_preview)
            m_preview->paint(painter, QRectF(rect()), m_model.option(), m_model.attributes(), m_scale);
    }

private:
    const FieldPreview *m_preview;
    const BuilderSheetModel &m_model;
    double m_scale;
};

// One identifier can serve several kinds: formbuildtextboxstyle reads Symbol for a radio, Kind for
// a choices group and Box Style otherwise. boxColor matters to the colour row alone. An identifier
// without a branch here comes back as it stands and would be shown raw.
QString rowTitle(const QString &id, O option, bool boxColor)
{
    if (id == QLatin1String("formbuildtextboxstyle"))
        return option == O::radio ? QStringLiteral("Symbol") : option == O::choicesgroup ? QStringLiteral("Kind")
                                                                                         : QStringLiteral("Box Style");
    if (id == QLatin1String("formbuildbuttonboxstyle"))
        return QStringLiteral("Box Style");
    if (id == QLatin1String("formbuildfontcell"))
        return QStringLiteral("Font");
    if (id == QLatin1String("formbuildsizecell"))
        return QStringLiteral("Size");
    if (id == QLatin1String("formbuildcolorcell"))
        return boxColor ? QStringLiteral("Box Color") : QStringLiteral("Text Color");
    if (id == QLatin1String("formbuildalignmentcell"))
        return QStringLiteral("Alignment");
    if (id == QLatin1String("formbuildlimitcountcell"))
        return QStringLiteral("Character Limit");
    if (id == QLatin1String("formbuildhascombcell"))
        return QStringLiteral("Comb");
    if (id == QLatin1String("formbuildnamecell"))
        return option == O::button ? QStringLiteral("Title") : QStringLiteral("Name");
    if (id == QLatin1String("formbuildbuttonactioncell"))
        return QStringLiteral("Action");
    if (id == QLatin1String("formbuildurlcell"))
        return QStringLiteral("URL");
    if (id == QLatin1String("formbuildchoicescell"))
        return QStringLiteral("Choices");
    if (id == QLatin1String("formbuilddatestylecell"))
        return QStringLiteral("Date Style");
    if (id == QLatin1String("formbuildchoicerangecell"))
        return QStringLiteral("Range");
    if (id == QLatin1String("formbuildlocationoftextcell"))
        return QStringLiteral("Text Location");
    return id;
}

void setSwatch(QPushButton *button, const QColor &color)
{
    QPixmap swatch(28, 16);
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    button->setIcon(QIcon(swatch));
    // name() leaves the alpha out, so a half-transparent red still reads #FF0000; only full
    // transparency reads None.
    button->setText(color.alpha() == 0 ? QStringLiteral("None") : color.name().toUpper());
}

// The index is set before the caller connects to the box, so filling it writes nothing to the
// model. Clamping turns a failed indexOf() of -1 into the first item, and 7 in a list of three
// into the last. The list must not be empty, since std::clamp needs an upper bound no lower than
// 0.
QComboBox *combo(const QStringList &items, int current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    box->setCurrentIndex(std::clamp(current, 0, int(items.size()) - 1));
    return box;
}

}  // namespace

// The sheet owns the model, which must not be null because the title is read from it at once. The
// preview is only borrowed: it has to outlive the sheet's painting and may be null.
FormBuilderSheet::FormBuilderSheet(std::unique_ptr<BuilderSheetModel> model, const FieldPreview *preview,
                                   double previewScale, QWidget *parent)
    : QDialog(parent), m_model(std::move(model)), m_preview(preview), m_previewScale(previewScale)
{
    setObjectName(QStringLiteral("formbuild"));
    // The builder's screens keep the light look whatever the window's.
    setPalette(ui::builtPalette(ui::Appearance::Light));
    setWindowTitle(m_model->title());
    auto *layout = new QVBoxLayout(this);
    m_previewRow = new PreviewRow(m_preview, *m_model, m_previewScale, this);
    layout->addWidget(m_previewRow);
    m_rowsHost = new QWidget(this);
    layout->addWidget(m_rowsHost);
    m_buttons = new QDialogButtonBox(this);
    m_buttons->addButton(QDialogButtonBox::Cancel);
    // commitButton() finds this button again by its role, so it has to stay the first one with
    // AcceptRole.
    QPushButton *commit = m_buttons->addButton(m_model->commitTitle(), QDialogButtonBox::AcceptRole);
    commit->setDefault(true);
    commit->setObjectName(QStringLiteral("formbuildcommit"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_model->canCommit())
            return;
        // Copied before accept() closes the sheet, so what the owner receives does not hang on the
        // model's state after closing.
        const FormAttributes result = m_model->attributes();
        accept();
        if (committed)
            committed(result);
    });
    // Goes through reject() so that the Cancel button ends in the same rejected signal as Escape,
    // and cancelled is called from one place.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Cancel, Escape or closing the window: a stored field shows its stored state again.
    connect(this, &QDialog::rejected, this, [this] {
        if (cancelled)
            cancelled();
    });
    m_model->refreshed = [this] { refresh(); };
    m_model->passOn = [this](const FormAttributes &attributes) {
        if (changedWhileEditing)
            changedWhileEditing(attributes);
    };
    // Queued because the model may report this from a setter that an editor's signal has just
    // called, and buildRows() deletes that editor. Run directly, it would destroy the sender in
    // the middle of its own signal. With the sheet as context, a call still waiting when the sheet
    // is destroyed is dropped.
    m_model->rowsChanged = [this] { QMetaObject::invokeMethod(this, [this] { buildRows(); }, Qt::QueuedConnection); };
    buildRows();
    refresh();
    setMinimumWidth(390);
}

FormBuilderSheet::~FormBuilderSheet() = default;

QPushButton *FormBuilderSheet::commitButton() const
{
    const QList<QAbstractButton *> buttons = m_buttons->buttons();
    for (QAbstractButton *b : buttons)
        if (m_buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

QWidget *FormBuilderSheet::row(const QString &identifier, int occurrence) const
{
    // The counter drops only on a matching identifier, because && skips the right side otherwise.
    // For occurrence 1 the first match compares 1 and leaves 0, and the second match is returned.
    // Too high an occurrence gives null.
    for (const auto &entry : m_rowWidgets)
        if (entry.first == identifier && occurrence-- == 0)
            return entry.second;
    return nullptr;
}

// Rebuilds every row below the preview from the model's current list. Pointers to row editors
// obtained earlier, through row() or otherwise, are dead afterwards.
void FormBuilderSheet::buildRows()
{
    // The old layout goes first, since a widget that has a layout does not accept another.
    // Deleting a layout leaves its widgets alive, so the editors and the labels that addRow() made
    // are deleted separately as children of the host.
    delete m_rowsHost->layout();
    qDeleteAll(m_rowsHost->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_rowWidgets.clear();
    m_rows = new QFormLayout(m_rowsHost);
    const QStringList ids = m_model->rows();
    // Index 0 gets no editor here. The indices keep the model's numbering, which matters for a
    // checkbox: its colour row at index 1 is the box colour, and a colour row at another index is
    // the text colour.
    for (int i = 1; i < ids.size(); ++i) {
        QWidget *editor = makeRow(ids[i], i);
        // An identifier that makeRow() does not know adds neither a label nor an entry for row().
        if (!editor)
            continue;
        editor->setObjectName(ids[i]);
        const bool boxColor = m_model->option() == O::checkbox && i == 1;
        m_rows->addRow(rowTitle(ids[i], m_model->option(), boxColor), editor);
        m_rowWidgets.append({ids[i], editor});
    }
    // New editors start out enabled, so the states that depend on the model are applied again
    // here.
    refresh();
    adjustSize();
}

// Makes the editor for one identifier, or null for an unknown one. Each editor gets its range and
// starting value before its signal is connected, so opening a sheet changes nothing in the model
// and a fallback such as Helvetica or 14 is shown without being written. The handlers read the
// model again when they run, not the attributes seen here.
QWidget *FormBuilderSheet::makeRow(const QString &id, int index)
{
    BuilderSheetModel &m = *m_model;
    const FormAttributes &a = m.attributes();
    const O option = m.option();
    QWidget *host = m_rowsHost;
    if (id == QLatin1String("formbuildtextboxstyle")) {
        QStringList items;
        if (option == O::radio)
            items = {QStringLiteral("Circles"), QStringLiteral("Check Boxes"), QStringLiteral("Crossed Boxes")};
        else if (option == O::choicesgroup)
            items = {QStringLiteral("Date"), QStringLiteral("Number"), QStringLiteral("Custom")};
        else
            items = {QStringLiteral("Full Border"), QStringLiteral("Underline"), QStringLiteral("No Border")};
        // The stored number is used as the list position and the position is handed back
        // unchanged, so the order of the items is part of the data: 1 shows Check Boxes for a
        // radio, Number for a choices group and Underline for other kinds.
        auto *box = combo(items, int(a.integer(K::boxstyle).value_or(0)), host);
        connect(box, &QComboBox::currentIndexChanged, this, [this](int i) { m_model->boxstyleChanged(i); });
        return box;
    }
    if (id == QLatin1String("formbuildbuttonboxstyle")) {
        // Only 0 counts as bordered. A stored 2 shows as No Border and stays 2 until the user
        // picks another entry.
        auto *box = combo({QStringLiteral("Bordered"), QStringLiteral("No Border")},
                          a.integer(K::boxstyle).value_or(0) == 0 ? 0 : 1, host);
        connect(box, &QComboBox::currentIndexChanged, this, [this](int i) { m_model->boxstyleChanged(i); });
        return box;
    }
    if (id == QLatin1String("formbuildfontcell")) {
        auto *box = new QFontComboBox(host);
        box->setCurrentFont(QFont(a.text(K::fontName).value_or(QStringLiteral("Helvetica"))));
        connect(box, &QFontComboBox::currentFontChanged, this,
                [this](const QFont &font) { m_model->setFontName(font.family()); });
        return box;
    }
    if (id == QLatin1String("formbuildsizecell")) {
        auto *spin = new QDoubleSpinBox(host);
        // Must come before setValue(), which cuts a value to the range in force. A size of 200
        // shows as 200 for a watermark but as 96 for other kinds, while the model keeps 200 until
        // the box is changed.
        spin->setRange(4, option == O::watermark ? 300 : 96);
        spin->setDecimals(0);
        spin->setValue(a.number(K::fontSize).value_or(14));
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this](double v) { m_model->setFontSize(v); });
        return spin;
    }
    if (id == QLatin1String("formbuildcolorcell")) {
        const bool boxColor = option == O::checkbox && index == 1;
        auto *button = new QPushButton(host);
        setSwatch(button, a.color(boxColor ? K::backgroundColor : K::textColor).value_or(Qt::black));
        connect(button, &QPushButton::clicked, this, [this, button, boxColor] {
            // Read at the click, since the colour may have changed since the row was built.
            const QColor current =
                m_model->attributes().color(boxColor ? K::backgroundColor : K::textColor).value_or(Qt::black);
            const QColor chosen = QColorDialog::getColor(current, this, rowTitle(QStringLiteral("formbuildcolorcell"),
                                                                                 m_model->option(), boxColor),
                                                         QColorDialog::ShowAlphaChannel);
            // A cancelled colour dialog returns an invalid colour; swatch and model then keep the
            // old one.
            if (!chosen.isValid())
                return;
            // The swatch is updated by hand because refresh() does not touch colour rows.
            setSwatch(button, chosen);
            if (boxColor)
                m_model->setBackgroundColor(chosen);
            else
                m_model->setTextColor(chosen);
        });
        return button;
    }
    if (id == QLatin1String("formbuildalignmentcell")) {
        // Two editors share this row, so row() returns their container here and not the combo box
        // or the check box.
        auto *row = new QWidget(host);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        const TextAlignment alignment = a.get<TextAlignment>(K::alignment).value_or(TextAlignment::left);
        auto *box = combo({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")},
                          alignment == TextAlignment::left ? 0 : alignment == TextAlignment::center ? 1 : 2, row);
        auto *multi = new QCheckBox(QStringLiteral("Multiple Lines"), row);
        multi->setChecked(a.boolean(K::multiLine).value_or(false));
        layout->addWidget(box);
        layout->addWidget(multi);
        connect(box, &QComboBox::currentIndexChanged, this, [this](int i) {
            m_model->setAlignment(i == 0 ? TextAlignment::left : i == 1 ? TextAlignment::center : TextAlignment::right);
        });
        connect(multi, &QCheckBox::toggled, this, [this](bool on) { m_model->setMultiLine(on); });
        return row;
    }
    if (id == QLatin1String("formbuildlimitcountcell")) {
        auto *spin = new QSpinBox(host);
        spin->setRange(0, 999);
        // Shown in place of the lowest value, so 0 reads No Limit; the model is still given the
        // number 0.
        spin->setSpecialValueText(QStringLiteral("No Limit"));
        spin->setValue(int(a.integer(K::limitCount).value_or(0)));
        connect(spin, &QSpinBox::valueChanged, this, [this](int v) { m_model->limitCountChanged(v); });
        return spin;
    }
    if (id == QLatin1String("formbuildhascombcell")) {
        auto *check = new QCheckBox(QStringLiteral("One box per character"), host);
        check->setChecked(a.boolean(K::hasComb).value_or(false));
        connect(check, &QCheckBox::toggled, this, [this](bool on) { m_model->setHasComb(on); });
        return check;
    }
    if (id == QLatin1String("formbuildnamecell")) {
        auto *edit = new QLineEdit(a.text(K::boxName).value_or(QString()), host);
        // textEdited fires for the user's typing alone, so text set by code would not be written
        // back to the model.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &t) { m_model->setBoxName(t); });
        return edit;
    }
    if (id == QLatin1String("formbuildbuttonactioncell")) {
        // The two actions a button made here can have: resetting the form or opening its link. A stored
        // go-to or named action (from an imported file) shows as the link choice and stays until the user
        // chooses again: the sheet has nothing to name a page or a command with.
        const PDFActionType action = a.get<PDFActionType>(K::actionType).value_or(PDFActionType::resetForm);
        auto *box = combo({QStringLiteral("Reset Form"), QStringLiteral("Open Link")},
                          action == PDFActionType::resetForm ? 0 : 1, host);
        connect(box, &QComboBox::currentIndexChanged, this, [this](int i) {
            m_model->actionTypeChanged(i == 0 ? PDFActionType::resetForm : PDFActionType::url);
        });
        return box;
    }
    if (id == QLatin1String("formbuildurlcell")) {
        auto *edit = new QLineEdit(a.text(K::url).value_or(QString()), host);
        edit->setPlaceholderText(QStringLiteral("https://"));
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &t) { m_model->setUrl(t); });
        return edit;
    }
    if (id == QLatin1String("formbuildchoicescell")) {
        auto *button = new QPushButton(host);
        // Two choices Red and Blue read as Red, Blue. refresh() builds the same text on its own,
        // so a change to the wording has to be made in both places.
        const auto label = [](const QStringList &choices) {
            return choices.isEmpty() ? QStringLiteral("Add Choices…") : choices.join(QStringLiteral(", "));
        };
        button->setText(label(a.list(K::choices).value_or(QStringList())));
        connect(button, &QPushButton::clicked, this, [this, button, label] {
            // The list is read at the click, and exec() blocks until the editor closes, so the
            // editor can live on the stack. Its callback stores the choices and relabels the
            // button.
            OptionListEditor editor(m_model->attributes().list(K::choices).value_or(QStringList()),
                                    [this, button, label](const QStringList &choices) {
                                        m_model->setChoices(choices);
                                        button->setText(label(choices));
                                    },
                                    this);
            editor.exec();
        });
        return button;
    }
    if (id == QLatin1String("formbuilddatestylecell")) {
        const QStringList styles{QStringLiteral("Month Day Year"), QStringLiteral("Day Month Year"),
                                 QStringLiteral("Month Year"),     QStringLiteral("Day"),
                                 QStringLiteral("Month"),          QStringLiteral("Year")};
        // The item texts are themselves the values: they are looked up in the stored style and
        // passed to setDateStyle(), so rewording one changes what is stored. A style not in the
        // list shows as Month Day Year.
        auto *box = combo(styles, int(styles.indexOf(a.text(K::dateStyle).value_or(styles[0]))), host);
        connect(box, &QComboBox::currentTextChanged, this, [this](const QString &t) { m_model->setDateStyle(t); });
        return box;
    }
    if (id == QLatin1String("formbuildchoicerangecell")) {
        auto *row = new QWidget(host);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        const ChoiceRange range = a.get<ChoiceRange>(K::choiceRange).value_or(ChoiceRange{0, 100});
        auto *from = new QSpinBox(row);
        auto *to = new QSpinBox(row);
        // Set before the values, because a spin box starts with a maximum of 99 and would cut the
        // default end of 100.
        from->setRange(-100000, 100000);
        to->setRange(-100000, 100000);
        from->setValue(int(range.location));
        // The range is kept as start and length but edited as two ends: location 5 with length 10
        // shows 5 to 15.
        to->setValue(int(range.location + range.length));
        layout->addWidget(from);
        layout->addWidget(new QLabel(QStringLiteral("to"), row));
        layout->addWidget(to);
        const auto changed = [this, from, to] {
            // The ends may be entered in either order: 20 to 5 gives location 5 and length 15, so
            // the length is never negative. The boxes themselves are not swapped.
            const int low = std::min(from->value(), to->value()), high = std::max(from->value(), to->value());
            m_model->setChoiceRange(ChoiceRange{low, high - low});
        };
        connect(from, &QSpinBox::valueChanged, this, changed);
        connect(to, &QSpinBox::valueChanged, this, changed);
        return row;
    }
    if (id == QLatin1String("formbuildlocationoftextcell")) {
        auto *box = combo({QStringLiteral("Above"), QStringLiteral("Below"), QStringLiteral("Right"), QStringLiteral("Left")},
                          int(a.integer(K::locationOfText).value_or(0)), host);
        connect(box, &QComboBox::currentIndexChanged, this, [this](int i) { m_model->setLocationOfText(i); });
        return box;
    }
    return nullptr;
}

// Runs after model changes and after each rebuild. It updates only what the model's rules can
// alter behind an editor's back; row() returns null for rows this kind lacks, and those are
// skipped.
void FormBuilderSheet::refresh()
{
    if (m_previewRow)
        m_previewRow->update();
    if (QPushButton *commit = commitButton())
        commit->setEnabled(m_model->canCommit());
    if (QWidget *comb = row(QStringLiteral("formbuildhascombcell"))) {
        comb->setEnabled(m_model->combEnabled());
        // Follows the model when it has dropped the comb, for instance through another row.
        // Unchecking calls setHasComb(false), which may lead back here, but by then the box is
        // already unchecked and sends no further signal, so it ends after one round.
        if (auto *check = qobject_cast<QCheckBox *>(comb); check && !m_model->attributes().boolean(K::hasComb).value_or(false))
            check->setChecked(false);
    }
    if (QWidget *url = row(QStringLiteral("formbuildurlcell")))
        url->setEnabled(m_model->urlEnabled());
    if (auto *choices = qobject_cast<QPushButton *>(row(QStringLiteral("formbuildchoicescell")))) {
        const QStringList list = m_model->attributes().list(K::choices).value_or(QStringList());
        choices->setText(list.isEmpty() ? QStringLiteral("Add Choices…") : list.join(QStringLiteral(", ")));
    }
}

}  // namespace forms::builder
