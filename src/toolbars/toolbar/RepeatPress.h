#pragma once

#include <functional>
#include <memory>

namespace toolbars {

// A repeating timer the repeat press runs on; the widgets give it a QTimer, tests a fake clock.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    // Starts (or restarts) ticking every `intervalMs`, calling `tick` each time.
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The press logic of a repeat button (undo and redo): one action per click and, while the button is held,
// one more every half second. The button owns one timer: a new press restarts it instead of adding a
// second one, and a release stops it, so holding never speeds up. A release outside the button stops
// the repetition and does not act.
class RepeatPress {
public:
    static constexpr int kIntervalMs = 500;

    explicit RepeatPress(std::unique_ptr<RepeatTimer> timer);

    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // Off: only a release inside acts (the record button).
    void setRepeatable(bool repeatable) { m_repeatable = repeatable; }
    bool isTapped() const { return m_tapped; }

    void pressed();
    void releasedInside();
    void releasedOutside();

private:
    void tick();

    std::unique_ptr<RepeatTimer> m_timer;
    std::function<void()> m_action;
    bool m_repeatable = true;
    bool m_tapped = false;
};

}  // namespace toolbars
