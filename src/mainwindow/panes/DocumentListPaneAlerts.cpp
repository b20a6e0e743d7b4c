/*
 * Builds the message box and the name prompt the library panes ask with. Both are shown without
 * blocking, so the caller goes on at once and the result comes later through its callback.
 */
#include "mainwindow/panes/DocumentListPaneAlerts.h"
#include "platform/ui/NamePrompt.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace mainwindow {

void askLibraryQuestion(QWidget *parent, const QString &title, const QString &message, const QStringList &buttons,
                        std::function<void(int)> answer)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("libraryQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->setIcon(QMessageBox::Question);
    QList<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i) {
        const QString &text = buttons[i];
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        // "Cancel" has to match exactly, "Delete" only at the start: "Delete 3 Notes" becomes
        // destructive, while "OK" keeps the accept role.
        if (text == QLatin1String("Cancel"))
            role = QMessageBox::RejectRole;
        else if (text.startsWith(QLatin1String("Delete")))
            role = QMessageBox::DestructiveRole;
        QPushButton *button = box->addButton(text, role);
        // Escape counts as a click on this button, so the answer is its index and not -1.
        if (role == QMessageBox::RejectRole)
            box->setEscapeButton(button);
        made.append(button);
    }
    // Shared by both handlers: a click sets it, so the destruction that follows doesn't answer a
    // second time.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [made, answer, answered](QAbstractButton *clicked) {
        *answered = true;
        if (answer)
            answer(int(made.indexOf(clicked)));
    });
    // The box deletes itself when closed and also goes with its parent; either way a question
    // without a click reports -1.
    QObject::connect(box, &QObject::destroyed, [answer, answered] {
        if (!*answered && answer)
            answer(-1);
    });
    box->open();
}

void askLibraryName(QWidget *parent, const QString &title, const QString &placeholder,
                    std::function<void(const QString &)> accepted)
{
    ui::showNamePrompt({.title = title,
                        .placeholder = placeholder,
                        .okText = QStringLiteral("OK"),
                        .cancelText = QStringLiteral("Cancel"),
                        .objectName = QStringLiteral("libraryNamePrompt")},
                       parent, nullptr, std::move(accepted));
}

}  // namespace mainwindow
