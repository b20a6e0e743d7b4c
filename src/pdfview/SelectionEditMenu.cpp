/*
 * Builds the rows of a text selection's edit menu and works out the top-left corner at which a
 * menu opens. The two functions share no state and work from their arguments alone; the placement
 * needs the menu's finished size, so the rows have to be known and measured before it is asked.
 */
#include "pdfview/SelectionEditMenu.h"

#include <algorithm>

namespace pdfview {

std::vector<EditMenuItem> selectionEditMenuItems(bool hasSelection, bool selectionHasHighlight)
{
    std::vector<EditMenuItem> items{
        {QStringLiteral("Copy"), EditMenuAction::Copy},
        {QStringLiteral("Select All"), EditMenuAction::SelectAll},
        selectionHasHighlight ? EditMenuItem{QStringLiteral("Unhighlight"), EditMenuAction::Unhighlight}
                              : EditMenuItem{QStringLiteral("Highlight"), EditMenuAction::Highlight},
    };
    if (hasSelection)
        items.push_back({QStringLiteral("Hyperlink"), EditMenuAction::Hyperlink});
    items.push_back({QStringLiteral("Underline"), EditMenuAction::Underline});
    items.push_back({QStringLiteral("Strikethrough"), EditMenuAction::Strikethrough});
    items.push_back({QStringLiteral("Select Paragraph"), EditMenuAction::SelectParagraph});
    items.push_back({QStringLiteral("Edit PDF Text"), EditMenuAction::EditPDFText});
    return items;
}

QPoint editMenuPosition(const QRect &target, const QSize &menu, const QRect &available)
{
    // A selection scrolled partly or wholly out of the view still has its menu inside the view.
    const auto inside = [](int at, int length, int first, int last) {
        // The far edge is applied first and the near edge last, so a menu longer than the room
        // starts at `first` and overruns the far end. In 0 to 299 a length of 100 wanted at 250
        // lands at 200.
        return std::max(std::min(at, last + 1 - length), first);
    };
    const int across =
        inside(target.center().x() - menu.width() / 2, menu.width(), available.left(), available.right());
    const auto down = [&](int y) { return inside(y, menu.height(), available.top(), available.bottom()); };
    if (target.top() - available.top() >= menu.height() + kEditMenuGap)
        return QPoint(across, down(target.top() - kEditMenuGap - menu.height()));
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a target ending at
    // row 99 puts the menu at row 110, with rows 100 to 109 free.
    if (available.bottom() - target.bottom() >= menu.height() + kEditMenuGap)
        return QPoint(across, down(target.bottom() + 1 + kEditMenuGap));
    return available.center() - QPoint(menu.width() / 2, menu.height() / 2);
}

}  // namespace pdfview
