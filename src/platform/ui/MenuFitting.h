#pragma once

class QMenu;

namespace ui {

// Widens `menu` so that the style draws every item's title whole. Qt's menu measures its items with
// its own font, while the Fusion style draws them at the point size QFontInfo reports for that font;
// once text of the same pixel size was drawn on a 72-dpi device (a PDF page), that size is a third
// larger, and the widest titles come out cut in the middle ("Selec…graph"). Call it after the last
// item was added and before the menu is shown; a menu whose items fit already is left as it is.
void fitMenuToItems(QMenu &menu);

}  // namespace ui
