#include "mainwindow/panes/NotePaneChoices.h"

namespace mainwindow {

namespace {

std::optional<peninput::EraserOptionsEnum> penKind(inkpanels::EraserOptionsEnum kind)
{
    using In = inkpanels::EraserOptionsEnum;
    using Out = peninput::EraserOptionsEnum;
    switch (kind) {
    case In::autoDeselect:
        return Out::autoDeselect;
    case In::erasePens:
        return Out::erasePens;
    case In::eraseMarkers:
        return Out::eraseMarkers;
    case In::eraseTextHighlights:
        return Out::eraseTextHighlights;
    case In::eraseHyperlinks:
        return Out::eraseHyperlinks;
    case In::eraseTextBoxes:
        return Out::eraseTextBoxes;
    case In::eraseShapes:
        return Out::eraseShapes;
    case In::erasePhotos:
        return Out::erasePhotos;
    case In::clearAll:
        return std::nullopt;
    }
    return std::nullopt;
}

const QString kShowSidebar = QStringLiteral("Show Sidebar");
const QString kHideSidebar = QStringLiteral("Hide Sidebar");
const QString kThumbnailsView = QStringLiteral("Show Thumbnails View");

}  // namespace

peninput::EraserOptions penEraserOptions(const QList<std::shared_ptr<inkpanels::EraserOption>> &options)
{
    peninput::EraserOptions read;
    for (const auto &option : options) {
        if (!option)
            continue;
        if (const auto kind = penKind(option->name))
            read.options.append({option->identifier, *kind, option->title, option->isChecked});
    }
    return read;
}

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
