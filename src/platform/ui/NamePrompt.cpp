/*
 * Builds a text input dialog from a NamePrompt, connects its answer, then waits for it or opens it
 * and returns at once. The order matters: the text is set before it is selected, and the dialog is
 * measured before its OK button is looked up.
 */
#include "platform/ui/NamePrompt.h"

#include "platform/ui/DialogFitting.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

QInputDialog *showNamePrompt(const NamePrompt &prompt, QWidget *parent, QObject *receiver,
                             std::function<void(const QString &)> accepted)
{
    auto *dialog = new QInputDialog(parent);
    if (!prompt.objectName.isEmpty())
        dialog->setObjectName(prompt.objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(prompt.title);
    dialog->setLabelText(prompt.shownLabel());
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(prompt.text);
    if (!prompt.okText.isEmpty())
        dialog->setOkButtonText(prompt.okText);
    if (!prompt.cancelText.isEmpty())
        dialog->setCancelButtonText(prompt.cancelText);
    if (auto *field = dialog->findChild<QLineEdit *>()) {
        field->setPlaceholderText(prompt.placeholder);
        if (prompt.webAddress)
            field->setInputMethodHints(Qt::ImhUrlCharactersOnly);
        field->selectAll();
    }
    // An empty function is left unconnected, since calling one throws.
    if (accepted)
        QObject::connect(dialog, &QInputDialog::textValueSelected, receiver ? receiver : dialog, std::move(accepted));
    // The dialog makes its buttons when first measured here, enabled.
    fitDialogToTitle(*dialog);
    if (prompt.refusesEmptyName) {
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (ok) {
            // textValueChanged reports only later edits, so the starting text is checked here: a
            // prompt opened with " " starts with OK disabled.
            ok->setEnabled(prompt.canConfirm(prompt.text));
            // The lambda holds its own copy of the prompt, because an opened dialog can outlive
            // the caller's.
            QObject::connect(dialog, &QInputDialog::textValueChanged, ok,
                             [ok, prompt](const QString &typed) { ok->setEnabled(prompt.canConfirm(typed)); });
        }
    }
    if (prompt.blocks) {
        dialog->exec();
        return nullptr;
    }
    dialog->open();
    return dialog;
}

}  // namespace ui
