/*
 * Holds the fixed list of commands with their titles, keys and places, and maps each action to its
 * selector name. buildMenuBar walks the list in order to create the menus, while
 * validateMenuAction searches the selector names for certain words. Changing a row's order or a
 * name therefore changes the menu layout or which actions are enabled.
 */
#include "mainwindow/menus/MenuCommandTable.h"

namespace mainwindow {

// Returns a reference to one table that is built on the first call and stays unchanged until the
// program ends, so callers may keep references to its rows.
const std::vector<MenuCommand> &menuCommandTable()
{
    // Rows appear in their menu in this order. The rows of one Edit group have to stay together,
    // since buildMenuBar puts a separator wherever the group changes. The second File row is the
    // one Open Recent is placed before. ZoomIn is listed twice on purpose of its keys: Ctrl and
    // Plus in the Window menu, Ctrl and Equal as a key command. Shift Tab uses Key_Backtab because
    // Qt reports Tab with Shift held as that key.
    static const std::vector<MenuCommand> table = {
        {QStringLiteral("Open PDF"), QKeySequence(Qt::CTRL | Qt::Key_O), MenuAction::BtnAddPDF, MenuPlace::File},
        {QStringLiteral("New Folder"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), MenuAction::NewFolder, MenuPlace::File},
        {QStringLiteral("Share"), QKeySequence(Qt::CTRL | Qt::Key_S), MenuAction::Share, MenuPlace::File},
        {QStringLiteral("Close PDF"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), MenuAction::ClosePDF, MenuPlace::File},
        {QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), MenuAction::Undo, MenuPlace::EditGroup1},
        {QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), MenuAction::Redo, MenuPlace::EditGroup1},
        {QStringLiteral("Edit Text"), QKeySequence(Qt::CTRL | Qt::Key_1), MenuAction::Command1, MenuPlace::EditGroup2},
        {QStringLiteral("Text"), QKeySequence(Qt::CTRL | Qt::Key_2), MenuAction::Command2, MenuPlace::EditGroup2},
        {QStringLiteral("Draw"), QKeySequence(Qt::CTRL | Qt::Key_3), MenuAction::Command3, MenuPlace::EditGroup2},
        {QStringLiteral("Selector"), QKeySequence(Qt::CTRL | Qt::Key_4), MenuAction::Command4, MenuPlace::EditGroup2},
        {QStringLiteral("Photos"), QKeySequence(Qt::CTRL | Qt::Key_5), MenuAction::Command5, MenuPlace::EditGroup2},
        {QStringLiteral("Shapes"), QKeySequence(Qt::CTRL | Qt::Key_6), MenuAction::Command6, MenuPlace::EditGroup2},
        {QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), MenuAction::OnCopy, MenuPlace::EditCopyGroup},
        {QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), MenuAction::Paste, MenuPlace::EditCopyGroup},
        {QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), MenuAction::SelectAll, MenuPlace::EditCopyGroup},
        {QStringLiteral("Delete"), QKeySequence(Qt::Key_Backspace), MenuAction::Delete, MenuPlace::EditCopyGroup},
        {QStringLiteral("Search"), QKeySequence(Qt::CTRL | Qt::Key_F), MenuAction::Search, MenuPlace::EditCopyGroup},
        {QStringLiteral("Zoom In"), QKeySequence(Qt::CTRL | Qt::Key_Plus), MenuAction::ZoomIn, MenuPlace::Window},
        {QStringLiteral("Zoom Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), MenuAction::ZoomOut, MenuPlace::Window},
        {QStringLiteral("Page Down"), QKeySequence(Qt::Key_Space), MenuAction::PageDown, MenuPlace::Window},
        {QStringLiteral("Page Up"), QKeySequence(Qt::SHIFT | Qt::Key_Space), MenuAction::PageUp, MenuPlace::Window},
        {QStringLiteral("Show/Hide Thumbnail"), QKeySequence(Qt::CTRL | Qt::Key_7), MenuAction::Command7, MenuPlace::View},
        {QStringLiteral("Pagewright Guide"), QKeySequence(), MenuAction::OpenGuide, MenuPlace::Help},
        {QStringLiteral("Zoom In"), QKeySequence(Qt::CTRL | Qt::Key_Equal), MenuAction::ZoomIn, MenuPlace::KeyCommand},
        {QStringLiteral("Tab"), QKeySequence(Qt::Key_Tab), MenuAction::Tab, MenuPlace::KeyCommand},
        {QStringLiteral("Shift Tab"), QKeySequence(Qt::SHIFT | Qt::Key_Backtab), MenuAction::ShiftTab, MenuPlace::KeyCommand},
    };
    // Not every MenuAction has a row. Settings, FillInForm, CloseDocument, Terminate and Photos
    // get their items in buildMenuBar, while Copy and SpeakOrSpell have no item in either place.
    // The row titled Photos is Command5, a different command from MenuAction::Photos.
    return table;
}

