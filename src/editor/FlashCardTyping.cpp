/*
 * Routes keys and mouse presses while the side of a flash card is typed in, and leaves other
 * events to the editor. It keeps no typing state: filterEvent asks the overlay for the typed text
 * at each event, so typing that ended elsewhere is noticed at the next one.
 */
#include "editor/FlashCardTyping.h"

#include "annotations/layers/FreeTextBoxItem.h"
#include "overlay/FloatingView.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace editor {

void FlashCardTyping::endTyping()
{
    m_overlay.flashCards().endTyping();
}

FlashCardTyping::Handling FlashCardTyping::filterEvent(QObject *watched, QEvent *event)
{
    const annotations::FreeTextBoxItem *text = m_overlay.flashCards().typedText();
    if (!text)
        return Handling::NotMine;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys are watched on the view but presses on its viewport, which is where Qt delivers
        // each of them.
        if (watched != &m_view)
            return Handling::NotMine;
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            endTyping();
            return Handling::Consumed;
        }
        // The view hands the keys to the scene's focus item, the side's text.
        return Handling::PassThrough;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (watched != m_view.viewport())
            return Handling::NotMine;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (text->sceneBoundingRect().contains(m_view.mapToScene(mouse->position().toPoint())))
            return Handling::PassThrough;
        // Ending before the answer is given means the side's text is stored before the editor acts
        // on the press.
        endTyping();
        return Handling::NotMine;
    }
    default:
        return Handling::NotMine;
    }
}

}  // namespace editor
