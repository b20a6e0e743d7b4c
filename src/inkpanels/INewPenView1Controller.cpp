/*
 * Shows the panel that creates or edits a draw tool; m_editor holds the brush and decides what the
 * controls show. A click goes to a method of m_editor, and where a refresh is called for,
 * refreshControls asks the editor for a DrawToolControls and copies it onto the widgets. The
 * constructor builds the widgets once for a new tool, and beginEditing can then switch the panel
 * to an existing brush. Confirming checks the name, closes the popover and hands the brush to the
 * delegate, while cancelling just closes it.
 */
#include "inkpanels/INewPenView1Controller.h"

#include "ink/BrushBase.h"
#include "inkpanels/DrawToolListsView.h"
#include "inkpanels/PracticeCanvas.h"
#include "inkpanels/PressureCurvePage.h"
#include "toolbars/pickers/SwatchStrip.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ColorAssets.h"
#include "toolbars/ColorPalette.h"
#include "toolbars/pickers/ColorButtons.h"
#include "ui/components/controls/IStackViewSelect.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace inkpanels {

QValidator::State CustomNameValidator::validate(QString &input, int &) const
{
    const int length = static_cast<int>(input.size());
    // Invalid makes the line edit drop the edit. The stored length is that of the text before the
    // edit: with 10 characters in the field, one more typed arrives here as previous 10 and new
    // 11.
    return DrawToolEditor::allowsNameEdit(m_previousLength, m_previousLength, length) ? Acceptable : Invalid;
}

INewPenView1Controller::INewPenView1Controller(DrawToolPanelServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("newpenview1controller"));
    build();
    // The panel follows the on-screen keyboard's coming and going (it keeps its layout either way).
    if (QInputMethod *keyboard = QGuiApplication::inputMethod())
        connect(keyboard, &QInputMethod::visibleChanged, this, [this, keyboard] {
            if (keyboard->isVisible())
                keyboardWillShowWithNotification();
            else
                keyboardWillHideWithNotification();
        });
    // Has to follow build: it reads the colours of the nine buttons and writes to the rings, lists
    // and slider made there.
    refreshControls();
}

void INewPenView1Controller::keyboardWillShowWithNotification() {}

void INewPenView1Controller::keyboardWillHideWithNotification() {}

INewPenView1Controller::~INewPenView1Controller()
{
    // The practice area's widget is a child; delete it through its owner before the children go.
    m_practice.reset();
}

void INewPenView1Controller::beginEditing(std::shared_ptr<ink::BrushBase> brush, int index)
{
    m_editor.beginEditing(std::move(brush), index);
    // The editor now holds another brush; without this call the practice area would keep the one
    // it was given in build.
    setPracticeBrush();
    mLblTitle->setText(m_editor.title());
    if (const auto title = m_editor.confirmButtonTitle())
        mBtnCreate->setText(*title);
    // Set directly, because refreshControls touches the name only when the editor supplies
    // customNameShown.
    mTxtCustomName->setText(m_editor.brush()->customname);
    refreshControls();
}

QWidget *INewPenView1Controller::colorButtonRows()
{
    auto *holder = new QWidget;
    auto *grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    colorStackViewSelect = new components::IStackViewSelect;
    // The ring view and the buttons share one grid cell, so the selection can be drawn around a
    // button. The ring lets the mouse through, and the raise below puts the buttons on top.
    colorStackViewSelect->setAttribute(Qt::WA_TransparentForMouseEvents);
    colorStackViewSelect->numberOfColumns = 3;
    colorStackView = new QWidget;
    colorStackView->setObjectName(QStringLiteral("colorStackView"));
    auto *rows = new QVBoxLayout(colorStackView);
    rows->setContentsMargins(4, 4, 4, 4);
    const QList<QColor> defaults = toolbars::ColorPalette::defaultColors();
    for (int r = 0; r < 3; ++r) {
        auto *rowView = new QWidget;
        auto *row = new QHBoxLayout(rowView);
        row->setContentsMargins(0, 0, 0, 0);
        for (int c = 0; c < 3; ++c) {
            // Counts row by row: row 2, column 1 gives 2 * 3 + 1 = 7.
            const int j = r * 3 + c;
            auto *button = new toolbars::IColorButton;
            button->setObjectName(QStringLiteral("colorButton%1").arg(j));
            // With fewer than nine default colours, the remaining buttons keep the colour they
            // were constructed with.
            if (j < defaults.size())
                button->color = defaults[j];
            // The button is captured rather than its colour, so a click takes the colour it has at
            // that moment; refreshControls may have recoloured the ninth.
            connect(button, &QAbstractButton::clicked, this, [this, button] { changeColorFromButton(*button); });
            colorButtons[size_t(j)] = button;
            row->addWidget(button);
        }
        rows->addWidget(rowView);
    }
    // The ninth button presents its own colour grid from the panel.
    colorButtons[8]->hasRainbowButton = true;
    colorButtons[8]->parentVC = this;
    colorStackViewSelect->stackView = colorStackView;
    grid->addWidget(colorStackViewSelect, 0, 0);
    grid->addWidget(colorStackView, 0, 0);
    colorStackView->raise();
    return holder;
}

