#pragma once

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

}  // namespace pdfview
