#pragma once

namespace toolbars {

// How the compact toolbar's carousel draws its buttons, as plain numbers the carousel asks for: items
// shrink by 0.2 per item of offset from 0.95 down to 0.435, move closer together the further out they
// are, stay opaque up to two items from the centre and fade out over the next one.
struct CycleCarouselLook {
    static constexpr double kFadeMin = -2.0;
    static constexpr double kFadeMax = 2.0;
    static constexpr double kFadeRange = 1.0;
    static constexpr double kFadeMinAlpha = 0.0;
    static constexpr double kScaleFalloff = 0.2;
    static constexpr double kMinScale = 0.435;
    static constexpr double kMaxScale = 0.95;
    static constexpr double kButtonSize = 77;
    static constexpr double kRowHeight = 92;   // the carousel row
    static constexpr double kPageHeight = 60;  // the page row

    // The slot width for a row `rowWidth` wide: 100 points on a row 375 wide, in proportion otherwise.
    static double itemWidth(double rowWidth);
    // Factor of the sideways distance of an item `offset` items from the centre: 1 − |0.12 × offset|.
    static double spacingAtOffset(double offset);
    // max(0.435, 0.95 − 0.2 × |offset|).
    static double scaleAtOffset(double offset);
    // Sideways distance of the item from the centre: spacing × offset × item width.
    static double translationAtOffset(double offset, double itemWidth);
    // 1 within ±2 items, falling linearly to 0 over the next item, 0 beyond.
    static double alphaAtOffset(double offset);
};

}  // namespace toolbars
