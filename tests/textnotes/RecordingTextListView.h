/*
 * Implements the view interface with counters and last values instead of drawing, so a test can
 * check the controller's requests without a scene.
 */
#pragma once

#include "textnotes/TextListView.h"

// Keeps what the text list asked of its view.
class RecordingTextListView : public textnotes::TextListView {
public:
    void applySnapshot(const textnotes::TextSnapshot &snapshot, const textnotes::CellFrames &, bool) override
    {
        ++applied;
        // Cleared for each snapshot, so the list names the latest reloads only, while the counters
        // keep growing.
        reloaded.clear();
        for (const auto &p : snapshot.main()) {
            if (snapshot.isReloaded(p.get()))
                reloaded.append(p->attributedText().string());
        }
    }
    void applyFrames(const textnotes::CellFrames &) override { ++framesApplied; }
    void focusItem(int item, int caret) override
    {
        focusedItem = item;
        focusedCaret = caret;
    }

    int applied = 0;
    int framesApplied = 0;
    QStringList reloaded;
    // Stays -1 until focus is asked for.
    int focusedItem = -1;
    int focusedCaret = -1;
};
