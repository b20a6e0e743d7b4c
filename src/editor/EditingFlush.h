#pragma once

#include <functional>
#include <memory>

namespace editor {

// The edits an editor may hold unsaved: an in-place edit of PDF content, the pen's stroke waiting for its
// deferred save, and text being typed (a text box or a notebook paragraph). Each is written on request and
// says when it is done; `done` runs exactly once, at once or later on the main thread.
class PendingEdits {
public:
    virtual ~PendingEdits() = default;
    virtual bool hasOpenPdfEdit() const = 0;
    // Writes the open PDF edit and closes it.
    virtual void commitPdfEdit(std::function<void()> done) = 0;
    virtual bool hasPendingStroke() const = 0;
    virtual void flushPendingStroke(std::function<void()> done) = 0;
    virtual bool hasPendingText() const = 0;
    virtual void saveText(std::function<void()> done) = 0;
};

// The common first step of undo, redo, the eraser and other actions that must see every edit stored:
// writes the open PDF edit, then the pending stroke, then the pending text, each after the one before is
// done, and then runs the continuation, exactly once. Nothing is dropped: an open PDF edit is written,
// not thrown away, and the continuation still runs after it. Once this object is gone, flushes still
// under way end without running the continuation. Main thread only.
class EditingFlush {
public:
    explicit EditingFlush(PendingEdits &edits) : m_edits(edits), m_alive(std::make_shared<bool>(true)) {}
    ~EditingFlush() { *m_alive = false; }
    EditingFlush(const EditingFlush &) = delete;
    EditingFlush &operator=(const EditingFlush &) = delete;

    void finishEditing(std::function<void()> continuation = {});

private:
    void afterPdfEdit(const std::shared_ptr<std::function<void()>> &once);
    void afterStroke(const std::shared_ptr<std::function<void()>> &once);

    PendingEdits &m_edits;
    std::shared_ptr<bool> m_alive;
};

}  // namespace editor
