#pragma once

namespace ui {

// Whether top-level windows with an alpha channel are shown blended over what lies below them, that is,
// whether a compositor runs. On X11 that is the case while a compositing manager owns the screen's
// "_NET_WM_CM_S<n>" selection; Wayland always composites. Other platforms count as not compositing: the
// offscreen platform, for one, keeps windows in images without alpha. Without compositing, the
// transparent parts of a translucent window show black, so callers then draw an opaque window instead.
//
// The environment variable INKWARDEN_COMPOSITING ("1" or "0") overrides the answer, for tests and for
// setups where the detection is wrong. Asked anew at each call: a compositor may start or stop at any time.
bool translucentWindowsAvailable();

}  // namespace ui
