#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises a number of taps, each made with a number of touches, close together in time and place.
class TapGestureRecognizer : public GestureRecognizer {
public:
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    double maximumTapInterval = 0.35;    // seconds from one tap's lift to the next tap's touch
    double maximumTapDuration = 0.75;    // seconds a touch may rest before it no longer counts as a tap
    double allowableMovement = 10.0;     // points a touch may move during one tap
    double maximumTapSeparation = 45.0;  // points between the first tap and a later one

    int tapCount() const { return m_tapCount; }
    std::optional<double> nextDeadline() const override;

protected:
    void touchBegan(const TouchInput &input) override;
    void touchMoved(const TouchInput &input) override;
    void touchEnded(const TouchInput &input) override;
    void timeAdvanced(double now) override;
    void resetTracking() override;
    bool isAwaitingDecision() const override;

private:
    int m_tapCount = 0;
    int m_touchesInTap = 0;
    bool m_tapInProgress = false;
    double m_tapStart = 0;
    double m_lastLift = 0;
    QPointF m_firstTapPosition;
    QHash<int, QPointF> m_touchStarts;
};

}  // namespace ui
