#pragma once

#include "editor/EditorActions.h"
#include "peninput/NotePenInput.h"

#include <QStringList>

namespace mainwindow {

// The toolbar's thumbnail item: the sidebar's entry reads by whether the page strip shows, then the grid.
QStringList sidebarChoices(bool sidebarShown);
enum class SidebarChoice { None, ToggleSidebar, ShowThumbnailGrid };
SidebarChoice sidebarChoice(const QString &title);

// Whether the brush strip marks a preset while `tool` is the notes flavour's pen tool: only the pen
// writes with one (the lasso, highlighter, eraser and connector do not).
bool brushPresetMarked(peninput::NotePenInput::Tool tool);

// The drawing tool a pen button of the notes flavour chooses ("Select" is the selector's: none).
editor::DrawingTool drawingToolOfPenButton(peninput::NotePenInput::Tool tool);

}  // namespace mainwindow
