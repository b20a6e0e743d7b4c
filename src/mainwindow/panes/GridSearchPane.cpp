/*
 * Keeps one search screen in a pane widget and passes its closing on to the window. A close begun
 * by the screen calls closeRequested, while one begun by the stack reaches didClosed, which closes
 * the screen with that request held back.
 */
#include "mainwindow/panes/GridSearchPane.h"

#include "mainwindow/panes/DocumentListPaneSearch.h"

#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace mainwindow {

GridSearchPane::GridSearchPane(MainWindowServices &services) : m_widget(new QWidget)
{
    m_widget->setObjectName(QStringLiteral("gridSearchPane"));
    m_widget->setAutoFillBackground(true);
    m_widget->setBackgroundRole(QPalette::Base);
    m_search = std::make_unique<DocumentListPaneSearch>(services, m_widget, false);
    m_search->didCloseSearch = [this] {
        if (!m_closing && closeRequested)
            closeRequested();
    };
}

GridSearchPane::~GridSearchPane()
{
    // The search was built on the widget, so it goes first.
    m_search.reset();
    delete m_widget;
}

QWidget *GridSearchPane::paneWidget()
{
    return m_widget;
}

bool GridSearchPane::canDraggableInStackScrollView(const PanInfo &pan)
{
    // Only a mostly sideways pan drags the pane: (-30, 10) does, (10, 10) does not.
    return std::abs(pan.translationX) > std::abs(pan.translationY);
}

void GridSearchPane::didClosed()
{
    // Taken out of the stack another way (a drag, a push): the screen closes with it, without asking
    // for the pane's removal again.
    m_closing = true;
    m_search->closeSearch();
    m_closing = false;
}

void GridSearchPane::showSearch()
{
    m_search->showSearch(false);
    m_search->applyScopeSegment(0);
}

void GridSearchPane::focusSearchBar()
{
    m_search->field()->clear();
    m_search->field()->setFocus(Qt::ShortcutFocusReason);
}

}  // namespace mainwindow