std::array<QColor, 9> INewPenView1Controller::colorButtonColors() const
{
    std::array<QColor, 9> colors;
    for (size_t j = 0; j < colors.size(); ++j)
        colors[j] = colorButtons[j]->color;
    return colors;
}

void INewPenView1Controller::changeColorFromButton(const toolbars::IColorButton &button)
{
    afterEdit(m_editor.changeColor(button.color));
}

// Lays a row of flat buttons over its ring in one holder and hands the row and the ring back
// through `stack` and `ring`. refreshControls hides a whole group through the stack's
// parentWidget(), which is this holder, so the stack must stay its direct child.
QWidget *INewPenView1Controller::buttonRow(const QStringList &titles, const QString &name, QWidget **stack,
                                           components::IStackViewSelect **ring, const std::function<void(int)> &clicked)
{
    auto *holder = new QWidget;
    auto *grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    *ring = new components::IStackViewSelect;
    (*ring)->setAttribute(Qt::WA_TransparentForMouseEvents);
    (*ring)->drawCircleSelection = false;
    *stack = new QWidget;
    (*stack)->setObjectName(name);
    auto *row = new QHBoxLayout(*stack);
    row->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles[i]);
        button->setFlat(true);
        // `clicked` is copied into the connection, because the callers pass a temporary that is
        // gone soon after buttonRow returns.
        connect(button, &QPushButton::clicked, this, [clicked, i] { clicked(i); });
        row->addWidget(button);
    }
    (*ring)->stackView = *stack;
    grid->addWidget(*ring, 0, 0);
    grid->addWidget(*stack, 0, 0);
    (*stack)->raise();
    return holder;
}

