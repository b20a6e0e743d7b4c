#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace mainwindow {

// A window-modal question of the notes flavour's library panes (never a nested event loop): the buttons
// in order, a button whose text begins with "Delete" drawn as destructive and "Cancel" as the cancel
// button. `answer` gets the chosen button's index, or -1 when the question is closed otherwise.
void askLibraryQuestion(QWidget *parent, const QString &title, const QString &message, const QStringList &buttons,
                        std::function<void(int)> answer);

// A window-modal prompt for a name; `accepted` gets the text when the user chooses "OK".
void askLibraryName(QWidget *parent, const QString &title, const QString &placeholder,
                    std::function<void(const QString &)> accepted);

}  // namespace mainwindow
