#pragma once

#include "mainwindow/panes/PaneController.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace mainwindow {

class DocumentListPaneSearch;
class MainWindowServices;

// The PDF flavour's search pane beside the library grid: the search screen (field, scope, recent
// searches, results across documents and inside one), made once and kept, so its history and state
// outlive a closing. Cancel asks the window to take the pane out of the stack (`closeRequested`).
class GridSearchPane : public PaneController {
public:
    explicit GridSearchPane(MainWindowServices &services);
    ~GridSearchPane() override;

    PaneKind paneKind() const override { return PaneKind::Search; }
    QWidget *paneWidget() override;
    bool canDraggableInStackScrollView(const PanInfo &pan) override;
    void didClosed() override;

    // Shows the screen over every document (the scope "All Notes").
    void showSearch();
    // Empties the field and gives it the keyboard focus (`focusSearchBar`).
    void focusSearchBar();
    DocumentListPaneSearch &search() { return *m_search; }

    std::function<void()> closeRequested;

private:
    QPointer<QWidget> m_widget;
    std::unique_ptr<DocumentListPaneSearch> m_search;
    bool m_closing = false;
};

}  // namespace mainwindow
