#include "pdfview/SelectionEditMenu.h"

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

}  // namespace pdfview
