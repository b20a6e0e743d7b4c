#pragma once

class QWidget;

namespace components {

// The application's first window: the active window, else the first shown top-level window (menus,
// tool tips and popups are not windows here); nothing when there is none.
QWidget *firstApplicationWindow();

}  // namespace components
