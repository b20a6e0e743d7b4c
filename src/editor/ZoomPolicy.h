#pragma once

#include <optional>

namespace editor {

// The editor's zoom: its limits, the scale a note opens at (its widest page filling the view's width,
// never beyond 1.5, a tiny view or page taken as 1), and the steps of Zoom In and Zoom Out.
struct ZoomPolicy {
    static constexpr double kMinimum = 0.25;
    static constexpr double kMaximum = 5.0;
    static constexpr double kStep = 1.25;
    static constexpr double kOpeningMaximum = 1.5;
    // Room kept free on each side of the page when fitting it.
    static constexpr double kFitMargin = 16;

    static double clamp(double scale);
    static double openingScale(double viewWidth, double widestPageWidth);
    static double zoomedIn(double scale) { return clamp(scale * kStep); }
    static double zoomedOut(double scale) { return clamp(scale / kStep); }
};

}  // namespace editor

namespace editor {

// The fit of a note just opened: while the user has not zoomed since, the note keeps its widest page
// fitting the view as the view's width settles (the pane is still being placed when the pages arrive).
class OpeningFit {
public:
    // Starts fitting (a note opened).
    void start();
    void stop() { m_active = false; }
    bool isActive() const { return m_active; }
    // The scale to apply for this view width, page width and current zoom; nothing when the fit is over
    // (the zoom differs from the one it applied: the user zoomed), the view has no width yet, or the
    // width did not change.
    std::optional<double> scaleFor(double viewWidth, double widestPageWidth, double currentZoom);
    // The zoom the view took for the scale scaleFor gave: the view's own limits (a notebook's) may
    // have clamped it, which is no zoom of the user's. Nothing before a scale was given.
    void viewTook(double zoom);
    // The scale the fit would apply now, before it applied any: nothing when it is not active, has
    // applied one already, or the view has no width yet. Changes nothing.
    std::optional<double> scaleAt(double viewWidth, double widestPageWidth) const;

private:
    bool m_active = false;
    double m_lastWidth = -1;
    std::optional<double> m_applied;
};

}  // namespace editor
