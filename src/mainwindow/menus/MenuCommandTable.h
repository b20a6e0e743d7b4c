#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

namespace mainwindow {

// The actions of the menu bar and the window's key commands.
enum class MenuAction {
    BtnAddPDF, NewFolder, Share, ClosePDF,
    Undo, Redo,
    Command1, Command2, Command3, Command4, Command5, Command6, Command7,
    Copy, OnCopy, Paste, SelectAll, Delete, Search,
    ZoomIn, ZoomOut, PageDown, PageUp,
    Tab, ShiftTab,
    OpenGuide, Terminate,
    // Desktop additions of the window: the file dialog, the recent files, closing the open document.
    CloseDocument, Settings, FillInForm,
    // View › Photos: the grid of every picture on the pages, which opens the full-screen viewer.
    Photos,
    SpeakOrSpell,  // stands for any action whose name holds "speak" or "spell"
};

enum class MenuPlace { File, EditGroup1, EditGroup2, EditCopyGroup, Window, View, Help, KeyCommand };

struct MenuCommand {
    QString title;
    QKeySequence key;
    MenuAction action;
    MenuPlace place;
};

// The menu bar's commands in their order, then the window's own key commands.
const std::vector<MenuCommand> &menuCommandTable();

// The action's selector name, as the menu validation reads it ("onClosePDF:").
QString selectorName(MenuAction action);

}  // namespace mainwindow
