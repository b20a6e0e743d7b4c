/*
 * Builds message boxes that answer through callbacks instead of blocking. An alert is made, given
 * its buttons and then presented; closing it emits finished, on which the handler of the clicked
 * button runs and the alert is scheduled for deletion. The one- and two-button helpers follow that
 * same order, and the pointers they return are good only until the alert has closed.
 */
#include "ui/components/alerts/Alerts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace components {

namespace {

QMessageBox::ButtonRole roleFor(AlertActionStyle style)
{
    switch (style) {
    case AlertActionStyle::Cancel:
        return QMessageBox::RejectRole;
    case AlertActionStyle::Destructive:
        return QMessageBox::DestructiveRole;
    case AlertActionStyle::Default:
        break;
    }
    // Default leaves the switch and gets the accepting role.
    return QMessageBox::AcceptRole;
}

}  // namespace

QMessageBox *makeAlertController(QWidget *parent, const std::optional<QString> &title,
                                 const std::optional<QString> &message)
{
    auto *alert = new QMessageBox(parent);
    alert->setIcon(QMessageBox::NoIcon);
    alert->setWindowTitle(QApplication::applicationDisplayName());
    alert->setTextFormat(Qt::PlainText);
    if (title) {
        alert->setText(*title);
        if (message) {
            // The text format set above covers only the main text. Qt creates the label for the
            // informative text in this call, so it can be looked up only afterwards.
            alert->setInformativeText(*message);
            // Messages may carry names from documents; never let them be read as markup.
            if (auto *label = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
                label->setTextFormat(Qt::PlainText);
        }
    } else if (message) {
        // A message without a title takes the main text's place.
        alert->setText(*message);
    }
    // deleteLater waits for the event loop, so handlers connected to finished after this one can
    // still read the alert.
    QObject::connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
    return alert;
}

QAbstractButton *makeAlertAction(QMessageBox *alert, const QString &title, AlertActionStyle style,
                                 std::function<void()> handler)
{
    QPushButton *button = alert->addButton(title, roleFor(style));
    // Escape or closing the window then counts as a click on this button, and its handler runs.
    if (style == AlertActionStyle::Cancel)
        alert->setEscapeButton(button);
    if (handler) {
        // finished comes after the alert has hidden, so the handler sees it closed.
        QObject::connect(alert, &QDialog::finished, alert, [alert, button, handler = std::move(handler)] {
            // Every button with a handler listens to the same signal, so each must check that it
            // was the one clicked. An alert dismissed by reject has no clicked button and matches
            // none.
            if (alert->clickedButton() == button)
                handler();
        });
    }
    return button;
}

void presentAlert(QWidget *presenter, QMessageBox *alert)
{
    if (presenter) {
        // Dismiss what the window presents, innermost first; a dismissed alert runs no handler.
        auto dialogs = presenter->window()->findChildren<QDialog *>();
        // findChildren lists a dialog before those nested in it, hence the reversal.
        std::reverse(dialogs.begin(), dialogs.end());
        for (QDialog *dialog : dialogs)
            if (dialog != alert && dialog->isVisible())
                dialog->reject();
    }
    alert->setWindowModality(presenter ? Qt::WindowModal : Qt::ApplicationModal);
    alert->open();
}

QMessageBox *showAlert(QWidget *presenter, const std::optional<QString> &title,
                       const std::optional<QString> &message, std::function<void()> completion)
{
    QMessageBox *alert = makeAlertController(presenter, title, message);
    QAbstractButton *ok =
        makeAlertAction(alert, QStringLiteral("OK"), AlertActionStyle::Default, std::move(completion));
    alert->setDefaultButton(qobject_cast<QPushButton *>(ok));
    // With OK as the escape button, the completion also runs when the alert is closed by Escape.
    alert->setEscapeButton(ok);
    presentAlert(presenter, alert);
    return alert;
}

QMessageBox *showTwoButtonAlert(QWidget *presenter, const std::optional<QString> &title,
                                const std::optional<QString> &message, const QString &firstTitle,
                                const QString &secondTitle, AlertActionStyle firstStyle,
                                AlertActionStyle secondStyle,
                                std::function<void(const QString &tappedTitle)> handler)
{
    QMessageBox *alert = makeAlertController(presenter, title, message);
    // Both buttons call one shared function object, so state held in the handler is common to
    // them. The wrapper passed on is never empty, so the test for an empty handler is made inside
    // it.
    auto shared = std::make_shared<std::function<void(const QString &)>>(std::move(handler));
    for (const auto &[buttonTitle, style] :
         {std::pair{firstTitle, firstStyle}, std::pair{secondTitle, secondStyle}}) {
        // The title is copied into the callback because the pair it comes from is gone after the
        // loop. Two equal titles would look the same to the handler.
        makeAlertAction(alert, buttonTitle, style, [shared, buttonTitle = buttonTitle] {
            if (*shared)
                (*shared)(buttonTitle);
        });
    }
    presentAlert(presenter, alert);
    return alert;
}

}  // namespace components
