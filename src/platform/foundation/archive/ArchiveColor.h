#pragma once

class QColor;

namespace foundation {

// A colour as stored in archives: extended-sRGB red, green, blue and alpha as 32-bit floats.
// Components outside 0..1 (wide-gamut colours) are kept as they are.
struct ArchiveColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    // An invalid colour, which cannot report components, becomes transparent black (0, 0, 0, 0).
    static ArchiveColor fromColor(const QColor &color);
    // Out-of-range red, green or blue give an extended-RGB QColor; an alpha outside 0..1 is clamped,
    // because QColor cannot hold one.
    QColor toColor() const;
};

// Bitwise comparison: NaN equals the same NaN, 0 and -0 differ.
bool operator==(const ArchiveColor &a, const ArchiveColor &b);
inline bool operator!=(const ArchiveColor &a, const ArchiveColor &b)
{
    return !(a == b);
}

}  // namespace foundation
