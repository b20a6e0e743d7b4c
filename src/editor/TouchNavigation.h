#pragma once

#include "editor/EditorSurfaces.h"

#include <QList>
#include <QPointF>

#include <optional>

namespace editor {

// Fingers on a touch screen moving and zooming the note: two fingers pan by their centre's movement
// and pinch by the change of their distance, about their centre; one finger pans only where it never
// draws nor selects (`singleFingerPans`, a drawing mode once a stylus has been seen). The mode's
// scrolling profile decides whether the pan is live and how many fingers it needs; the pinch
// recogniser's switch whether fingers zoom. A change in the fingers down starts again from where they
// are, so the note never jumps. Plain logic over view coordinates; no widget.
class TouchNavigation {
public:
    struct Finger {
        int id = 0;
        QPointF position;  // view coordinates
    };
    // How the view follows: the content moves by `pan` (view pixels, with the fingers) and the zoom is
    // multiplied by `scale` about `centre`.
    struct Step {
        QPointF pan;
        double scale = 1;
        QPointF centre;
    };

    // The fingers down after a touch event (lifted ones left out). Nothing when the fingers do not
    // navigate now, or when they just came down or changed.
    std::optional<Step> update(const QList<Finger> &down, const ScrollProfile &scrolling, bool pinchEnabled,
                               bool singleFingerPans);
    // Whether the last update's fingers navigate (their events are the navigation's, not the pen's).
    bool isNavigating() const { return m_navigating; }
    void reset();

private:
    QList<int> m_ids;
    QPointF m_centre;
    double m_spread = 0;
    bool m_navigating = false;
};

}  // namespace editor
