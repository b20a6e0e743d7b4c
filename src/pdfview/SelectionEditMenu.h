#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace pdfview {

// What an item of the selection's edit menu does.
enum class EditMenuAction {
    Copy,
    SelectAll,
    Unhighlight,
    Highlight,
    Hyperlink,
    Underline,
    Strikethrough,
    SelectParagraph,
    EditPDFText,
};

struct EditMenuItem {
    QString title;
    EditMenuAction action;
    bool operator==(const EditMenuItem &) const = default;
};

// The items of the edit menu over a text selection, in order: "Copy", "Select All", "Unhighlight" when
// the selection meets a shown highlight (else "Highlight"), "Hyperlink" when there is a selection,
// "Underline", "Strikethrough", "Select Paragraph", "Edit PDF Text". Rebuilt for every showing.
std::vector<EditMenuItem> selectionEditMenuItems(bool hasSelection, bool selectionHasHighlight);

// Room kept between the menu and the selection it points at, in pixels: the selection's handles (their
// knobs stand above its start and below its end) stay free to be dragged.
inline constexpr int kEditMenuGap = 10;

// Where the edit menu of a selection opens (its top-left corner), all in screen pixels: centred on the
// selection's bounds `target` across and kept inside `available`; above the target when there is room
// for it there, else below it, else in the middle of `available`; never outside `available` (a selection
// scrolled out of it has the menu at its nearer edge). The menu never covers the selected text while
// there is room beside it.
QPoint editMenuPosition(const QRect &target, const QSize &menu, const QRect &available);

}  // namespace pdfview
