/*
 * Puts the ink panels in popovers anchored to the Draw Tools button and turns their answers into
 * writes to the preset store. Opening the menu reloads the presets; an entry leads to the detail
 * popover, and from there a queued call leads to the edit panel. The panel and the detail view are
 * built anew for a showing, while the eraser options widget is made once and handed from popover
 * to popover. openBrushDetail sets m_detailBrush, and without it the brushDetail callbacks for
 * deleting, duplicating, colour and size do nothing.
 */
#include "inkpanels/DrawToolsHost.h"

#include "ink/BrushBase.h"
#include "inkpanels/IEraserOptionsController.h"
#include "platform/ui/Popover.h"
#include "toolbars/BrushPresetStore.h"
#include "ui/components/controls/MenuToolButton.h"

#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

namespace inkpanels {

namespace {

// Shows `content` in a popover from `anchor`; the popover and its content go when it closes.
ui::Popover *presentInPopover(QWidget *content, QWidget *anchor, const QSize &size, bool keepContent = false)
{
    auto *popover = new ui::Popover(content, anchor ? anchor->window() : nullptr);
    popover->setSourceView(anchor);
    popover->setPreferredContentSize(size);
    QPointer<QWidget> kept = content;
    // Kept content is detached before the popover is deleted; as a child of the popover it would
    // be destroyed with it and be missing at the next showing. The popover deletes itself here,
    // which is why callers hold it through a QPointer.
    popover->setDismissHandler([popover, kept, keepContent] {
        if (keepContent && kept) {
            kept->hide();
            kept->setParent(nullptr);
        }
        popover->deleteLater();
    });
    popover->present();
    return popover;
}

}  // namespace

// m_presets takes the context from m_services, not from the moved-from parameter, so m_services
// must stay declared ahead of m_presets in the class.
DrawToolsHost::DrawToolsHost(DrawToolPanelServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_presets(std::make_unique<toolbars::BrushPresetStore>(m_services.context))
{
    m_eraserOptions = new IEraserOptionsController;
}

DrawToolsHost::~DrawToolsHost()
{
    // While a popover shows the options they have a parent that deletes them. The host deletes
    // them only when parentless, the state they start in and return to on dismissal.
    if (m_eraserOptions && !m_eraserOptions->parent())
        delete m_eraserOptions;
}

QToolButton *DrawToolsHost::makeButton(QWidget *parent)
{
    // Its menu opens on a press, with its arrow beside the text rather than over its last letter.
    auto *button = new components::MenuToolButton(parent);
    button->setObjectName(QStringLiteral("drawTools"));
    button->setText(QStringLiteral("Draw Tools"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillMenu(menu); });
    button->setMenu(menu);
    m_button = button;
    return button;
}

QWidget *DrawToolsHost::anchor() const
{
    return m_button;
}

void DrawToolsHost::fillMenu(QMenu *menu)
{
    menu->clear();
    menu->addAction(QStringLiteral("New Draw Tool…"), this, &DrawToolsHost::openNewDrawTool);
    auto *presets = menu->addMenu(QStringLiteral("Draw Tools"));
    const auto brushes = m_presets->loadPresets();
    for (int i = 0; i < brushes.size(); ++i) {
        const auto brush = brushes[i];
        const QImage icon = brush->previewIcon(QSizeF(20, 20), menu->devicePixelRatioF());
        // `i` is the preset's place in this load, 2 for the third one, and travels through
        // openBrushDetail to beginEditing. The captured shared pointer keeps the brush alive as
        // long as the action.
        presets->addAction(QIcon(QPixmap::fromImage(icon)), brush->customname, this,
                           [this, brush, i] { openBrushDetail(brush, i); });
    }
    presets->setEnabled(!brushes.isEmpty());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Eraser Options…"), this, [this] { openEraserOptions(); });
}

void DrawToolsHost::openNewDrawTool()
{
    openEditDrawTool(nullptr, 0);
}

void DrawToolsHost::openEditDrawTool(const std::shared_ptr<ink::BrushBase> &brush, int index)
{
    auto *panel = new INewPenView1Controller(m_services);
    panel->delegate = this;
    if (brush)
        panel->beginEditing(brush, index);
    m_panel = panel;
    auto *popover = presentInPopover(panel, anchor(), QSize(470, 670));
    QPointer<ui::Popover> guard = popover;
    panel->dismissPopover = [guard] {
        if (guard)
            guard->dismiss();
    };
}

void DrawToolsHost::openBrushDetail(const std::shared_ptr<ink::BrushBase> &brush, int index)
{
    if (!brush)
        return;
    m_detailBrush = brush;
    m_detailIndex = index;
    auto *detail = new BrushDetailViewController(brush, m_services.context, *m_services.factories, m_services.notesFlavour);
    detail->delegate = this;
    m_detail = detail;
    auto *popover = presentInPopover(detail, anchor(), QSize(340, 180));
    QPointer<ui::Popover> guard = popover;
    detail->dismissPopover = [guard] {
        if (guard)
            guard->dismiss();
    };
}

void DrawToolsHost::openEraserOptions(QWidget *sender)
{
    if (!m_eraserOptions)
        return;
    m_tempEraseButton = sender;
    // A sender that is hidden by now gives way to the button. It is still remembered, and
    // reopening checks its visibility afresh.
    QWidget *on = sender && sender->isVisible() ? sender : anchor();
    auto *popover = presentInPopover(m_eraserOptions, on, QSize(300, 420), true);
    QPointer<ui::Popover> guard = popover;
    m_eraserOptions->dismissPopover = [guard] {
        if (guard)
            guard->dismiss();
    };
    // An eraser that may remove nothing is refused: the message leads back to the options.
    connect(popover, &ui::Popover::dismissed, this, [this] {
        // Auto-Deselect is not among the erase kinds: with it as the only switch on, the message
        // still appears.
        if (!m_eraserOptions || !eraserOptionsAllOff(m_eraserOptions->options()))
            return;
        const QString message = QStringLiteral("Please turn on at least one item to erase.");
        // The QPointer covers an alert that is answered after the host is gone.
        auto reopen = [self = QPointer<DrawToolsHost>(this)] {
            if (self)
                self->openEraserOptions(self->m_tempEraseButton);
        };
        if (m_alert) {
            m_alert(message, reopen);
            return;
        }
        auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok,
                                    m_button ? m_button->window() : nullptr);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        // finished comes for OK and for Escape alike, so the options open again either way.
        connect(box, &QMessageBox::finished, this, reopen);
        box->open();
    });
}

void DrawToolsHost::setEraserClearCallbacks(std::function<void()> clearPage, std::function<void()> clearAll)
{
    m_eraserOptions->_clearPagecallback = std::move(clearPage);
    m_eraserOptions->_clearEntirecallback = std::move(clearAll);
}

void DrawToolsHost::didCreateBrush(const std::shared_ptr<ink::BrushBase> &brush)
{
    if (brush)
        m_presets->createPreset(*brush);
}

// The index is not used, as the store is given the brush itself. A brush without mBrushStyle is
// not written.
void DrawToolsHost::didEditBrush(int, const std::shared_ptr<ink::BrushBase> &brush)
{
    if (brush && brush->mBrushStyle)
        m_presets->updatePreset(*brush);
}

void DrawToolsHost::brushDetailEditDetails()
{
    // The popover closes first; the panel opens from the same button.
    const auto brush = m_detailBrush;
    const int index = m_detailIndex;
    // The queued call holds its own copies of the brush and index, so a detail popover opened
    // before it runs cannot change what is edited.
    QMetaObject::invokeMethod(this, [this, brush, index] { openEditDrawTool(brush, index); }, Qt::QueuedConnection);
}

void DrawToolsHost::brushDetailDelete()
{
    if (m_detailBrush)
        m_presets->deletePreset(*m_detailBrush);
}

void DrawToolsHost::brushDetailDuplicate()
{
    if (m_detailBrush)
        (void)m_presets->duplicatePreset(*m_detailBrush);
}

void DrawToolsHost::brushDetailColorChanged(const QColor &color)
{
    if (!m_detailBrush)
        return;
    // This is the shared object the detail view was given; it is changed in memory first, then
    // stored, with no confirm step.
    m_detailBrush->color = color;
    m_presets->updatePreset(*m_detailBrush);
}

void DrawToolsHost::brushDetailSizeChanged(double size)
{
    if (!m_detailBrush)
        return;
    toolbars::setPresetBrushSize(*m_detailBrush, size);
    m_presets->updatePreset(*m_detailBrush);
}

}  // namespace inkpanels
