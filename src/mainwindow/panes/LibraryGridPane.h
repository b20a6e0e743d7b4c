#pragma once

#include "library/IconViewController.h"
#include "mainwindow/PaneSlots.h"

#include <QPointer>

namespace mainwindow {

// The PDF flavour's library grid as the window's library pane: the grid's requests (open a document,
// import one into the folder shown) go to the window, and the window's File menu reaches the grid.
class LibraryGridPane : public LibraryPane {
public:
    explicit LibraryGridPane(MainWindowServices &services);
    ~LibraryGridPane() override;

    PaneKind paneKind() const override { return PaneKind::LibraryGrid; }
    QWidget *paneWidget() override;
    bool canDraggableInStackScrollView(const PanInfo &pan) override;
    void didClosed() override {}
    void reload() override;
    QString currentFolderRecordName() const override;
    void addFolder() override;
    void openPDF(const QByteArray &bytes, const QString &fileName) override;
    void setDragsAllowed(bool allowed) override;

    library::IconViewController *grid() const { return m_grid; }

private:
    MainWindowServices &m_services;
    QPointer<library::IconViewController> m_grid;
};

}  // namespace mainwindow
