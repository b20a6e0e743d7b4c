#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace fixtures {

enum class Ink { White, Red, Blue, Other };

// The colour at a point given as fractions of the picture's width and height.
inline Ink inkAt(const QImage &image, double fx, double fy)
{
    const QColor c = image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
    auto near = [](int a, int b) { return std::abs(a - b) < 40; };
    if (near(c.red(), 255) && near(c.green(), 255) && near(c.blue(), 255))
        return Ink::White;
    if (near(c.red(), 255) && near(c.green(), 0) && near(c.blue(), 0))
        return Ink::Red;
    if (near(c.red(), 0) && near(c.green(), 0) && near(c.blue(), 255))
        return Ink::Blue;
    return Ink::Other;
}

// The centres of the four quadrants of a picture, in reading order.
struct Quadrants {
    Ink upperLeft, upperRight, lowerLeft, lowerRight;
    bool operator==(const Quadrants &) const = default;
};

inline Quadrants quadrantsOf(const QImage &image)
{
    return {inkAt(image, 0.25, 0.25), inkAt(image, 0.75, 0.25), inkAt(image, 0.25, 0.75),
            inkAt(image, 0.75, 0.75)};
}

}  // namespace fixtures
