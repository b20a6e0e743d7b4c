#pragma once

#include "platform/pdf/NoteLayout.h"

#include <QList>
#include <QRectF>

#include <optional>

namespace editor {

// Keeps the overlay's page frames in step with the page view's layout: says when the layout the page
// view shows differs from the one the frames were last built from (pages added, removed, resized or
// moved, or the width the overlay spans changed), so that they are rebuilt once per change and not on
// every scroll.
class PageFrameSync {
public:
    // True when the frames must be rebuilt for this layout and width; remembers them.
    bool needsRebuild(const pdf::NoteLayout &layout, double overlayWidth);
    // Forgets the last layout (a note closed): the next layout is always new.
    void reset() { m_last.reset(); }

private:
    struct Shape {
        QList<QRectF> pages;
        double width = 0;
        bool operator==(const Shape &) const = default;
    };
    std::optional<Shape> m_last;
};

}  // namespace editor
