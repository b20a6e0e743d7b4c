#pragma once

#include "mainwindow/menus/MenuCommandTable.h"

#include <QHash>
#include <QList>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace mainwindow {

// The menu bar's actions by command, and the menus that hold them.
struct BuiltMenus {
    QHash<int, QList<QAction *>> actions;  // keyed by int(MenuAction)
    QMenu *file = nullptr;
    QMenu *recent = nullptr;  // File › Open Recent, filled by the window
    QMenu *edit = nullptr;
    QMenu *view = nullptr;
    QMenu *window = nullptr;
    QMenu *help = nullptr;
};

// Builds the menu bar (`MenuController`): File ("Open PDF", Open Recent, "New Folder", "Share",
// "Close PDF", Settings…, Close, Quit), Edit ("Undo", "Redo"; the tool commands; the copy group), View,
// Window and Help ("Pagewright Guide"), each command with its key; the window's own key commands go
// to `keyTarget`. Every action calls `trigger` with its command.
BuiltMenus buildMenuBar(QMenuBar *bar, QWidget *keyTarget, const std::function<void(MenuAction)> &trigger);

}  // namespace mainwindow
