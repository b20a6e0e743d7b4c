#pragma once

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
