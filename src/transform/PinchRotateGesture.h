#pragma once

#include "persistence/manager/RecordEditor.h"

#include <QPointF>

namespace transform {

class SelectionTransformSession;

// A touchpad's pinch and rotate, or two fingers on a touch screen, applied to the selection. Every event
// is folded into the gesture's running centre, angle (degrees, clockwise on screen) and zoom, measured
// from the gesture's start, and handed to the session, which places every selected object afresh from
// its snapshot; the end saves the result as one undo step.
//
// A gesture starts only on a selection and while no other drag of it runs; otherwise the events are left
// to the canvas (which then zooms). Main thread only; the session must outlive this object.
class PinchRotateGesture {
public:
    explicit PinchRotateGesture(SelectionTransformSession &session);

    // Touchpad steps, `at` being the pointer in overlay coordinates. A zoom step grows the scale by the
    // factor 1 + `delta`; a rotation step turns by `degrees` counter-clockwise on screen, as touchpads
    // report it. Each answers whether the selection took the step.
    bool touchpadZoom(double delta, const QPointF &at);
    bool touchpadRotate(double degrees, const QPointF &at);

    // Touch screen: the two fingers in overlay coordinates. The first pair starts the gesture; every
    // later pair turns it by the turn of the line through the fingers, zooms it by the change of their
    // distance and moves it with their midpoint. False when the selection did not take the fingers.
    bool fingers(const QPointF &first, const QPointF &second);

    // The fingers lifted or the touchpad gesture ended (or was cancelled): saves what the last step
    // produced as one undo step. False when no gesture ran.
    bool end(persistence::RecordEditor::Completion completion = {});

    bool isActive() const { return m_active; }
    double angle() const { return m_angle; }
    double zoom() const { return m_zoom; }

private:
    bool start();
    void apply(const QPointF &centre);

    SelectionTransformSession &m_session;
    bool m_active = false;
    double m_angle = 0;
    double m_zoom = 1;
    // Touch screens: the fingers' line and distance when the gesture started, and the line's last
    // direction (radians), so that a turn past ±180° goes on instead of jumping back.
    bool m_hasFingers = false;
    double m_startDistance = 0;
    double m_lastDirection = 0;
};

}  // namespace transform