// The names cannot be derived from the enumerators, so each is spelled out. validateMenuAction
// lowercases the result and disables any action whose name contains "speak" or "spell", so a new
// name holding either word would be disabled too.
QString selectorName(MenuAction action)
{
    // There is no default case, which lets the compiler warn when a new enumerator has no name
    // here.
    switch (action) {
    case MenuAction::BtnAddPDF: return QStringLiteral("onBtnAddPDF:");
    case MenuAction::NewFolder: return QStringLiteral("onNewFolder:");
    case MenuAction::Share: return QStringLiteral("onShare:");
    case MenuAction::ClosePDF: return QStringLiteral("onClosePDF:");
    case MenuAction::Undo: return QStringLiteral("onUndo:");
    case MenuAction::Redo: return QStringLiteral("onRedo:");
    case MenuAction::Command1: return QStringLiteral("onCommand1:");
    case MenuAction::Command2: return QStringLiteral("onCommand2:");
    case MenuAction::Command3: return QStringLiteral("onCommand3:");
    case MenuAction::Command4: return QStringLiteral("onCommand4:");
    case MenuAction::Command5: return QStringLiteral("onCommand5:");
    case MenuAction::Command6: return QStringLiteral("onCommand6:");
    case MenuAction::Command7: return QStringLiteral("onCommand7:");
    // Copy and OnCopy are separate commands with separate rules: the Edit menu's item is OnCopy,
    // and validation lets only OnCopy through while the PDF view has a selection.
    case MenuAction::Copy: return QStringLiteral("copy:");
    case MenuAction::OnCopy: return QStringLiteral("onCopy:");
    case MenuAction::Paste: return QStringLiteral("paste:");
    case MenuAction::SelectAll: return QStringLiteral("selectAll:");
    case MenuAction::Delete: return QStringLiteral("onDelete:");
    case MenuAction::Search: return QStringLiteral("onSearch:");
    case MenuAction::ZoomIn: return QStringLiteral("onZoomIn:");
    case MenuAction::ZoomOut: return QStringLiteral("onZoomOut:");
    case MenuAction::PageDown: return QStringLiteral("onPageDown:");
    case MenuAction::PageUp: return QStringLiteral("onPageUp:");
    case MenuAction::Tab: return QStringLiteral("onTab:");
    case MenuAction::ShiftTab: return QStringLiteral("onShiftTab:");
    case MenuAction::OpenGuide: return QStringLiteral("openDocwarpGuide:");
    case MenuAction::Terminate: return QStringLiteral("terminate:");
    case MenuAction::CloseDocument: return QStringLiteral("closeDocument:");
    case MenuAction::Settings: return QStringLiteral("settingClicked:");
    case MenuAction::FillInForm: return QStringLiteral("fillInForm:");
    case MenuAction::Photos: return QStringLiteral("showPhotos:");
    // This name contains "speak" once lowercased, which is what makes validation turn the action
    // down.
    case MenuAction::SpeakOrSpell: return QStringLiteral("startSpeaking:");
    }
    // Reached only for a value outside the enumeration. The null string contains neither of the
    // words validation looks for.
    return {};
}

}  // namespace mainwindow
