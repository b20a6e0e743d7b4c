#pragma once

namespace values {

// Stored rotations are in degrees, and every turn of a stored angle into radians takes pi as 3.141592,
// not its full value: frame points, hit areas and drawn rotations of stored records depend on it.
inline constexpr double kRecordPi = 3.141592;
inline constexpr float kRecordPiFloat = static_cast<float>(kRecordPi);
static_assert(kRecordPiFloat == 3.141592f);

// degrees × kRecordPi / 180, in that order.
constexpr double recordRadians(double degrees)
{
    return degrees * kRecordPi / 180;
}

}  // namespace values
