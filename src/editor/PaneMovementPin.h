#pragma once

#include <QPointF>

#include <optional>

namespace editor {

// While the note pane is dragged or animated sideways, a document scrolled to its top stays pinned
// there. The offset is noted when a drag or an animation begins (only while a note is open), kept
// between a drag and the animation that follows it, and forgotten only when an animation ends. Plain
// state; the editor applies what pinnedY answers.
class PaneMovementPin {
public:
    // A pane drag or animation began with the document at `contentOffset` (none: no note is open).
    void began(std::optional<QPointF> contentOffset)
    {
        if (contentOffset)
            m_offset = contentOffset;
    }
    void animationEnded() { m_offset.reset(); }

    // The pin step: the vertical offset to scroll to (minus the top inset) when the document was at its
    // top as the movement began and its zoom follows the pane's width; none otherwise.
    std::optional<double> pinnedY(bool zoomFollowsWidth, double topInset) const
    {
        if (!m_offset || m_offset->y() > 0 || !zoomFollowsWidth)
            return std::nullopt;
        return -topInset;
    }
    std::optional<QPointF> notedOffset() const { return m_offset; }

private:
    std::optional<QPointF> m_offset;
};

}  // namespace editor
