#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace store {
class ObjectID;
}

namespace mainwindow {

class MainWindowServices;

// The paper of a new notebook: one blank page of the default page size (US Letter).
QByteArray blankNotebookPage();

// Makes a new notebook in the folder ("" for none) from the blank page, marks it a notebook, saves it
// without an undo entry and opens it at its first page, where the text list gives it its first paragraph:
// through `open` when given (the document list, which then marks its row), else through the window.
void createNotebook(MainWindowServices &services, const QString &folderRecordName,
                    std::function<void(const store::ObjectID &note)> open = {});

}  // namespace mainwindow
