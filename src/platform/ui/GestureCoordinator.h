#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <optional>
#include <vector>

namespace ui {

// The recognisers of one view. Every touch goes to each of them; once one begins or is recognised,
// the others fail or are cancelled unless one of the pair allows simultaneous recognition.
// The coordinator does not own the recognisers; a recogniser leaves it when destroyed.
class GestureCoordinator {
public:
    GestureCoordinator() = default;
    ~GestureCoordinator();
    GestureCoordinator(const GestureCoordinator &) = delete;
    GestureCoordinator &operator=(const GestureCoordinator &) = delete;

    void add(GestureRecognizer *recognizer);
    void remove(GestureRecognizer *recognizer);
    const std::vector<GestureRecognizer *> &recognizers() const { return m_recognizers; }

    void handleTouch(const TouchInput &input);
    void advanceTime(double now);
    // The earliest time at which a recogniser wants advanceTime.
    std::optional<double> nextDeadline() const;

private:
    friend class GestureRecognizer;
    bool mayBegin(const GestureRecognizer &recognizer) const;
    void recognizerDidBegin(GestureRecognizer &recognizer);

    std::vector<GestureRecognizer *> m_recognizers;
};

}  // namespace ui
