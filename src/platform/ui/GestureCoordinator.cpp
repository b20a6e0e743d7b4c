/*
 * Passes touches and time to a set of recognisers and settles which of them may run together.
 * Recognisers call back during that pass: mayBegin is asked before one leaves the possible state,
 * and recognizerDidBegin then cancels the rivals. Since these calls can run actions that change
 * the list, the loops that notify recognisers walk a copy.
 */
#include "platform/ui/GestureCoordinator.h"

#include <algorithm>

namespace ui {

GestureCoordinator::~GestureCoordinator()
{
    // A recogniser may outlive the coordinator, and its destructor would otherwise call remove()
    // through a dangling pointer.
    for (GestureRecognizer *recognizer : m_recognizers)
        recognizer->m_coordinator = nullptr;
}

void GestureCoordinator::add(GestureRecognizer *recognizer)
{
    if (!recognizer || recognizer->m_coordinator == this)
        return;
    // A recogniser has one coordinator at a time, so it leaves the old list before joining this
    // one.
    if (recognizer->m_coordinator)
        recognizer->m_coordinator->remove(recognizer);
    recognizer->m_coordinator = this;
    m_recognizers.push_back(recognizer);
}

void GestureCoordinator::remove(GestureRecognizer *recognizer)
{
    const auto it = std::find(m_recognizers.begin(), m_recognizers.end(), recognizer);
    if (it == m_recognizers.end())
        return;
    m_recognizers.erase(it);
    recognizer->m_coordinator = nullptr;
}

void GestureCoordinator::handleTouch(const TouchInput &input)
{
    // A recogniser's action may remove recognisers; walk a copy and skip the ones that left.
    const auto recognizers = m_recognizers;
    for (GestureRecognizer *recognizer : recognizers) {
        if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) != m_recognizers.end())
            recognizer->handleTouch(input);
    }
}

void GestureCoordinator::advanceTime(double now)
{
    const auto recognizers = m_recognizers;
    for (GestureRecognizer *recognizer : recognizers) {
        // Only the pointer value is compared until it is found in the list, as the recogniser may
        // already be destroyed.
        if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) != m_recognizers.end())
            recognizer->advanceTime(now);
    }
}

std::optional<double> GestureCoordinator::nextDeadline() const
{
    std::optional<double> earliest;
    for (const GestureRecognizer *recognizer : m_recognizers) {
        if (const auto deadline = recognizer->nextDeadline();
            deadline && (!earliest || *deadline < *earliest))
            earliest = deadline;
    }
    return earliest;
}

bool GestureCoordinator::mayBegin(const GestureRecognizer &recognizer) const
{
    // A recogniser that went straight to ended does not block here; it has already failed its
    // rivals through recognizerDidBegin.
    return std::none_of(m_recognizers.begin(), m_recognizers.end(), [&](const GestureRecognizer *other) {
        const bool running = other->state() == GestureState::Began || other->state() == GestureState::Changed;
        return other != &recognizer && running && !recognizer.canRecognizeSimultaneouslyWith(*other);
    });
}

void GestureCoordinator::recognizerDidBegin(GestureRecognizer &recognizer)
{
    const auto recognizers = m_recognizers;
    for (GestureRecognizer *other : recognizers) {
        if (other == &recognizer || isFinished(other->state()))
            continue;
        // An earlier cancel() in this loop may have run an action that removed this one.
        if (std::find(m_recognizers.begin(), m_recognizers.end(), other) == m_recognizers.end())
            continue;
        if (!recognizer.canRecognizeSimultaneouslyWith(*other))
            other->cancel();
    }
}

}  // namespace ui