void INewPenView1Controller::build()
{
    m_content = new QWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_content);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(8);

    auto *bar = new QHBoxLayout;
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("cancel"));
    mLblTitle = new QLabel(m_editor.title());
    QFont titleFont = mLblTitle->font();
    titleFont.setBold(true);
    mLblTitle->setFont(titleFont);
    mBtnCreate = new QPushButton(QStringLiteral("Create"));
    mBtnCreate->setObjectName(QStringLiteral("create"));
    mBtnCreate->setDefault(true);
    bar->addWidget(btnCancel);
    bar->addWidget(mLblTitle, 1, Qt::AlignCenter);
    bar->addWidget(mBtnCreate);
    layout->addLayout(bar);

    mTxtCustomName = new QPushButton(m_editor.brush()->customname);
    mTxtCustomName->setObjectName(QStringLiteral("customName"));
    mTxtCustomName->setFlat(true);
    mTxtCustomName->setToolTip(QStringLiteral("Name of the draw tool"));
    layout->addWidget(mTxtCustomName);

    const PracticeAreaFactory factory =
        m_services.practiceAreaFactory ? m_services.practiceAreaFactory : PracticeAreaFactory(makePracticeCanvas);
    m_practice = factory(m_content);
    // A factory that yields nothing is replaced by the built-in canvas, since m_practice is used
    // without a check from here on, for instance in showEvent.
    if (!m_practice)
        m_practice = makePracticeCanvas(m_content);
    m_practice->widget()->setMinimumHeight(140);
    layout->addWidget(m_practice->widget(), 2);
    btnClear = new QPushButton(QStringLiteral("Clear"));
    btnClear->setObjectName(QStringLiteral("clearPractice"));
    layout->addWidget(btnClear, 0, Qt::AlignRight);
    // The connector sample is the practice area's own: the boxes a connector drawn on it joins.
    practiceConnectorView = m_practice->connectorSampleView();
    setPracticeBrush();

    // A preset hands the editor's brush to the practice area again and then refreshes
    // unconditionally, whereas the rows below refresh only when the editor's answer is true.
    layout->addWidget(buttonRow({QStringLiteral("Pen"), QStringLiteral("Fountain Pen"), QStringLiteral("Text Highlighter"),
                                 QStringLiteral("Marker")},
                                QStringLiteral("presetStackView"), &presetStackView, &presetStackViewSelect,
                                [this](int i) {
                                    m_editor.applyPreset(i);
                                    setPracticeBrush();
                                    afterEdit(true);
                                }));
    auto *typeRow = new QHBoxLayout;
    // Button 0 is Fixed Width, so `i == 0` passes true for it and false for Pressure.
    typeRow->addWidget(buttonRow({QStringLiteral("Fixed Width"), QStringLiteral("Pressure")},
                                 QStringLiteral("typeStackView"), &typeStackView, &typeStackViewSelect,
                                 [this](int i) { afterEdit(m_editor.changeSizeType(i == 0, m_services.largeScreen)); }),
                       1);
    btnCustomizePressureCurve = new QPushButton(QStringLiteral("Pressure Curve…"));
    btnCustomizePressureCurve->setObjectName(QStringLiteral("customizePressureCurve"));
    typeRow->addWidget(btnCustomizePressureCurve);
    layout->addLayout(typeRow);
    layout->addWidget(buttonRow({QStringLiteral("Solid"), QStringLiteral("Dashed")},
                                QStringLiteral("connectorTypeStackView"), &connectorTypeStackView,
                                &connectorTypeStackViewSelect,
                                [this](int i) { afterEdit(m_editor.changeConnectorType(i, m_services.largeScreen)); }));
    layout->addWidget(buttonRow({QStringLiteral("No Arrow"), QStringLiteral("Start"), QStringLiteral("End"),
                                 QStringLiteral("Both")},
                                QStringLiteral("connectorEndTypeStackView"), &connectorEndTypeStackView,
                                &connectorEndTypeStackViewSelect,
                                [this](int i) { afterEdit(m_editor.changeConnectorEndType(i, m_services.largeScreen)); }));

    auto *parts = new QHBoxLayout;
    btnPen = new QPushButton(QStringLiteral("Pen"));
    btnHighlight = new QPushButton(QStringLiteral("Highlighter"));
    parts->addWidget(btnPen);
    parts->addWidget(btnHighlight);
    layout->addLayout(parts);

    // The factories pointer is dereferenced here, so the services must carry one before a panel is
    // made.
    lists = new DrawToolListsView(m_services.context, *m_services.factories);
    layout->addWidget(lists);
    // The lists are the colour controls on screen; the colour buttons stay in the layout, hidden.
    QWidget *colorRows = colorButtonRows();
    colorRows->setObjectName(QStringLiteral("colorButtonRows"));
    layout->addWidget(colorRows);
    // Hidden but still needed: refreshControls passes the colours of these buttons to the editor
    // and writes the ninth one back.
    colorRows->hide();

    auto *opacityRow = new QHBoxLayout;
    opacityRow->addWidget(new QLabel(QStringLiteral("Opacity")));
    opacitySlider = new QSlider(Qt::Horizontal);
    opacitySlider->setObjectName(QStringLiteral("opacity"));
    // A thousand steps, so 350 on the slider stands for an opacity of 0.35.
    opacitySlider->setRange(0, 1000);
    opacityRow->addWidget(opacitySlider, 1);
    layout->addLayout(opacityRow);

    connect(btnCancel, &QPushButton::clicked, this, &INewPenView1Controller::cancel);
    connect(mBtnCreate, &QPushButton::clicked, this, &INewPenView1Controller::confirmBrush);
    connect(mTxtCustomName, &QPushButton::clicked, this, &INewPenView1Controller::showCustomNameAlert);
    connect(btnClear, &QPushButton::clicked, this, [this] { m_practice->clearCanvas(); });
    connect(btnCustomizePressureCurve, &QPushButton::clicked, this, &INewPenView1Controller::openPressureCurvePage);
    connect(btnPen, &QPushButton::clicked, this, [this] { afterEdit(m_editor.selectPenPart(true)); });
    connect(btnHighlight, &QPushButton::clicked, this, [this] { afterEdit(m_editor.selectPenPart(false)); });
    // refreshControls sets the slider with its signals blocked, so only the user's changes arrive here.
    connect(opacitySlider, &QSlider::valueChanged, this, [this](int value) { m_editor.changeOpacity(value / 1000.0); });
    // The result of changeColor is dropped, so a colour chosen in the list causes no refresh here;
    // a size does when chooseListSize returns true.
    lists->colorChosen = [this](const QColor &color) { m_editor.changeColor(color); };
    lists->sizeChosen = [this](int row) { afterEdit(m_editor.chooseListSize(row)); };
}

