#pragma once

class QEvent;
class QObject;

namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class FloatingView;
}

namespace editor {

// Typing in the side of a flash card that a click entered (overlay::FlashCardGestures::typedText): the keys
// are the side's, not the editor's commands, and Escape ends the typing; a press in the side's text
// places the caret there; any other press ends the typing and then does what it does. An end stores the
// side's text. Main thread; the view and the overlay outlive it.
class FlashCardTyping {
public:
    FlashCardTyping(canvas::NoteCanvasView &view, overlay::FloatingView &overlay)
        : m_view(view), m_overlay(overlay)
    {
    }

    // What the editor's event filter does with an event once this has seen it: PassThrough hands it to
    // the view and its scene (the side's text), Consumed stops it, NotMine leaves it to the editor.
    enum class Handling { NotMine, Consumed, PassThrough };
    Handling filterEvent(QObject *watched, QEvent *event);

    // Stores the side's text and ends the typing; nothing when no card is typed in.
    void endTyping();

private:
    canvas::NoteCanvasView &m_view;
    overlay::FloatingView &m_overlay;
};

}  // namespace editor
