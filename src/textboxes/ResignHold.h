#pragma once

#include <chrono>
#include <functional>

namespace textboxes {

// Whether a text box being typed in may give up its typing when the focus goes elsewhere. Its owners
// hold it for a moment while they restyle the box from the toolbar or start typing in a box just added,
// so that a focus change caused by that step does not end the typing. The hold runs out by itself: a
// box is never left unable to give up its typing. Main thread.
class ResignHold {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How long one hold lasts.
    static constexpr std::chrono::milliseconds kSpan{100};

    // Without a clock, the steady clock; tests pass a clock they move by hand.
    explicit ResignHold(Clock clock = {});

    // The box keeps its typing until kSpan from now (a later hold extends it).
    void hold();
    // The box may give up its typing at once.
    void release();
    // What the box asks when it loses the focus.
    bool canResign() const;

private:
    std::chrono::steady_clock::time_point now() const;

    Clock m_clock;
    std::chrono::steady_clock::time_point m_until{};
    bool m_held = false;
};

}  // namespace textboxes
