#pragma once

#include "overlay/OverlayActions.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>

class QContextMenuEvent;

namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class FloatingView;
}
namespace textnotes {
class ITextListViewController;
}
namespace transform {
class SelectionTransformSession;
}

namespace editor {

class EditorMenuActions;

// The canvas's context menu (a right click, or a long press of a finger): on an object it selects it
// first (unless it is part of the selection) and offers the selection's commands, elsewhere it ends the
// selection and offers the paste commands; over a notebook's paragraph with nothing selected it leaves
// the paragraph's own menu to its cell. The commands run through EditorMenuActions. Main thread; the
// parts outlive it.
class CanvasContextMenu : public QObject {
public:
    struct Parts {
        canvas::NoteCanvasView *canvas = nullptr;
        overlay::FloatingView *overlay = nullptr;
        transform::SelectionTransformSession *transform = nullptr;
        textnotes::ITextListViewController *textList = nullptr;
        EditorMenuActions *actions = nullptr;
        // A tap selection at a view point (the editor's own, which ends the selection off any object).
        std::function<void(const QPointF &viewPoint)> tapAt;
    };
    explicit CanvasContextMenu(Parts parts, QObject *parent = nullptr);

    // Whether a note is open, whether it is a notebook, and whether this is the notes flavour (which
    // offers covers, and in notebooks the inline moves).
    struct NoteState {
        bool open = false;
        bool notebook = false;
        bool notesFlavour = false;
    };
    // The menu's commands for the selection and the clipboard now; none without a note.
    QList<overlay::MenuItem> items(const NoteState &note) const;
    // Opens the menu for the event (blocking until it closes); false when no menu opened.
    bool open(QContextMenuEvent &event, const NoteState &note);
    // The paste commands the clipboard allows now, whatever is selected.
    QList<overlay::MenuItem> pasteItems(const NoteState &note) const;
    // Opens the paste commands at a view point, pasting there (blocking until the menu closes); false
    // when there is nothing to paste.
    bool openPasteMenu(const QPointF &viewPoint, const NoteState &note);
    // Opens the selection's commands just under a target (note coordinates, a lasso's bounds), blocking
    // until the menu closes; false when there is no command.
    bool openSelectionMenu(const QRectF &target, const NoteState &note);

private:
    bool exec(const QList<overlay::MenuItem> &entries, const QPointF &notePoint, const QPoint &globalPoint);

    Parts m_parts;
};

}  // namespace editor
