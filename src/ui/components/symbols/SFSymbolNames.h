#pragma once

#include <array>
#include <cstddef>

namespace components {

namespace sfsymbol_detail {

inline constexpr std::size_t kSymbolCount = 1658;

// The system name of each symbol, entry i belonging to case index i.
extern const std::array<const char *, kSymbolCount> kRawValues;

}  // namespace sfsymbol_detail

}  // namespace components
