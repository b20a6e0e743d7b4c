#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

enum class SwipeDirection { Right = 0x1, Left = 0x2, Up = 0x4, Down = 0x8 };
Q_DECLARE_FLAGS(SwipeDirections, SwipeDirection)
Q_DECLARE_OPERATORS_FOR_FLAGS(SwipeDirections)

// Recognises a quick stroke along one of the permitted directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    SwipeDirections direction = SwipeDirection::Right;
    int numberOfTouchesRequired = 1;
    double minimumDistance = 50.0;  // points along the direction
    double maximumDuration = 0.5;   // seconds from touch-down to reaching the distance
    // Largest sideways movement as a share of the movement along the direction.
    double maximumDeviation = 0.5;

    // The direction that was recognised, once the state is ended.
    std::optional<SwipeDirection> recognizedDirection() const { return m_recognized; }
    std::optional<double> nextDeadline() const override;

protected:
    void touchBegan(const TouchInput &input) override;
    void touchMoved(const TouchInput &input) override;
    void touchEnded(const TouchInput &input) override;
    void timeAdvanced(double now) override;
    void resetTracking() override;

private:
    void evaluate(const QPointF &centre, double time, int touchCount);

    QPointF m_start;
    double m_startTime = 0;
    bool m_tracking = false;
    std::optional<SwipeDirection> m_recognized;
};

}  // namespace ui
