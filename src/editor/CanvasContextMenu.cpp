#include "editor/CanvasContextMenu.h"

#include "editor/EditorMenuActions.h"
#include "editor/SelectionMenu.h"
#include "overlay/FloatingView.h"
#include "overlay/PasteboardFormat.h"
#include "platform/canvas/NoteCanvasView.h"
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

QList<overlay::MenuItem> CanvasContextMenu::items(const NoteState &note) const
{
    if (!note.open)
        return {};
    overlay::PasteboardState pasteboard;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData()) {
        pasteboard.hasAnnotations = data->hasFormat(overlay::kPasteboardType);
        pasteboard.hasImage = data->hasImage();
    }
    // Objects move into text and out of it only in a notebook: other notes have no text to take them.
    return editorMenuItems(m_parts.overlay->selectedRecords(), pasteboard, note.notesFlavour, note.notebook);
}

bool CanvasContextMenu::open(QContextMenuEvent &event, const NoteState &note)
{
    if (!note.open)
        return false;
    canvas::NoteCanvasView &view = *m_parts.canvas;
    const QPointF viewPoint = event.pos();
    const QPointF point = view.noteViewport().notePointAt(viewPoint);
    if (m_parts.overlay->selection().isEmpty() ||
        !m_parts.transform->grabAt(point, view.noteViewport().zoomScale()).taken())
        m_parts.tapAt(viewPoint);
    if (m_parts.overlay->selection().isEmpty() && note.notebook) {
        const auto &cells = m_parts.textList->frames().cellFrames;
        if (std::any_of(cells.begin(), cells.end(), [&](const QRectF &cell) { return cell.contains(point); }))
            return false;
    }
    const QList<overlay::MenuItem> entries = items(note);
    if (entries.isEmpty())
        return false;
    QMenu menu(view.viewport());
    for (const overlay::MenuItem &item : entries) {
        QAction *entry = menu.addAction(item.title);
        connect(entry, &QAction::triggered, this, [actions = m_parts.actions, action = item.action, point] {
            actions->perform(action, point);
        });
    }
    menu.exec(event.globalPos());
    return true;
}

}  // namespace editor
