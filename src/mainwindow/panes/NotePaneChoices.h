#pragma once

#include "editor/EditorActions.h"
#include "peninput/DrawingTool.h"

#include <QStringList>

namespace mainwindow {

// The toolbar's thumbnail item: the sidebar's entry reads by whether the page strip shows, then the grid.
QStringList sidebarChoices(bool sidebarShown);
enum class SidebarChoice { None, ToggleSidebar, ShowThumbnailGrid };
SidebarChoice sidebarChoice(const QString &title);

// Whether the brush strip marks a preset while `tool` is the notes flavour's pen tool: only the pen
// writes with one (the lasso, highlighter, eraser and connector do not).
bool brushPresetMarked(peninput::DrawingTool tool);

}  // namespace mainwindow
