/*
 * Stands in for the editor's pending edits and its undo history, holding completions back so a
 * test can choose when they arrive. Starting a write or a step only logs it and queues a closure;
 * running that closure changes the state and then calls `done`. The closures capture `this`, so
 * each fake must outlive what it has queued.
 */
#pragma once

#include "editor/EditingFlush.h"
#include "editor/UndoRedoController.h"

#include <QStringList>

#include <functional>
#include <vector>

// Pending edits whose writes finish only when the test says so (`finishNext`), logging each step.
class FakePendingEdits : public editor::PendingEdits {
public:
    bool pdfEdit = false;
    bool stroke = false;
    bool text = false;
    QStringList log;
    std::vector<std::function<void()>> waiting;

    bool hasOpenPdfEdit() const override { return pdfEdit; }
    void commitPdfEdit(std::function<void()> done) override
    {
        log << "commit pdf";
        waiting.push_back([this, done] {
            pdfEdit = false;
            done();
        });
    }
    bool hasPendingStroke() const override { return stroke; }
    void flushPendingStroke(std::function<void()> done) override
    {
        log << "flush stroke";
        waiting.push_back([this, done] {
            // Tested on finishing, not on queuing: of two queued flushes, only the first logs
            // "stroke saved", yet both call `done`.
            if (stroke)
                log << "stroke saved";
            stroke = false;
            done();
        });
    }
    bool hasPendingText() const override { return text; }
    void saveText(std::function<void()> done) override
    {
        log << "save text";
        waiting.push_back([this, done] {
            text = false;
            done();
        });
    }
    // Finishes the oldest write still under way; false when none is.
    bool finishNext()
    {
        if (waiting.empty())
            return false;
        auto next = waiting.front();
        // Removed before it runs, since its `done` may queue another write and so change
        // `waiting`.
        waiting.erase(waiting.begin());
        next();
        return true;
    }
    void finishAll()
    {
        // Also finishes writes that are queued by the callbacks it runs.
        while (finishNext()) {
        }
    }
};

// A history whose steps finish when the test says so.
class FakeHistory : public editor::HistoryAccess {
public:
    int undoTargets = 0;
    int redoTargets = 0;
    bool available = true;
    // Not owned; may point at `FakePendingEdits::log` to get saves and steps in one sequence.
    QStringList *log = nullptr;
    std::vector<std::function<void()>> running;

    bool hasUndoTarget() override { return undoTargets > 0; }
    bool hasRedoTarget() override { return redoTargets > 0; }
    bool isAvailable() override { return available; }
    bool step(bool isUndo, std::function<void()> done) override
    {
        if (log)
            *log << (isUndo ? "undo" : "redo");
        running.push_back([this, isUndo, done] {
            // Counts move only here, so with one undo target, two queued undos leave 0 and 1, and
            // both call `done`.
            if (isUndo && undoTargets > 0) {
                --undoTargets;
                ++redoTargets;
            } else if (!isUndo && redoTargets > 0) {
                --redoTargets;
                ++undoTargets;
            }
            done();
        });
        return true;
    }
    void finish()
    {
        // Taken out first, so a step started from a callback waits for the next `finish`.
        auto all = std::move(running);
        running.clear();
        for (auto &f : all)
            f();
    }
};
