#pragma once

#include "toolbars/toolbar/ToolbarItem.h"

#include <QString>

namespace toolbars {

// How an item of the tablet toolbar looks: a symbol (drawn with SymbolIcons) or a title, the tip that
// names it, and the object name tests and accessibility find it by.
struct ItemLook {
    QString symbol;
    QString title;
    QString tip;
    QString objectName;
};

ItemLook itemLook(ToolbarItem item);

}  // namespace toolbars
