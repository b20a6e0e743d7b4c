#include "editor/TouchNavigationInput.h"

#include "editor/CanvasSurfaces.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QCoreApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QTouchEvent>

#include <utility>

namespace editor {

namespace {
// How far a finger may move and still tap, in view pixels.
constexpr double kTapSlop = 8;
}

TouchNavigationInput::TouchNavigationInput(canvas::NoteCanvasView &canvas, const CanvasSurfaces &surfaces,
                                           std::function<CASENAME()> mode, QObject *parent)
    : QObject(parent), m_canvas(canvas), m_surfaces(surfaces), m_mode(std::move(mode))
{
    canvas.viewport()->installEventFilter(this);
}

bool TouchNavigationInput::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd &&
        type != QEvent::TouchCancel)
        return false;
    auto *touch = static_cast<QTouchEvent *>(event);
    if (watched != m_canvas.viewport() || !touch->device() ||
        touch->device()->type() != QInputDevice::DeviceType::TouchScreen)
        return false;
    QList<TouchNavigation::Finger> down;
    if (type != QEvent::TouchEnd && type != QEvent::TouchCancel)
        for (const QEventPoint &point : touch->points())
            if (point.state() != QEventPoint::State::Released)
                // From the global position: it is set however the event was made.
                down.append({point.id(), m_canvas.viewport()->mapFromGlobal(point.globalPosition())});
    const CASENAME mode = m_mode();
    const bool penTakesFingers = isDrawingMode(mode);
    // One finger pans only where it neither draws nor selects: a drawing mode once a stylus was seen.
    const bool singleFingerPans = mode == CASENAME::DRAWING_PENCILEXIST || !penTakesFingers;
    if (const auto step = m_navigation.update(down, m_surfaces.scrolling(),
                                              m_surfaces.recogniserEnabled(Recogniser::Pinch), singleFingerPans)) {
        if (step->scale != 1)
            m_canvas.zoomAround(step->centre, m_canvas.noteViewport().zoomScale() * step->scale);
        if (!step->pan.isNull())
            m_canvas.setContentOffset(m_canvas.noteViewport().contentOffset() - step->pan);
    }
    if (penTakesFingers)
        return false;

    // The fingers are the navigation's; a tap is a click.
    if (type == QEvent::TouchBegin && down.size() == 1)
        m_tapAt = down.front().position;
    else if (down.size() > 1 || type == QEvent::TouchCancel)
        m_tapAt.reset();
    else if (m_tapAt && down.size() == 1 && QLineF(*m_tapAt, down.front().position).length() > kTapSlop)
        m_tapAt.reset();
    if (type == QEvent::TouchEnd && m_tapAt) {
        const QPointF at = *std::exchange(m_tapAt, std::nullopt);
        const QPointF global = m_canvas.viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, touch->modifiers());
        QCoreApplication::sendEvent(m_canvas.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, touch->modifiers());
        QCoreApplication::sendEvent(m_canvas.viewport(), &release);
    }
    if (type == QEvent::TouchEnd || type == QEvent::TouchCancel)
        m_navigation.reset();
    touch->accept();
    return true;
}

}  // namespace editor
