/*
 * Turns long presses, single taps and finger-down points into editor actions, judging each by the
 * open note, the mode, the selection and what lies under the point. The paste menu after a tap
 * waits on a single-shot timer, which cancelPendingTap stops. mouseLongPress builds on longPress
 * and opens the context menu itself when that answers false. Points arrive in view coordinates and
 * are mapped to note coordinates where note content is hit-tested.
 */
#include "editor/FingerGestureActions.h"

#include "editor/EditorActions.h"
#include "editor/FormFieldFocus.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/GestureRules.h"
#include "editor/ModeMachine.h"
#include "overlay/FloatingView.h"
#include "pdfview/PageTextLayer.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/TextListLayer.h"
#include "transform/SelectionTransformSession.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QStyleHints>

namespace editor {

FingerGestureActions::FingerGestureActions(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts))
{
    m_pasteMenuDue.setSingleShot(true);
    connect(&m_pasteMenuDue, &QTimer::timeout, this, [this] {
        // The note may have closed or the mode changed since the tap, so both are read again here
        // and not taken from the tap.
        const CanvasContextMenu::NoteState now = m_parts.note();
        if (now.open && m_parts.modes->mode() == CASENAME::WAITING)
            m_parts.menu->openPasteMenu(m_pasteMenuAt, now);
    });
}

bool FingerGestureActions::grabsSelection(const QPointF &viewPoint) const
{
    const canvas::NoteViewport &viewport = m_parts.canvas->noteViewport();
    // An empty selection ends the test before the transform session is asked for a grab.
    return m_parts.note().open && !m_parts.overlay->selection().isEmpty() &&
           m_parts.transform->grabAt(viewport.notePointAt(viewPoint), viewport.zoomScale()).taken();
}

bool FingerGestureActions::takesOneFinger(const QPointF &viewPoint) const
{
    // Tested ahead of the notebook check, so a selection can be dragged in a notebook too, while
    // the page text cases below apply to PDF documents only.
    if (grabsSelection(viewPoint))
        return true;
    const CanvasContextMenu::NoteState note = m_parts.note();
    if (!note.open || note.notebook)
        return false;
    const QPointF point = m_parts.canvas->noteViewport().notePointAt(viewPoint);
    switch (m_parts.modes->mode()) {
    case CASENAME::WAITING:
        return !m_parts.freeText->isEditing() && !m_parts.formFields->isTyping() &&
               m_parts.pageText->selection().canBeginDrag(point);
    case CASENAME::PDFTEXTSELECTED:
        return m_parts.pageText->claimsPress(point);
    default:
        return false;
    }
}

// The order of the tests matters. grabsSelection is asked before tapAt, because a tap that misses
// deselects, and a press on a handle beside its object would then lose the selection. Page text
// comes next, and the paste menu opens only when neither took the press.
bool FingerGestureActions::longPress(const QPointF &viewPoint)
{
    const CanvasContextMenu::NoteState note = m_parts.note();
    // True means that nothing is left to do: without a note no menu should open.
    if (!note.open)
        return true;
    const canvas::NoteViewport &viewport = m_parts.canvas->noteViewport();
    const QPointF point = viewport.notePointAt(viewPoint);
    LongPressQuery query;
    query.mode = m_parts.modes->mode();
    query.notebook = note.notebook;
    query.tool = m_parts.toolState->tool;
    switch (longPressAction(query)) {
    case LongPressAction::Nothing:
        return true;
    case LongPressAction::CanvasMenu:
        return false;
    case LongPressAction::ObjectElseWordElsePaste:
        break;
    }
    // An object there (selected now) opens its commands as a right click would.
    if (grabsSelection(viewPoint) || m_parts.tapAt(viewPoint))
        return false;
    // As a double click selects it: the word, and nothing else stays selected.
    if (m_parts.pageText->press(point, 2, Qt::NoModifier)) {
        m_parts.overlay->deselectAll();
        return true;
    }
    m_parts.menu->openPasteMenu(viewPoint, note);
    return true;
}

void FingerGestureActions::tapWhileStylusDraws(const QPointF &viewPoint)
{
    if (!m_parts.note().open)
        return;
    if (!m_parts.overlay->flashCards().toggleAt(m_parts.canvas->noteViewport().notePointAt(viewPoint)))
        m_parts.tapAt(viewPoint);
}

// Must run after the click was handled: the mode, the selection, the open popups and
// FormFieldFocus::lastPress are read as that click left them. Only the earlier mode has to be
// passed in, as it can no longer be read here.
void FingerGestureActions::tapped(const QPointF &viewPoint, CASENAME modeBefore)
{
    SingleTapOutcome outcome;
    const CanvasContextMenu::NoteState note = m_parts.note();
    if (!note.open)
        return;
    outcome.modeBefore = modeBefore;
    outcome.modeAfter = m_parts.modes->mode();
    outcome.notebook = note.notebook;
    outcome.objectsSelected = !m_parts.overlay->selection().isEmpty();
    outcome.textEditing = m_parts.textLayer->isEditing() || m_parts.freeText->isEditing();
    // A menu or dialog already open counts as the click's answer, so that the paste menu does not
    // come on top of it.
    outcome.menuOpened = QApplication::activePopupWidget() || QApplication::activeModalWidget();
    outcome.canPaste = !m_parts.menu->pasteItems(note).isEmpty();
    outcome.formFieldTook = m_parts.formFields->lastPress() != FormFieldPress::NotMine;
    if (!singleTapShowsPasteMenu(outcome))
        return;
    m_pasteMenuAt = viewPoint;
    // Starting a running timer restarts it, so a later tap replaces both the point and the wait.
    // With a double-click time of 400 ms, the menu opens about 400 ms after this call.
    m_pasteMenuDue.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void FingerGestureActions::mouseLongPress(const QPointF &viewPoint)
{
    if (longPress(viewPoint))
        return;
    canvas::NoteCanvasView &view = *m_parts.canvas;
    const QPoint at = viewPoint.toPoint();
    // The event carries the viewport position and the same point on the screen, as one from a real
    // right click would.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    m_parts.menu->open(menu, m_parts.note());
}

}  // namespace editor
