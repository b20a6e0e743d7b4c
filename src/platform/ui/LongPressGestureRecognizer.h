#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises touches held still for a minimum time; it then follows their movement until they lift.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    double minimumPressDuration = 0.5;  // seconds
    double allowableMovement = 10.0;    // points the touches may move before the press begins
    int numberOfTouchesRequired = 1;

    std::optional<double> nextDeadline() const override;

protected:
    void touchBegan(const TouchInput &input) override;
    void touchMoved(const TouchInput &input) override;
    void touchEnded(const TouchInput &input) override;
    void timeAdvanced(double now) override;
    void resetTracking() override;

private:
    bool m_pressing = false;
    double m_pressStart = 0;
    QHash<int, QPointF> m_touchStarts;
};

}  // namespace ui
