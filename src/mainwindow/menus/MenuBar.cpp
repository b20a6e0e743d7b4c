/*
 * Builds the menus from the command table and adds the few entries the table does not hold. Each
 * table row goes to the menu of its place, or becomes a shortcut-only action on the key target
 * when it has none. Every action made here carries its command as int data, calls the same trigger
 * and is listed in the returned BuiltMenus, so callers can find it by command. The loop has to run
 * before the fixed entries are added, because their positions depend on the rows already in place.
 */
#include "mainwindow/menus/MenuBar.h"

#include "platform/ui/MenuFitting.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace mainwindow {

namespace {

// Adds one menu item and lists it under its command. The value is a list because a command can
// have several actions: ZoomIn has a menu item and a separate key command.
QAction *addCommand(QMenu *menu, BuiltMenus &built, const QString &title, const QKeySequence &key, MenuAction action,
                    const std::function<void(MenuAction)> &trigger)
{
    QAction *item = menu->addAction(title);
    item->setShortcut(key);
    item->setData(int(action));
    // The trigger is captured by value, since the reference passed in may be gone by the time the
    // item is used.
    QObject::connect(item, &QAction::triggered, menu, [trigger, action] { trigger(action); });
    built.actions[int(action)].append(item);
    return item;
}

}  // namespace

BuiltMenus buildMenuBar(QMenuBar *bar, QWidget *keyTarget, const std::function<void(MenuAction)> &trigger)
{
    BuiltMenus built;
    built.file = bar->addMenu(QStringLiteral("&File"));
    built.edit = bar->addMenu(QStringLiteral("&Edit"));
    built.edit->setObjectName(QStringLiteral("com.brindlex.docwarp.menus.editMenu"));
    built.view = bar->addMenu(QStringLiteral("&View"));
    built.window = bar->addMenu(QStringLiteral("&Window"));
    built.help = bar->addMenu(QStringLiteral("&Help"));
    built.help->setObjectName(QStringLiteral("com.brindlex.docwarp.menus.helpMenu"));


    MenuPlace previous = MenuPlace::File;
    for (const MenuCommand &command : menuCommandTable()) {
        QMenu *menu = nullptr;
        switch (command.place) {
        case MenuPlace::File: menu = built.file; break;
        case MenuPlace::EditGroup1:
        case MenuPlace::EditGroup2:
        case MenuPlace::EditCopyGroup: menu = built.edit; break;
        case MenuPlace::Window: menu = built.window; break;
        case MenuPlace::View: menu = built.view; break;
        case MenuPlace::Help: menu = built.help; break;
        case MenuPlace::KeyCommand: break;
        }
        // Only KeyCommand leaves the menu null. Such an action is added to the key target itself,
        // so its shortcut works anywhere in that window without a menu item.
        if (!menu) {
            auto *key = new QAction(command.title, keyTarget);
            key->setShortcut(command.key);
            key->setShortcutContext(Qt::WindowShortcut);
            key->setData(int(command.action));
            const MenuAction action = command.action;
            QObject::connect(key, &QAction::triggered, keyTarget, [trigger, action] { trigger(action); });
            keyTarget->addAction(key);
            built.actions[int(action)].append(key);
            continue;
        }
        // A separator starts each new Edit group but not the first, as the menu is still empty
        // then. Undo gets none, Edit Text gets one on the change from EditGroup1 to EditGroup2,
        // and Copy gets the second.
        if (menu == built.edit && command.place != previous && !menu->isEmpty())
            menu->addSeparator();
        previous = command.place;
        addCommand(menu, built, command.title, command.key, command.action, trigger);
    }
    // "Open PDF" is this desktop's File › Open: a file dialog.
    built.recent = new QMenu(QStringLiteral("Open Recent"), built.file);
    // Index 1 is the second File entry, so Open Recent lands between Open PDF and New Folder. With
    // fewer entries value() gives null and the submenu is appended.
    built.file->insertMenu(built.file->actions().value(1), built.recent);
    addCommand(built.file, built, QStringLiteral("Fill In Form…"), QKeySequence(), MenuAction::FillInForm, trigger);
    built.file->addSeparator();
    addCommand(built.file, built, QStringLiteral("Settings…"), QKeySequence(QKeySequence::Preferences),
               MenuAction::Settings, trigger);
    addCommand(built.file, built, QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), MenuAction::CloseDocument,
               trigger);
    addCommand(built.file, built, QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), MenuAction::Terminate,
               trigger);
    built.view->addSeparator();
    addCommand(built.view, built, QStringLiteral("Photos"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
               MenuAction::Photos, trigger);
    for (QMenu *menu : {built.file, built.recent, built.edit, built.view, built.window, built.help})
        ui::fitMenuWhenShown(*menu);
    return built;
}

}  // namespace mainwindow
