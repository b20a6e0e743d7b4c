#pragma once

#include <QObject>

#include <functional>

namespace editor {

// Work the editor runs a little later for the note open now (the thumbnails, the undo buttons): it runs
// only when that same note is still the open one and still exists, never for a note closed, replaced or
// deleted in between. Main thread only.
class DeferredNoteWork {
public:
    // Whether the note open when the work was posted still exists (not deleted).
    void setNoteExists(std::function<bool()> exists) { m_exists = std::move(exists); }

    // A note opened or the open one closed: work posted before is dropped.
    void noteChanged() { ++m_generation; }
    quint64 generation() const { return m_generation; }

    // Runs `work` after `delayMs` (0: on the next turn of the event loop) unless the note changed.
    void post(int delayMs, std::function<void()> work);
    // The same check for work posted elsewhere: wraps `work` to run only while `generation` is current.
    std::function<void()> guard(std::function<void()> work);

private:
    quint64 m_generation = 0;
    std::function<bool()> m_exists;
    QObject m_context;  // posted work dies with this object
};

}  // namespace editor
