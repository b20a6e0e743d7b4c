#pragma once

#include <QPoint>

class QObject;
class QWidget;

namespace textnotes {
class ITextListViewController;
}

namespace editor {

// Presents the list style popover for paragraph `item` of the text list (bullet, alphabetical or
// numbered), anchored at `screenPoint` on `anchorView` over `window`; the style chosen is applied to
// the paragraph when it is still in the list. Nothing without an anchor. The popover deletes itself when
// it closes; a choice made after `owner` (which the text list outlives) is gone does nothing.
void showListStylePopover(textnotes::ITextListViewController &textList, QObject *owner, QWidget *window,
                          int item, QPoint screenPoint, QWidget *anchorView);

}  // namespace editor
