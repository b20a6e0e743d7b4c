/*
 * Builds a popover with the list style chooser at a point on the anchor and applies the chosen
 * style to the paragraph it was opened for. The choice arrives later through a signal, when the
 * list may have changed.
 */
#include "editor/ListStylePopover.h"

#include "platform/ui/Popover.h"
#include "textnotes/ITextListViewController.h"
#include "textstyles/FontParagraphListViewController.h"

#include <QWidget>

namespace editor {

void showListStylePopover(textnotes::ITextListViewController &textList, QObject *owner, QWidget *window,
                          int item, QPoint screenPoint, QWidget *anchorView)
{
    if (!anchorView)
        return;
    auto *chooser = new textstyles::FontParagraphListViewController;
    auto *popover = new ui::Popover(chooser, window);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setSourceView(anchorView);
    // The point arrives in global coordinates, while the source rectangle is relative to the
    // anchor.
    popover->setSourceRect(QRect(anchorView->mapFromGlobal(screenPoint), QSize(1, 1)));
    popover->setPreferredContentSize(textstyles::FontParagraphListViewController::kPreferredSize);
    // Keeps the paragraph, not its row: if one is inserted above row 3 while the popover is open,
    // the lookup below finds it at row 4.
    const auto paragraph = textList.paragraphAt(item);
    // `owner` is the connection's context object, so its destruction disconnects the lambda before
    // the captured list reference can dangle.
    QObject::connect(chooser, &textstyles::FontParagraphListViewController::listStyleChosen, owner,
                     [&textList, paragraph](int index) {
                         const auto type = textstyles::toggleTypeForListStyle(index);
                         const auto at =
                             paragraph ? textList.snapshot().indexOf(paragraph.get()) : std::nullopt;
                         // Either may be missing: an index without a matching style, or a
                         // paragraph no longer in the list.
                         if (type && at)
                             textList.setToggleTypeOfParagraph(*at, persistence::TToggleType(*type));
                     });
    QObject::connect(chooser, &textstyles::FontParagraphListViewController::closeRequested, popover,
                     [popover] { popover->dismiss(); });
    popover->present();
}

}  // namespace editor
