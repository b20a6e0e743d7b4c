#pragma once

namespace pdf {

// The page size assumed wherever a page has none of its own, in points: US Letter. A page whose media box
// is missing or cannot be read, a note's page slots without a PDF, the paper of a new notebook and a
// blank page inserted all have it. (The environment's PAGEWIDTH and PAGEHEIGHT are these.)
inline constexpr double kDefaultPageWidth = 612;
inline constexpr double kDefaultPageHeight = 792;

}  // namespace pdf
