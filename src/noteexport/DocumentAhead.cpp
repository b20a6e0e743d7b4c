/*
 * Runs a function at most once, either on a scheduler worker or on the thread that calls take().
 * Whoever first sets `claimed` under the mutex does the work, and the other side backs off or
 * waits on `made`. The destructor claims too, which turns a job still queued into a no-op.
 */
#include "noteexport/DocumentAhead.h"

#include "platform/foundation/WorkScheduler.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace noteexport {

// Held by shared pointer because the queued job can run after its DocumentAhead is gone.
struct DocumentAhead::State {
    std::function<pdf::Result<pdf::Document>()> make;
    std::mutex mutex;
    std::condition_variable made;
    // Guarded by `mutex`:
    bool claimed = false;  // by the worker or the taker, whichever came first
    bool working = false;  // the worker is making it
    std::optional<pdf::Result<pdf::Document>> result;
};

DocumentAhead::DocumentAhead(std::function<pdf::Result<pdf::Document>()> make) : m_state(std::make_shared<State>())
{
    m_state->make = std::move(make);
    foundation::WorkScheduler::shared().run(foundation::WorkPriority::Visible, QString(),
                                            [state = m_state](const std::atomic<bool> &) {
                                                {
                                                    std::lock_guard lock(state->mutex);
                                                    if (state->claimed)
                                                        return;
                                                    // Set together under one lock, so the destructor
                                                    // can't see a claim by the worker without `working`.
                                                    state->claimed = state->working = true;
                                                }
                                                // Made without the lock, so take() can get as far as
                                                // its wait meanwhile.
                                                pdf::Result<pdf::Document> document = state->make();
                                                std::lock_guard lock(state->mutex);
                                                state->result.emplace(std::move(document));
                                                state->working = false;
                                                state->made.notify_all();
                                            });
}

DocumentAhead::~DocumentAhead()
{
    // A worker that started may still use what `make` refers to.
    std::unique_lock lock(m_state->mutex);
    m_state->claimed = true;
    m_state->made.wait(lock, [&] { return !m_state->working; });
}

pdf::Result<pdf::Document> DocumentAhead::take()
{
    std::unique_lock lock(m_state->mutex);
    if (!m_state->claimed) {
        m_state->claimed = true;
        // Unlocked first, so a worker arriving now sees the claim and returns instead of blocking
        // until the document is made.
        lock.unlock();
        return m_state->make();
    }
    // Call once: a second call would find the result gone and wait here forever.
    m_state->made.wait(lock, [&] { return m_state->result.has_value(); });
    pdf::Result<pdf::Document> document = std::move(*m_state->result);
    m_state->result.reset();
    return document;
}

}  // namespace noteexport
