/*
 * Routes drag and drop events on the canvas to one of two receivers: dragged paragraphs go to the
 * text layer of a notebook, other content the overlay can take goes to the overlay. The position
 * is converted to note coordinates before either sees it. Whether the drag carries an image is
 * remembered between events for the moment it leaves.
 */
#include "editor/CanvasDrops.h"

#include "overlay/OverlayDrops.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/ITextDragItem.h"
#include "textnotes/TextListLayer.h"

#include <QDropEvent>
#include <QMimeData>

namespace editor {

CanvasDrops::CanvasDrops(canvas::NoteCanvasView &canvas, overlay::OverlayDrops &overlay,
                         textnotes::TextListLayer &textLayer, std::function<bool()> isNotebook)
    : m_canvas(canvas), m_overlay(overlay), m_textLayer(textLayer), m_isNotebook(std::move(isNotebook))
{
}

bool CanvasDrops::handle(QEvent *event)
{
    // Handled before the cast below, since a leave event is no QDropEvent and has neither data nor
    // position. That is why the remembered image flag is used here.
    if (event->type() == QEvent::DragLeave) {
        m_textLayer.clearDropFeedback();
        m_overlay.dropEnded(m_dragCarriesImages);
        return true;
    }
    // Valid for enter, move and drop events, which share this base class; callers must pass no
    // other kinds besides leave.
    auto *drop = static_cast<QDropEvent *>(event);
    const QMimeData *data = drop->mimeData();
    const QPointF point = m_canvas.noteViewport().notePointAt(drop->position());
    // Dragged paragraphs go to a notebook's text list.
    if (data && textnotes::ITextDragItem::canHandle(*data) && m_isNotebook()) {
        m_textLayer.dragDropEvent(event, point);
        return true;
    }
    if (!data || !overlay::OverlayDrops::canHandleDrop(*data)) {
        // The drag is refused, yet the event counts as handled, so the result is true.
        drop->ignore();
        return true;
    }
    m_dragCarriesImages = data->hasImage();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        const Qt::DropAction action = m_overlay.dropProposal(m_dragCarriesImages, point);
        if (action == Qt::IgnoreAction) {
            drop->ignore();
        } else {
            drop->setDropAction(action);
            drop->accept();
        }
        return true;
    }
    case QEvent::Drop:
        m_overlay.performDrop(*data, point);
        // Reporting a copy tells the drag's source to keep its original.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    default:
        return false;
    }
}

}  // namespace editor
