/*
 * Gathers the commands that fit the selection and the clipboard, shows them as a menu and passes
 * the chosen one to the editor's actions together with a point on the note. The ways of opening it
 * differ in how they find that point and which commands they gather, then meet in `exec`. Points
 * come in view coordinates, commands get note coordinates, and the menu itself is placed in global
 * ones.
 */
#include "editor/CanvasContextMenu.h"

#include "editor/EditorMenuActions.h"
#include "editor/SelectionMenu.h"
#include "overlay/FloatingView.h"
#include "overlay/PasteboardFormat.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/ui/MenuFitting.h"
#include "textnotes/ITextListViewController.h"
#include "transform/SelectionTransformSession.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace editor {

CanvasContextMenu::CanvasContextMenu(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts))
{
}

namespace {

// Read afresh for each menu. The clipboard may give no data object, and both flags then keep their
// defaults.
overlay::PasteboardState clipboardState()
{
    overlay::PasteboardState pasteboard;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData()) {
        pasteboard.hasAnnotations = data->hasFormat(overlay::kPasteboardType);
        pasteboard.hasImage = data->hasImage();
    }
    return pasteboard;
}

}  // namespace

QList<overlay::MenuItem> CanvasContextMenu::items(const NoteState &note) const
{
    if (!note.open)
        return {};
    // Objects move into text and out of it only in a notebook: other notes have no text to take them.
    return editorMenuItems(m_parts.overlay->selectedRecords(), clipboardState(), note.notesFlavour, note.notebook);
}

QList<overlay::MenuItem> CanvasContextMenu::pasteItems(const NoteState &note) const
{
    if (!note.open)
        return {};
    // An empty selection is passed on purpose, so objects that happen to be selected add no
    // commands.
    return editorMenuItems({}, clipboardState(), note.notesFlavour, note.notebook);
}

bool CanvasContextMenu::openPasteMenu(const QPointF &viewPoint, const NoteState &note)
{
    const canvas::NoteCanvasView &view = *m_parts.canvas;
    return exec(pasteItems(note), view.noteViewport().notePointAt(viewPoint),
                view.viewport()->mapToGlobal(viewPoint.toPoint()));
}

bool CanvasContextMenu::openSelectionMenu(const QRectF &target, const NoteState &note)
{
    const canvas::NoteCanvasView &view = *m_parts.canvas;
    const canvas::NoteViewport &viewport = view.noteViewport();
    const QRectF shown(viewport.viewPointOf(target.topLeft()), viewport.viewPointOf(target.bottomRight()));
    // The anchor is worked out in view coordinates, with the visible area given as its bounds, and
    // then converted twice: to the note for the command, to the screen for the menu.
    const QPointF at = selectionMenuAnchor(shown.normalized(), QRectF(view.viewport()->rect()));
    return exec(items(note), viewport.notePointAt(at), view.viewport()->mapToGlobal(at.toPoint()));
}

// True means that a menu was shown, not that a command was chosen: closing it without a choice
// returns true as well.
bool CanvasContextMenu::exec(const QList<overlay::MenuItem> &entries, const QPointF &notePoint,
                             const QPoint &globalPoint)
{
    if (entries.isEmpty())
        return false;
    QMenu menu(m_parts.canvas->viewport());
    for (const overlay::MenuItem &item : entries) {
        QAction *entry = menu.addAction(item.title);
        // The action and the point are copied into the handler, as `item` is only a loop
        // reference.
        connect(entry, &QAction::triggered, this, [actions = m_parts.actions, action = item.action, notePoint] {
            actions->perform(action, notePoint);
        });
    }
    ui::fitMenuToItems(menu);
    menu.exec(globalPoint);
    return true;
}

bool CanvasContextMenu::open(QContextMenuEvent &event, const NoteState &note)
{
    if (!note.open)
        return false;
    canvas::NoteCanvasView &view = *m_parts.canvas;
    const QPointF viewPoint = event.pos();
    const QPointF point = view.noteViewport().notePointAt(viewPoint);
    // A point that grabs the present selection leaves it alone, so a group stays selected.
    // Anything else acts as a tap first, which may change the selection.
    if (m_parts.overlay->selection().isEmpty() ||
        !m_parts.transform->grabAt(point, view.noteViewport().zoomScale()).taken())
        m_parts.tapAt(viewPoint);
    // The selection is read again because the tap may have just picked an object or ended the
    // selection. Cell frames are compared with the note point, not the view point.
    if (m_parts.overlay->selection().isEmpty() && note.notebook) {
        const auto &cells = m_parts.textList->frames().cellFrames;
        if (std::any_of(cells.begin(), cells.end(), [&](const QRectF &cell) { return cell.contains(point); }))
            return false;
    }
    // The commands are gathered only now, so they match the selection the tap left.
    return exec(items(note), point, event.globalPos());
}

}  // namespace editor
