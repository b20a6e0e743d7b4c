#pragma once

#include "library/tree/DocumentListModel.h"
#include "mainwindow/PaneSlots.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QWidget;

namespace mainwindow {

// The notes flavour's document list as the window's library pane: shows the rows of a
// `librarytree::DocumentListModel`, opens a row's note through the window and keeps the open note's
// row selected.
class DocumentListPane : public LibraryPane {
public:
    explicit DocumentListPane(MainWindowServices &services);
    ~DocumentListPane() override;

    PaneKind paneKind() const override { return PaneKind::DocumentList; }
    QWidget *paneWidget() override { return m_widget; }
    bool canDraggableInStackScrollView(const PanInfo &pan) override;
    void didClosed() override {}
    void reload() override;
    void openFolder(const QString &folderRecordName) override;
    void openTag(const QString &tag) override;
    QString currentFolderRecordName() const override { return m_model.folderRecordName(); }
    std::optional<store::ObjectID> selectedNote() const override;

    QListWidget *list() const { return m_list; }
    const librarytree::DocumentListModel &model() const { return m_model; }

private:
    void fillRow(int row);
    void openRow(int row);

    MainWindowServices &m_services;
    librarytree::DocumentListModel m_model;
    QPointer<QWidget> m_widget;
    QLabel *m_title = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

}  // namespace mainwindow
