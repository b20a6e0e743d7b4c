#pragma once

#include <QtGlobal>

#include <functional>

namespace media {

// The position of a playing replay: it runs from where it was started at the chosen speed (1 or 1.5)
// and stands still while paused. The time source is a monotonic clock in milliseconds (tests drive it).
class ReplayClock {
public:
    using TimeSource = std::function<qint64()>;
    explicit ReplayClock(TimeSource now = {});

    void play();
    void pause();
    bool isPlaying() const { return m_playing; }
    // Keeps playing or paused; the position continues from `seconds`.
    void seek(double seconds);
    // Changes the speed from now on; the position reached so far stays.
    void setSpeed(double speed);
    double speed() const { return m_speed; }
    double position() const;

private:
    TimeSource m_now;
    bool m_playing = false;
    double m_speed = 1;
    double m_base = 0;       // the position when the clock last started or changed
    qint64 m_baseTime = 0;   // the time then
};

}  // namespace media
