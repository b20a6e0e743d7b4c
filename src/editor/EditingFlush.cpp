#include "editor/EditingFlush.h"

namespace editor {

namespace {

// Wraps a step so that it runs once however often its done callback is called, and not at all once
// `alive` turned false.
std::function<void()> guarded(const std::shared_ptr<bool> &alive, std::function<void()> step)
{
    auto ran = std::make_shared<bool>(false);
    return [alive, ran, step = std::move(step)] {
        if (*ran || !*alive)
            return;
        *ran = true;
        step();
    };
}

}  // namespace

void EditingFlush::finishEditing(std::function<void()> continuation)
{
    auto once = std::make_shared<std::function<void()>>(guarded(m_alive, [continuation = std::move(continuation)] {
        if (continuation)
            continuation();
    }));
    if (m_edits.hasOpenPdfEdit()) {
        m_edits.commitPdfEdit(guarded(m_alive, [this, once] { afterPdfEdit(once); }));
        return;
    }
    afterPdfEdit(once);
}

void EditingFlush::afterPdfEdit(const std::shared_ptr<std::function<void()>> &once)
{
    m_edits.flushPendingStroke(guarded(m_alive, [this, once] { afterStroke(once); }));
}

void EditingFlush::afterStroke(const std::shared_ptr<std::function<void()>> &once)
{
    if (m_edits.hasPendingText()) {
        m_edits.saveText([once] { (*once)(); });
        return;
    }
    (*once)();
}

}  // namespace editor