void INewPenView1Controller::setPracticeBrush()
{
    m_practice->setSelectedBrush(m_editor.brush());
}

void INewPenView1Controller::afterEdit(bool refresh)
{
    if (refresh)
        refreshControls();
}

void INewPenView1Controller::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A showing starts with an empty practice area, and the controls are read from the editor
    // again in case the brush changed while the panel was hidden.
    m_practice->clearCanvas();
    refreshControls();
}

// Copies the editor's view of the brush onto the widgets. An optional field left empty means that
// its widget keeps what it shows, apart from the visibility flags, which have a default in
// value_or.
void INewPenView1Controller::refreshControls()
{
    const DrawToolControls c = m_editor.controls(m_services.notesFlavour, m_services.largeScreen, colorButtonColors());
    const QColor active = ui::namedColor(QStringLiteral("color_stroke_selected"));
    const QColor other = ui::namedColor(QStringLiteral("mydarkgray"));
    // Without largeScreen the tints and these visibilities are left as build made them.
    if (m_services.largeScreen) {
        btnPen->setHidden(c.penPartButtonsHidden);
        btnHighlight->setHidden(c.penPartButtonsHidden);
        auto tint = [](QPushButton *button, const QColor &color) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, color);
            button->setPalette(palette);
        };
        tint(btnPen, c.penButtonIsActive ? active : other);
        tint(btnHighlight, c.penButtonIsActive ? other : active);
        // When the editor gives no answer, the width row is shown but the two connector rows below
        // are hidden.
        typeStackView->parentWidget()->setHidden(c.widthTypeHidden.value_or(false));
        const bool connectorHidden = c.connectorControlsHidden.value_or(true);
        connectorTypeStackView->parentWidget()->setHidden(connectorHidden);
        connectorEndTypeStackView->parentWidget()->setHidden(connectorHidden);
    }
    if (practiceConnectorView)
        practiceConnectorView->setHidden(c.connectorSampleHidden);
    presetStackViewSelect->selectedIdx = c.presetIdx;
    presetStackViewSelect->update();
    if (c.sizeButtonIdx)
        sizeStackViewSelectIdx = *c.sizeButtonIdx;
    if (c.sizeToMark)
        lists->selectSizeCell(*c.sizeToMark);
    if (c.customNameShown)
        mTxtCustomName->setText(*c.customNameShown);
    {
        // Without the blocker, valueChanged would write the rounded value back into the brush: an
        // opacity of 0.3336 is shown as 334 and would turn into 0.334.
        const QSignalBlocker blocker(opacitySlider);
        opacitySlider->setValue(static_cast<int>(std::lround(c.opacity * 1000)));
    }
    if (c.ninthColorButton) {
        colorButtons[8]->color = *c.ninthColorButton;
        colorButtons[8]->update();
    }
    if (c.colorButtonIdx) {
        colorStackViewSelect->selectedIdx = *c.colorButtonIdx;
        colorStackViewSelect->update();
    }
    // This may add the colour to the palette, so a refresh can change more than the display.
    if (c.colorToMarkOrAdd)
        lists->selectOrAddColor(*c.colorToMarkOrAdd);
    // widthTypeIdx stands for the whole group: the two connector indices are dereferenced without
    // a test of their own, so the editor has to fill them whenever it fills this one.
    if (c.widthTypeIdx) {
        typeStackViewSelect->selectedIdx = *c.widthTypeIdx;
        btnCustomizePressureCurve->setHidden(c.pressureCurveButtonHidden.value_or(false));
        connectorTypeStackViewSelect->selectedIdx = *c.connectorTypeIdx;
        connectorEndTypeStackViewSelect->selectedIdx = *c.connectorEndTypeIdx;
        typeStackViewSelect->update();
        connectorTypeStackViewSelect->update();
        connectorEndTypeStackViewSelect->update();
    }
}

