#pragma once

#include <QByteArray>
#include <QString>

namespace mainwindow {

class MainWindowServices;

// The paper of a new notebook: one blank 612 × 792 point page.
QByteArray blankNotebookPage();

// Makes a new notebook in the folder ("" for none) from the blank page, marks it a notebook, saves it
// without an undo entry and opens it at its first page, where the text list gives it its first paragraph.
void createNotebook(MainWindowServices &services, const QString &folderRecordName);

}  // namespace mainwindow
