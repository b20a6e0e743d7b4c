/*
 * Makes the thumbnail menu's titles and turns a chosen title back into its action, both from the
 * same constants so they cannot drift apart.
 */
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
    // Either wording means a flip, so a title made before the strip changed still toggles it.
    if (title == kShowSidebar || title == kHideSidebar)
        return SidebarChoice::ToggleSidebar;
    if (title == kThumbnailsView)
        return SidebarChoice::ShowThumbnailGrid;
    return SidebarChoice::None;
}

bool brushPresetMarked(peninput::DrawingTool tool)
{
    return tool == peninput::DrawingTool::Pen;
}

}  // namespace mainwindow
