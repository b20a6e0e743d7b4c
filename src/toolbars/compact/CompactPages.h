#pragma once

#include "toolbars/compact/SubToolbarHost.h"
#include "toolbars/toolbar/ToolbarItem.h"

#include <QList>
#include <QString>

namespace toolbars {

// What a button of a compact page does: most press an item of the toolbar's item model (the same
// press as on the wide toolbar); the share and settings pages have actions of their own.
enum class PageAction { Item, SharePDF, AddPeople, ShowSidebar, DarkMode, ThumbnailsView };

// One button of a page: its action, the item it presses (for PageAction::Item; it looks as the item
// looks on the wide toolbar), and for the other actions its caption and symbol.
struct PageButton {
    PageAction action = PageAction::Item;
    ToolbarItem item = ToolbarItem::FixedSpace;
    QString title;
    QString icon;
};

// The buttons of a page in their order. The text page hosts the text-style strip and the search page
// its own field and result line, so both have none here; the brush page offers "New Pen" in the notes
// flavour only; the edit-PDF page shows its hint or its Done button as the item model says. The share
// page has no community button: the wide toolbar's community entry has no action to follow yet; its
// "Add People" shows only when the window can share documents with other people.
QList<PageButton> pageButtons(CyclePage page, bool notesFlavour, bool peopleSharing);

// The hint a page shows beside (or instead of) its buttons; empty for none.
QString pageHint(CyclePage page);

}  // namespace toolbars
