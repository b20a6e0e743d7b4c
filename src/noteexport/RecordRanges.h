#pragma once

#include <vector>

namespace noteexport {

// The tops that cut [lowest, highest] into `count` bands of about equal height over the first
// `estimatedHeight` of the note (its pages as far as they are known before they are laid out): the
// first band starts at `lowest`, the last ends at `highest`, so every top in between falls in exactly
// one band whatever the estimate. Fewer bands when the estimate leaves nothing to cut.
std::vector<float> recordRangeTops(double estimatedHeight, int count, float lowest, float highest);

}  // namespace noteexport
