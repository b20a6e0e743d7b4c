#include "transform/PinchRotateGesture.h"

#include "transform/SelectionTransformSession.h"

#include <QLineF>

#include <cmath>
#include <numbers>

namespace transform {

PinchRotateGesture::PinchRotateGesture(SelectionTransformSession &session) : m_session(session)
{
}

bool PinchRotateGesture::start()
{
    if (m_active && m_session.isRunning())
        return true;
    m_active = false;  // the session's gesture was ended elsewhere
    // A mouse drag of the selection (or of one of its handles) keeps the selection to itself.
    if (m_session.isRunning() || !m_session.beginPinchRotate())
        return false;
    m_active = true;
    m_angle = 0;
    m_zoom = 1;
    m_hasFingers = false;
    return true;
}

void PinchRotateGesture::apply(const QPointF &centre)
{
    m_session.changePinchRotate(centre, m_angle, m_zoom);
}

bool PinchRotateGesture::touchpadZoom(double delta, const QPointF &at)
{
    if (!std::isfinite(delta) || !start())
        return false;
    // A step that would fold the selection to nothing or turn it inside out is left out.
    if (1 + delta > 0)
        m_zoom *= 1 + delta;
    apply(at);
    return true;
}

bool PinchRotateGesture::touchpadRotate(double degrees, const QPointF &at)
{
    if (!std::isfinite(degrees) || !start())
        return false;
    // Positive angles of the overlay turn clockwise on screen.
    m_angle -= degrees;
    apply(at);
    return true;
}

bool PinchRotateGesture::fingers(const QPointF &first, const QPointF &second)
{
    const QPointF centre = (first + second) / 2;
    const QLineF line(first, second);
    if (!m_active) {
        // Two fingers on one spot give no direction to follow.
        if (line.length() <= 0 || !start())
            return false;
    }
    if (!m_hasFingers) {
        if (line.length() <= 0)
            return true;
        m_hasFingers = true;
        m_startDistance = line.length();
        m_lastDirection = std::atan2(line.dy(), line.dx());
        apply(centre);
        return true;
    }
    if (line.length() > 0) {
        const double direction = std::atan2(line.dy(), line.dx());
        double turn = direction - m_lastDirection;
        if (turn > std::numbers::pi)
            turn -= 2 * std::numbers::pi;
        else if (turn < -std::numbers::pi)
            turn += 2 * std::numbers::pi;
        m_lastDirection = direction;
        // In the overlay's y-down coordinates a growing direction turns clockwise on screen.
        m_angle += turn * 180 / std::numbers::pi;
        m_zoom = line.length() / m_startDistance;
    }
    apply(centre);
    return true;
}

bool PinchRotateGesture::end(persistence::RecordEditor::Completion completion)
{
    if (!m_active)
        return false;
    m_active = false;
    m_hasFingers = false;
    m_angle = 0;
    m_zoom = 1;
    return m_session.end(std::move(completion));
}

}  // namespace transform
