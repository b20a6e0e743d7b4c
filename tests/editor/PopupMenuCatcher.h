#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTimer>

// Closes every popup menu that opens while it lives and keeps the titles of the last one.
struct PopupMenuCatcher {
    PopupMenuCatcher()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                titles.clear();
                for (QAction *action : menu->actions())
                    titles << action->text();
                ++opened;
                menu->close();
            }
        });
        timer.start();
    }
    QTimer timer;
    QStringList titles;
    int opened = 0;
};
