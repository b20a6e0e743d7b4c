#include "editor/CanvasMouseInput.h"

#include "editor/CanvasSurfaces.h"
#include "editor/EditorActions.h"
#include "editor/FormFieldFocus.h"
#include "editor/GestureRules.h"
#include "editor/LassoTool.h"
#include "editor/ModeMachine.h"
#include "editor/SelectionPressDrag.h"
#include "editor/TextTool.h"
#include "editor/TouchGestures.h"
#include "overlay/FloatingView.h"
#include "pdfview/PageTextLayer.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/TextListLayer.h"
#include "transform/PinchRotateGesture.h"
#include "transform/SelectionTransformSession.h"

#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>

#include <utility>

namespace editor {

namespace {

// The left button's sample at a note point, as the editor's pointer tools read it.
ui::PointerSample noteSample(const QMouseEvent &mouse, const QPointF &notePoint, ui::PointerPhase phase)
{
    ui::PointerSample sample;
    sample.phase = phase;
    sample.position = notePoint;
    sample.pressure = phase == ui::PointerPhase::Ended ? 0 : 1;
    sample.timestamp = qint64(mouse.timestamp()) * 1000;
    sample.modifiers = mouse.modifiers();
    return sample;
}

}  // namespace

RepeatedClick repeatedClickAction(CASENAME mode, int clicks)
{
    if (clicks < 2)
        return RepeatedClick::Ignore;
    if (mode == CASENAME::WAITING || mode == CASENAME::PDFTEXTSELECTED)
        return RepeatedClick::SelectPageText;
    if (isSelectionMode(mode) && clicks == 2)
        return RepeatedClick::LeaveSelection;
    return RepeatedClick::Ignore;
}

CanvasMouseInput::CanvasMouseInput(Parts parts)
    : m_parts(std::move(parts)), m_autoScroll(*m_parts.canvas, [this](const QPointF &viewPoint) {
          // The note moved under a pointer held still: the drag takes the note point now under it.
          m_parts.selectionPress->move(viewPoint, m_parts.canvas->noteViewport().notePointAt(viewPoint),
                                       m_keepRatio);
      })
{
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(int(TouchGestures::kLongPressDuration * 1000));
    m_longPress.callOnTimeout([this] {
        if (!m_tapPress)
            return;
        const QPointF at = m_tapPress->at;
        m_tapPress.reset();
        m_longPressed = true;
        if (m_parts.longPress)
            m_parts.longPress(at);
    });
}

void CanvasMouseInput::reset()
{
    m_textPressAt.reset();
    m_autoScroll.stop();
    forgetTap();
    m_longPressed = false;
}

void CanvasMouseInput::mayTap(const QPointF &viewPoint, CASENAME modeBefore, bool mayPressLong)
{
    m_tapPress = TapPress{viewPoint, modeBefore};
    if (mayPressLong)
        m_longPress.start();
}

void CanvasMouseInput::pressArriving()
{
    m_pressMode = m_parts.modes->mode();
}

void CanvasMouseInput::forgetTap()
{
    m_tapPress.reset();
    m_longPress.stop();
}

bool CanvasMouseInput::tapAt(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers)
{
    const canvas::NoteViewport &viewport = m_parts.canvas->noteViewport();
    const QPointF point = viewport.notePointAt(viewPoint);
    overlay::FloatingView &overlay = *m_parts.overlay;
    const bool wasSelecting = !overlay.selection().isEmpty();
    const auto outcome = overlay.tapSelect(point, modifiers, viewport.zoomScale(), false, wasSelecting);
    if (!outcome.taken && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
        overlay.deselectAll();
    return outcome.taken;
}

bool CanvasMouseInput::tap(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers)
{
    const canvas::NoteViewport &viewport = m_parts.canvas->noteViewport();
    const QPointF point = viewport.notePointAt(viewPoint);
    overlay::FloatingView &overlay = *m_parts.overlay;
    const bool wasSelecting = !overlay.selection().isEmpty();
    std::optional<overlay::MenuHandles> handles;
    if (m_parts.modes->mode() == CASENAME::ANNOTATIONSELECTED) {
        const transform::HandleRects &rects = m_parts.transform->handleRects();
        handles = overlay::MenuHandles{rects.lefttop, rects.righttop};
    }
    const auto outcome = overlay.tapSelect(point, modifiers, viewport.zoomScale(), false, wasSelecting, handles);
    if (!outcome.taken) {
        if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
            overlay.deselectAll();
        return false;
    }
    if (outcome.enteredCard)
        m_parts.modes->changeCase(CASENAME::TEXTEDITING);
    else if (outcome.menuAt && m_parts.openSelectionMenu)
        m_parts.openSelectionMenu(*outcome.menuAt);
    return true;
}

peninput::PointerTool *CanvasMouseInput::toolFor(bool doubleClick) const
{
    PointerSituation situation;
    situation.kind = PointerKind::Mouse;
    situation.mode = m_parts.modes->mode();
    situation.tool = m_parts.toolState->tool;
    situation.doubleClick = doubleClick;
    switch (editorPointer(situation).tool) {
    case CanvasTool::Lasso:
        return m_parts.lasso;
    case CanvasTool::TextBox:
        return m_parts.text;
    case CanvasTool::PdfContentEdit:
        return m_parts.pdfContentEdit ? m_parts.pdfContentEdit() : nullptr;
    default:
        return nullptr;
    }
}

bool CanvasMouseInput::press(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const CASENAME modeBefore = std::exchange(m_pressMode, std::nullopt).value_or(m_parts.modes->mode());
    forgetTap();
    m_longPressed = false;
    if (m_parts.pressed)
        m_parts.pressed();
    if (mouse->button() != Qt::LeftButton)
        return false;
    const bool plain = !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    canvas::NoteCanvasView &view = *m_parts.canvas;
    const QPointF point = view.noteViewport().notePointAt(mouse->position());
    transform::SelectionTransformSession &transform = *m_parts.transform;
    pdfview::PageTextLayer &pageText = *m_parts.pageText;
    overlay::FloatingView &overlay = *m_parts.overlay;
    textnotes::TextListLayer &textLayer = *m_parts.textLayer;
    view.setFocus(Qt::MouseFocusReason);
    // In the PDF-edit modes the content editor has the pointer: a paragraph or an image is opened, its box dragged.
    if (peninput::PointerTool *edit = toolFor(false); edit && m_parts.pdfContentEdit && edit == m_parts.pdfContentEdit()) {
        m_pdfEditPress = edit;
        edit->press(noteSample(*mouse, point, ui::PointerPhase::Began));
        return true;
    }
    switch (m_parts.formFields->pressAt(mouse->position(), m_parts.surfaces->formWidgetsTakeClicks())) {
    case FormFieldPress::ToField:
        // The scene hands the press to the field: a button toggles, a text field takes the keyboard.
        return false;
    case FormFieldPress::EndTyping:
        m_parts.formFields->endTyping();
        pageText.clickCounter().reset();
        return true;
    case FormFieldPress::NotMine:
        break;
    }
    // A press in a flash card's right edge strip starts the page curl that peels it off (unless it
    // takes a handle of the selection); the drag folds the card.
    if (!transform.grabAt(point, view.noteViewport().zoomScale()).taken() &&
        overlay.flashCards().beginCurl(point, view.noteViewport().zoomScale())) {
        textLayer.endEditing();
        return true;
    }
    // The lasso tool draws its loop (except on the selection, which drags); in the drawing modes the
    // pen input has the mouse.
    if (peninput::PointerTool *lasso = toolFor(false);
        lasso && lasso == m_parts.lasso && !transform.grabAt(point, view.noteViewport().zoomScale()).taken()) {
        lasso->press(noteSample(*mouse, point, ui::PointerPhase::Began));
        return true;
    }
    if (!m_parts.surfaces->mouseMayTap())
        return false;
    // A press on a notebook's paragraph edits it: the scene hands the press on to the editor item where
    // the text lies; in the rest of the cell the caret stays where pressAt put it.
    // A press on a paragraph's drag handle reaches its cell too, which starts the drag when it moves.
    if (m_parts.isNotebook() && overlay.selection().isEmpty() && textLayer.pressAt(point))
        return !textLayer.editorTakesPressAt(point) && !textLayer.isDragHandleAt(point);
    textLayer.endEditing();
    const int clicks = pageText.clickCounter().press(mouse->position(), qint64(mouse->timestamp()));
    m_textPressAt.reset();
    // The text tool places a new text box at a double click and starts its editing.
    if (peninput::PointerTool *text = toolFor(clicks == 2); text && text == m_parts.text) {
        text->press(noteSample(*mouse, point, ui::PointerPhase::Began));
        return true;
    }
    if (clicks >= 2) {
        switch (repeatedClickAction(m_parts.modes->mode(), clicks)) {
        case RepeatedClick::SelectPageText:
            if (pageText.press(point, clicks, mouse->modifiers()))
                overlay.deselectAll();
            break;
        case RepeatedClick::LeaveSelection:
            if (!transform.grabAt(point, view.noteViewport().zoomScale()).taken())
                overlay.deselectAll();
            break;
        case RepeatedClick::Ignore:
            break;
        }
        return true;
    }
    if (pageText.press(point, 1, mouse->modifiers()))
        return true;
    if (overlay.flashCards().toggleAt(point)) {
        pageText.clearSelection();
        return true;
    }
    // A press on the selection or one of its handles may become a drag of it (or, left in place, a
    // tap that turns a selected flash card over); elsewhere it first selects what lies there, which
    // can then be dragged at once.
    const double zoom = view.noteViewport().zoomScale();
    if (transform.grabAt(point, zoom).taken()) {
        pageText.clearSelection();
        m_parts.selectionPress->press(mouse->position(), point, true, true, mouse->modifiers());
        return true;
    }
    if (overlay.playVideoAt(point)) {
        pageText.clearSelection();
        return true;
    }
    if (tap(mouse->position(), mouse->modifiers())) {
        pageText.clearSelection();
        m_parts.selectionPress->press(mouse->position(), point, transform.grabAt(point, zoom).taken(), false,
                                      mouse->modifiers());
        return true;
    }
    // Only a single click comes this far.
    if (plain && pageText.pressOnText(point)) {
        m_textPressAt = mouse->position();
        // A press on text held still stays the start of a text drag; it is a tap when released in place.
        mayTap(mouse->position(), modeBefore, false);
        return true;
    }
    if (!pageText.tap(point) && plain)
        mayTap(mouse->position(), modeBefore, true);
    return true;
}

bool CanvasMouseInput::release(QMouseEvent &mouse)
{
    const QPointF point = m_parts.canvas->noteViewport().notePointAt(mouse.position());
    pdfview::PageTextLayer &pageText = *m_parts.pageText;
    LassoTool &lasso = *m_parts.lasso;
    SelectionPressDrag &selectionPress = *m_parts.selectionPress;
    const std::optional<TapPress> tapPress = m_tapPress;
    forgetTap();
    if (mouse.button() == Qt::LeftButton && std::exchange(m_longPressed, false))
        return true;
    if (mouse.button() == Qt::LeftButton && m_parts.overlay->flashCards().isCurling()) {
        m_parts.overlay->flashCards().moveCurl(point);
        m_parts.overlay->flashCards().endCurl();
        return true;
    }
    if (mouse.button() == Qt::LeftButton && m_pdfEditPress) {
        std::exchange(m_pdfEditPress, nullptr)->release();
        return true;
    }
    if (mouse.button() == Qt::LeftButton && lasso.isDrawing()) {
        lasso.releaseAt(noteSample(mouse, point, ui::PointerPhase::Ended));
        return true;
    }
    if (mouse.button() == Qt::LeftButton && selectionPress.isPressed()) {
        m_autoScroll.stop();
        selectionPress.release();
        return true;
    }
    if (mouse.button() != Qt::LeftButton)
        return false;
    if (!pageText.isDragging()) {
        if (tapPress && m_parts.tapped)
            m_parts.tapped(tapPress->at, tapPress->modeBefore);
        return false;
    }
    pageText.release(point);
    // A press and release in one place on a word is a tap: a link there opens its menu.
    const bool inPlace = m_textPressAt && QLineF(*m_textPressAt, mouse.position()).length() <= 3;
    m_textPressAt.reset();
    if (inPlace && !pageText.tap(point) && tapPress && m_parts.tapped)
        m_parts.tapped(tapPress->at, tapPress->modeBefore);
    return true;
}

bool CanvasMouseInput::mouseEvent(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF point = m_parts.canvas->noteViewport().notePointAt(mouse->position());
    pdfview::PageTextLayer &pageText = *m_parts.pageText;
    LassoTool &lasso = *m_parts.lasso;
    SelectionPressDrag &selectionPress = *m_parts.selectionPress;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return press(event);
    case QEvent::MouseMove:
        if (m_tapPress && QLineF(m_tapPress->at, mouse->position()).length() > TouchGestures::kTapSlop)
            forgetTap();
        // The rest of a long press does nothing; its release may have gone to the menu it opened.
        if (m_longPressed && (mouse->buttons() & Qt::LeftButton))
            return true;
        m_longPressed = false;
        if (m_pdfEditPress && (mouse->buttons() & Qt::LeftButton)) {
            m_pdfEditPress->move({noteSample(*mouse, point, ui::PointerPhase::Moved)});
            return true;
        }
        if (m_parts.overlay->flashCards().isCurling()) {
            m_parts.overlay->flashCards().moveCurl(point);
            return true;
        }
        if (lasso.isDrawing()) {
            lasso.move({noteSample(*mouse, point, ui::PointerPhase::Moved)});
            return true;
        }
        if (selectionPress.isPressed() && (mouse->buttons() & Qt::LeftButton)) {
            m_keepRatio = mouse->modifiers() & Qt::ShiftModifier;
            selectionPress.move(mouse->position(), point, m_keepRatio);
            if (dragAutoScrolls(m_parts.modes->mode(), m_parts.transform->state()))
                m_autoScroll.pointerAt(mouse->position());
            return true;
        }
        if (!(mouse->buttons() & Qt::LeftButton) || !pageText.isDragging())
            return false;
        pageText.move(point);
        return true;
    case QEvent::MouseButtonRelease:
        return release(*mouse);
    default:
        return false;
    }
}

// A touchpad's pinch and rotation zoom and turn the selection when there is one (saved as one undo step
// when the fingers lift); without one, or while text is typed, the canvas has them and zooms.
bool CanvasMouseInput::nativeGesture(QEvent *event)
{
    auto *gesture = static_cast<QNativeGestureEvent *>(event);
    const QPointF point = m_parts.canvas->noteViewport().notePointAt(gesture->position());
    transform::PinchRotateGesture &pinchRotate = *m_parts.pinchRotate;
    switch (gesture->gestureType()) {
    case Qt::ZoomNativeGesture:
        return !m_parts.textLayer->isEditing() && pinchRotate.touchpadZoom(gesture->value(), point);
    case Qt::RotateNativeGesture:
        return !m_parts.textLayer->isEditing() && pinchRotate.touchpadRotate(gesture->value(), point);
    case Qt::BeginNativeGesture:
    case Qt::EndNativeGesture:
        // A gesture whose end never came is saved when the next one begins.
        pinchRotate.end();
        return false;
    default:
        return false;
    }
}

}  // namespace editor
