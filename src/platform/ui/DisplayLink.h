#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace ui {

// A repeating frame timer on the main event loop that calls back once per frame with the media-clock
// time of that frame, as a display link does. It runs only between start() and stop().
class DisplayLink : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(double timestamp)>;
    using Clock = std::function<double()>;

    static constexpr double kDefaultFrameInterval = 1.0 / 60.0;

    explicit DisplayLink(Callback callback, QObject *parent = nullptr);

    // The clock read at every frame; foundation::mediaTime unless replaced (tests pass their own).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setFrameInterval(double seconds);
    double frameInterval() const { return m_frameInterval; }

    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // Time of the latest frame, 0 before the first.
    double timestamp() const { return m_timestamp; }

private:
    void fire();

    Callback m_callback;
    Clock m_clock;
    QTimer m_timer;
    double m_frameInterval = kDefaultFrameInterval;
    double m_timestamp = 0;
};

}  // namespace ui
