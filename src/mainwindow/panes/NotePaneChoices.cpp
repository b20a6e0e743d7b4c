#include "mainwindow/panes/NotePaneChoices.h"

namespace mainwindow {

namespace {

const QString kShowSidebar = QStringLiteral("Show Sidebar");
const QString kHideSidebar = QStringLiteral("Hide Sidebar");
const QString kThumbnailsView = QStringLiteral("Show Thumbnails View");

}  // namespace

QStringList sidebarChoices(bool sidebarShown)
{
    return {sidebarShown ? kHideSidebar : kShowSidebar, kThumbnailsView};
}

SidebarChoice sidebarChoice(const QString &title)
{
    if (title == kShowSidebar || title == kHideSidebar)
        return SidebarChoice::ToggleSidebar;
    if (title == kThumbnailsView)
        return SidebarChoice::ShowThumbnailGrid;
    return SidebarChoice::None;
}

bool brushPresetMarked(peninput::NotePenInput::Tool tool)
{
    return tool == peninput::NotePenInput::Tool::Pen;
}

editor::DrawingTool drawingToolOfPenButton(peninput::NotePenInput::Tool tool)
{
    using Tool = peninput::NotePenInput::Tool;
    switch (tool) {
    case Tool::Pen:
        return editor::DrawingTool::Pen;
    case Tool::Highlighter:
        return editor::DrawingTool::Highlighter;
    case Tool::Eraser:
        return editor::DrawingTool::Eraser;
    case Tool::Connector:
        return editor::DrawingTool::Connector;
    case Tool::Select:
        break;
    }
    return editor::DrawingTool::None;
}

}  // namespace mainwindow
