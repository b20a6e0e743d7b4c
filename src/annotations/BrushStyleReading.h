#pragma once

#include <memory>

namespace ink {
class BrushBase;
}

namespace persistence {
class BrushStyle;
}

namespace annotations {

// A brush read from a preset record (on the record's context queue): recordName, the four modes,
// sizes, force sensitivity, opacities, flags, kind, colour, pressure curve (from
// splinePointsString) and customname; highlighter and connector fields keep their defaults and
// mBrushStyle keeps the record. A value the record lacks or cannot give (a missing attribute, a
// mode outside 0 … 5, an unknown kind) keeps the brush's default, so a damaged preset that arrived
// by sync still gives a usable brush. Nothing for a null record.
std::shared_ptr<ink::BrushBase> initWithBrushStyle(const std::shared_ptr<persistence::BrushStyle> &style);

// Copies the brush into a preset record, on the record's context queue: the four modes, default and
// minimum size, force sensitivity, kind, the three opacities, the four flags, the ink colour, the
// pressure curve (as point-list text) and customname. The highlighter and connector values,
// maxBrushSize, index and the record's identity stay as they are. Sizes and opacities are stored in
// single precision. Saves nothing.
void applyBrush(persistence::BrushStyle &style, const ink::BrushBase &brush);

}  // namespace annotations
