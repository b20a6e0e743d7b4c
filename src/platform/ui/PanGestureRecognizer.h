#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <deque>

namespace ui {

// Recognises touches that move: it begins once they have moved a few points from where they went
// down, then reports the translation from that point and the current velocity.
class PanGestureRecognizer : public GestureRecognizer {
public:
    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 10;
    double beginDistance = 10.0;  // points the touches move before the pan begins
    double velocityWindow = 0.1;  // seconds of recent movement the velocity is measured over

    // Movement of the touches' centre since they went down, less what setTranslation took away.
    QPointF translation() const { return m_lastCentroid - m_reference; }
    // Makes the current translation `translation`; later movement adds to it.
    void setTranslation(const QPointF &translation) { m_reference = m_lastCentroid - translation; }
    // Points per second over the last `velocityWindow` seconds; zero when the touches rest.
    QPointF velocity() const { return m_velocity; }

protected:
    void touchBegan(const TouchInput &input) override;
    void touchMoved(const TouchInput &input) override;
    void touchEnded(const TouchInput &input) override;
    void resetTracking() override;

private:
    struct Sample {
        double time;
        QPointF position;
    };
    void rebase();
    void addSample(double time);

    QPointF m_start;
    QPointF m_reference;
    QPointF m_lastCentroid;
    QPointF m_velocity;
    std::deque<Sample> m_samples;
};

}  // namespace ui
