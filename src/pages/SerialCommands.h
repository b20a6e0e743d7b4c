#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace pages {

// The page grid's commands that change the stored note, run one after another: a step starts once the
// step before it has finished (its save done), so each step reads the pages as the steps before it left
// them, while the window goes on at once. Main thread. Whoever owns the queue holds it by a shared
// pointer; a running step's finish keeps it alive, so steps a person asked for still run and save after
// the owner (the grid) has gone.
class SerialCommands : public std::enable_shared_from_this<SerialCommands> {
public:
    using Finished = std::function<void()>;
    // A step does its work (off the main thread, as it chooses) and calls `finished` on the main thread
    // exactly once when it is over.
    using Step = std::function<void(Finished finished)>;

    static std::shared_ptr<SerialCommands> create();

    void enqueue(Step step);
    bool isIdle() const { return !m_running && m_waiting.empty(); }
    // Runs the main queue's work, but no user input, until every step has finished: for the commands
    // that must read the note as the steps before them leave it before they can answer.
    void waitUntilIdle();
    // Forgets the steps not yet started (after a step failed, the page indices they were given no
    // longer hold).
    void dropWaiting() { m_waiting.clear(); }

private:
    SerialCommands() = default;
    void startNext();

    std::deque<Step> m_waiting;
    bool m_running = false;
};

}  // namespace pages