void INewPenView1Controller::showCustomNameAlert()
{
    // Stays empty when the dialog is cancelled, which leaves the current name alone. A
    // promptCustomName function replaces the dialog and, with it, the validator.
    std::optional<QString> name;
    if (promptCustomName) {
        name = promptCustomName();
    } else {
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("Custom Name (10 Characters Maximum) "));
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Custom Name (10 Characters Maximum) ")));
        auto *field = new QLineEdit;
        field->setPlaceholderText(QStringLiteral("Custom Name"));
        auto *validator = new CustomNameValidator(field);
        field->setValidator(validator);
        // textChanged follows an accepted edit, so at the next edit the validator knows how long
        // the text was before it.
        connect(field, &QLineEdit::textChanged, validator,
                [validator](const QString &text) { validator->setPreviousLength(static_cast<int>(text.size())); });
        layout->addWidget(field);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        if (dialog.exec() == QDialog::Accepted)
            name = field->text();
    }
    if (name)
        applyCustomName(*name);
}

void INewPenView1Controller::applyCustomName(const QString &text)
{
    // The button shows the text the editor returns, which need not equal the text typed.
    // confirmBrush later reads the name from this button.
    mTxtCustomName->setText(m_editor.applyCustomName(text));
}

void INewPenView1Controller::confirmBrush()
{
    // On a refused name the panel stays open with its brush and the delegate hears nothing, so the
    // user can enter a name and confirm again.
    if (!m_editor.confirm(mTxtCustomName->text())) {
        const QString title = QStringLiteral("Custom Name");
        const QString message = QStringLiteral("Please Input Custom Name.");
        if (showAlert)
            showAlert(title, message);
        else
            QMessageBox::information(this, title, message, QMessageBox::Ok);
        return;
    }
    // The popover is told to close before the delegate gets the brush. The dismiss handler in
    // DrawToolsHost uses deleteLater, so this panel and its editor still exist when notifyDelegate
    // runs.
    if (dismissPopover)
        dismissPopover();
    notifyDelegate();
}

void INewPenView1Controller::notifyDelegate()
{
    mCancelled = false;
    if (!delegate)
        return;
    // The two calls lead to different writes in DrawToolsHost: an edited brush updates its preset,
    // a created one becomes a new preset.
    if (m_editor.isEditingPen())
        delegate->didEditBrush(m_editor.shouldEditBrushIdx(), m_editor.brush());
    else
        delegate->didCreateBrush(m_editor.brush());
}

// The delegate is not called, so the host stores nothing for this panel.
void INewPenView1Controller::cancel()
{
    mCancelled = true;
    if (dismissPopover)
        dismissPopover();
}

void INewPenView1Controller::openPressureCurvePage()
{
    // Closing merely hides a page, so the previous one may still be there; it is discarded and a
    // new page is made for the brush the editor holds now.
    if (m_view4)
        m_view4->deleteLater();
    foundation::UserDefaults &defaults = m_services.defaults ? *m_services.defaults : foundation::UserDefaults::standard();
    auto *page = new INewPenView4Controller(m_editor.brush(), defaults, m_content);
    page->closePage = [this] { closePressureCurvePage(); };
    m_view4 = page;
    const int width = m_content->width();
    // The page is placed by hand, outside the layout, just past the right edge: with a content
    // width of 470 it starts at x = 470 and slides to 0 in 300 ms. It does not follow a later
    // resize of the panel.
    page->setGeometry(width, 0, width, m_content->height());
    page->show();
    page->raise();
    // The page is the animation's parent, so deleting the page during the slide ends the animation
    // too.
    auto *animation = new QPropertyAnimation(page, "pos", page);
    animation->setDuration(300);
    animation->setStartValue(QPoint(width, 0));
    animation->setEndValue(QPoint(0, 0));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void INewPenView1Controller::closePressureCurvePage()
{
    if (!m_view4)
        return;
    QPointer<INewPenView4Controller> page = m_view4;
    auto *animation = new QPropertyAnimation(page, "pos", page);
    animation->setDuration(300);
    // Starts from where the page is now, so closing it before it has fully slid in causes no jump
    // to 0.
    animation->setStartValue(page->pos());
    animation->setEndValue(QPoint(m_content->width(), 0));
    // The page is hidden once it is out of view but not deleted; it stays until the next opening
    // replaces it or the panel goes.
    connect(animation, &QPropertyAnimation::finished, page, [page] {
        if (page)
            page->hide();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace inkpanels
