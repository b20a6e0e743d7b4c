/*
 * Wraps work in a check made when it fires, against the note generation captured when it was
 * posted, so stale work ends silently.
 */
#include "editor/DeferredNoteWork.h"

#include <QPointer>
#include <QTimer>

namespace editor {

std::function<void()> DeferredNoteWork::guard(std::function<void()> work)
{
    QPointer<QObject> alive(&m_context);
    const quint64 posted = m_generation;
    return [this, alive, posted, work = std::move(work)] {
        // `alive` is tested first because `m_generation` belongs to an object that may be gone.
        if (!alive || posted != m_generation)
            return;
        if (m_exists && !m_exists())
            return;
        work();
    };
}

void DeferredNoteWork::post(int delayMs, std::function<void()> work)
{
    QTimer::singleShot(std::max(delayMs, 0), &m_context, guard(std::move(work)));
}

}  // namespace editor
