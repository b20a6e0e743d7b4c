#pragma once

#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace components {

// Short alerts shown window-modally over a widget. They never block: each is opened and answers
// through its callbacks once it has closed. Texts are shown as plain text.

enum class AlertActionStyle { Default, Cancel, Destructive };

// A new alert with the title as its main text and the message below it (either may be absent). It
// deletes itself after closing.
QMessageBox *makeAlertController(QWidget *parent, const std::optional<QString> &title,
                                 const std::optional<QString> &message);

// Adds a button; tapping it closes the alert and then calls the handler.
QAbstractButton *makeAlertAction(QMessageBox *alert, const QString &title, AlertActionStyle style,
                                 std::function<void()> handler = {});

// Closes whatever the presenter's window is showing in a dialog, then opens the alert over it.
void presentAlert(QWidget *presenter, QMessageBox *alert);

// One "OK" button; the completion runs after it is tapped and the alert has closed.
QMessageBox *showAlert(QWidget *presenter, const std::optional<QString> &title,
                       const std::optional<QString> &message, std::function<void()> completion = {});

// Two buttons, in this order; the handler gets the title of the tapped one.
QMessageBox *showTwoButtonAlert(QWidget *presenter, const std::optional<QString> &title,
                                const std::optional<QString> &message, const QString &firstTitle,
                                const QString &secondTitle, AlertActionStyle firstStyle,
                                AlertActionStyle secondStyle,
                                std::function<void(const QString &tappedTitle)> handler);

}  // namespace components
