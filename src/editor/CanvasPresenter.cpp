/*
 * Shows the note editor's menus, prompts and message boxes over the canvas view, and reaches the
 * clipboard and the desktop's link opening. Menus are placed by converting a rectangle in note
 * coordinates to a screen point, while dialogs are attached to the view's window. Menus and
 * message boxes are shown without blocking and delete themselves on closing, so a choice comes
 * back later through the caller's callback. What needs the view checks for it first and shows
 * nothing without it.
 */
#include "editor/CanvasPresenter.h"

#include "platform/canvas/NoteCanvasView.h"
#include "platform/ui/MenuFitting.h"
#include "platform/ui/NamePrompt.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace editor {

namespace {

// The widest an action sheet's message is shown, in pixels.
constexpr int kLongestSheetTitle = 480;

}  // namespace

CanvasPresenter::CanvasPresenter(canvas::NoteCanvasView &view, QObject *parent) : QObject(parent), m_view(&view)
{
}

// The point is the middle of the rectangle's bottom edge, taken from note to view to screen
// coordinates: a rectangle from (100, 50), 200 wide and 30 high, gives note point (200, 80).
// Without a view it is (0, 0).
QPoint CanvasPresenter::screenPointBelow(const QRectF &noteRect) const
{
    if (!m_view)
        return {};
    const QPointF at = m_view->noteViewport().viewPointOf(QPointF(noteRect.center().x(), noteRect.bottom()));
    return m_view->viewport()->mapToGlobal(at.toPoint());
}

void CanvasPresenter::presentActionSheet(const annotations::ActionSheetRequest &request)
{
    if (!m_view)
        return;
    auto *menu = new QMenu(m_view->viewport());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!request.message.isEmpty()) {
        // A menu is as wide as its entries, and the style cuts a longer section title off: the menu is
        // widened to the message (a very long one shortened in the middle).
        const QFontMetrics metrics = menu->fontMetrics();
        const QString title = metrics.elidedText(request.message, Qt::ElideMiddle, kLongestSheetTitle);
        menu->addSection(title);
        // The frame and one average character are added on both sides: a 200 pixel title with a
        // frame of 4 and characters of 7 gives 200 + 2 * 11 = 222.
        const int frame = menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu) +
                          menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu);
        menu->setMinimumWidth(metrics.horizontalAdvance(title) + 2 * (frame + metrics.averageCharWidth()));
    }
    for (const annotations::PresentedAction &entry : request.actions) {
        QAction *action = menu->addAction(entry.title);
        // An entry without a handler is still listed; choosing it just closes the menu.
        if (entry.handler)
            connect(action, &QAction::triggered, this, entry.handler);
    }
    // The title's width is read before the fitting, which may set its own minimum; the wider of
    // the two wins, so neither title nor entries are cut.
    const int titleWidth = menu->minimumWidth();
    ui::fitMenuToItems(*menu);
    if (titleWidth > menu->minimumWidth())
        menu->setMinimumWidth(titleWidth);
    menu->popup(screenPointBelow(request.sourceRect));
}

void CanvasPresenter::presentTextPrompt(const annotations::TextPromptRequest &request)
{
    if (!m_view)
        return;
    ui::showNamePrompt({.title = request.title,
                        .text = request.text,
                        .placeholder = request.placeholder,
                        .okText = request.confirmTitle,
                        .cancelText = request.cancelTitle,
                        .webAddress = request.webAddressKeyboard},
                       m_view->window(), this, request.confirmed);
}

void CanvasPresenter::showAlert(const QString &message)
{
    if (!m_view)
        return;
    auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok, m_view->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Escape counts as the second button and Enter presses the first. Without a view the handler is
// not called.
void CanvasPresenter::showTwoButtonAlert(const QString &message, const QString &first, const QString &second,
                                         std::function<void(const QString &title)> handler)
{
    if (!m_view)
        return;
    auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), message, QMessageBox::NoButton, m_view->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *firstButton = box->addButton(first, QMessageBox::AcceptRole);
    QPushButton *secondButton = box->addButton(second, QMessageBox::RejectRole);
    box->setDefaultButton(firstButton);
    box->setEscapeButton(secondButton);
    // The titles as given: a platform theme may add shortcut marks to the buttons' texts.
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [handler = std::move(handler), firstButton, first, second](QAbstractButton *button) {
                         // The buttons are told apart by pointer, so the handler gets exactly the
                         // string the caller passed in.
                         if (handler)
                             handler(button == firstButton ? first : second);
                     });
    box->open();
}

void CanvasPresenter::presentChoices(const QStringList &choices, const QString &current, const QRectF &sourceRect,
                                     std::function<void(const QString &chosen)> chosen)
{
    if (!m_view)
        return;
    auto *menu = new QMenu(m_view->viewport());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &choice : choices) {
        QAction *action = menu->addAction(choice);
        action->setCheckable(true);
        // With choices A, B, C and current B, only B is ticked; a current value not in the list
        // leaves all unticked.
        action->setChecked(choice == current);
        // The choice is copied, as the loop is long over when the action fires. Dismissing the
        // menu calls nothing.
        if (chosen)
            connect(action, &QAction::triggered, this, [chosen, choice] { chosen(choice); });
    }
    ui::fitMenuToItems(*menu);
    menu->popup(screenPointBelow(sourceRect));
}

void CanvasPresenter::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void CanvasPresenter::confirmOpeningLink(const QUrl &url, std::function<void(bool open)> answer)
{
    // Here a missing view still gives an answer, a refusal, so the caller isn't left waiting.
    if (!m_view) {
        if (answer)
            answer(false);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Question, QString(),
                                tr("Open %1?").arg(url.toDisplayString()), QMessageBox::Open | QMessageBox::Cancel,
                                m_view->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Enter alone must not open the link.
    box->setDefaultButton(QMessageBox::Cancel);
    // This fires however the box closes, and anything but the Open button answers false.
    connect(box, &QMessageBox::finished, this, [box, answer](int) {
        if (answer)
            answer(box->clickedButton() == box->button(QMessageBox::Open));
    });
    box->open();
}

// Needs no view, and calls back before it returns.
void CanvasPresenter::openExternally(const QUrl &url, std::function<void(bool opened)> done)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (done)
        done(opened);
}

}  // namespace editor
