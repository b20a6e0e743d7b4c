#pragma once

#include <QString>

#include <functional>

class QInputDialog;
class QObject;
class QWidget;

namespace ui {

// A small prompt for one line of text (a name, a link): what it says and how it answers. Plain, so
// callers and tests can read what a prompt will show without making one.
struct NamePrompt {
    QString title {};
    // Stands above the field; empty shows the title there, so no blank line is left above the field.
    QString label {};
    // Shown in the field, selected, so typing replaces it.
    QString text {};
    QString placeholder {};
    // Empty keeps the dialog's own "OK" and "Cancel".
    QString okText {};
    QString cancelText {};
    // A blocking prompt returns from showNamePrompt only once answered; otherwise it opens window-modal
    // over its parent and answers later.
    bool blocks = false;
    // With it, OK stays disabled while the field holds nothing but spaces.
    bool refusesEmptyName = false;
    // Hints the input method that a web address is typed.
    bool webAddress = false;
    // Lets tests and callers find the open prompt.
    QString objectName {};

    QString shownLabel() const { return label.isEmpty() ? title : label; }
    bool canConfirm(const QString &typed) const { return !refusesEmptyName || !typed.trimmed().isEmpty(); }
};

// Shows `prompt` over `parent` (fitted so its title is whole in the title bar) and calls `accepted`
// with the typed text when OK is chosen, as long as `receiver` (the dialog itself when null) exists;
// Cancel, Escape or closing calls nothing. The dialog deletes itself once closed: the pointer returned
// is valid until then (for a blocking prompt that is already past, and null is returned).
QInputDialog *showNamePrompt(const NamePrompt &prompt, QWidget *parent, QObject *receiver,
                             std::function<void(const QString &)> accepted);

}  // namespace ui
