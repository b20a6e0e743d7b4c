#pragma once

class QMenu;

namespace ui {

// Widens `menu` so that the style draws every item's title whole. Qt's menu measures its items with
// its own font, while the Fusion style draws them at the point size QFontInfo reports for that font;
// once text of the same pixel size was drawn on a 72-dpi device (a PDF page), that size is a third
// larger, and the widest titles come out cut in the middle ("Selec…graph"). Call it after the last
// item was added and before the menu is shown; a menu whose items fit has no minimum width.
void fitMenuToItems(QMenu &menu);

// Fits `menu` to its items each time it is about to show, for menus built once and shown often (the
// menu bar's): the sizes QFontInfo reports can change while the program runs.
void fitMenuWhenShown(QMenu &menu);

}  // namespace ui
