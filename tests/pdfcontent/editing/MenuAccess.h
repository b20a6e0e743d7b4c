/*
 * Tests look up a menu's buttons by exact title through stateless static functions, and choosing
 * or locating an item goes through that same lookup, where the first match wins. A title that is
 * not found records a test failure and then does nothing or gives a default point, so the test
 * itself runs on.
 */
#pragma once

#include "ui/components/menu/XevMenuController.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace components {

// The shared popup menu's items: their titles, one chosen as a tap chooses it, and where one lies on
// the screen (for a real click).
struct XevMenuControllerTestAccess {
    static QStringList titles(const XevMenuController &menu)
    {
        QStringList titles;
        for (const XevMenuButton *button : menu.m_menuButtons)
            titles << button->text();
        return titles;
    }
    static XevMenuButton *button(const XevMenuController &menu, const QString &title)
    {
        for (XevMenuButton *button : menu.m_menuButtons)
            if (button->text() == title)
                return button;
        ADD_FAILURE() << "no menu item " << title.toStdString();
        return nullptr;
    }
    static void choose(XevMenuController &menu, const QString &title)
    {
        if (XevMenuButton *item = button(menu, title))
            menu.menuButtonClicked(item);
    }
    static QPoint globalCenter(const XevMenuController &menu, const QString &title)
    {
        XevMenuButton *item = button(menu, title);
        if (!item || !menu.m_contentView)
            return {};
        // mapToGlobal expects a point relative to the content view, so the view's own position is
        // subtracted from the sum of the offsets.
        const QPointF inContent = item->frame().center() - QPointF(menu.m_contentView->pos())
                                  + menu.m_layout.contentFrame.topLeft() + menu.m_layout.barFrame.topLeft();
        return menu.m_contentView->mapToGlobal(inContent.toPoint());
    }
};

}  // namespace components
