/*
 * Declares one constant array of symbol cases for each category except All, which
 * SymbolCategories.cpp turns into symbol lists. The length is part of each array's type, so adding
 * or removing a member means changing the number here as well as in the definition.
 */
#pragma once

// Generated: declarations of the member lists of the symbol categories.
#include "ui/components/symbols/SFSymbol.h"

#include <array>

namespace components {

namespace sfsymbol_detail {

extern const std::array<SFSymbol::Case, 65> kCommunicationMembers;
extern const std::array<SFSymbol::Case, 65> kWeatherMembers;
extern const std::array<SFSymbol::Case, 185> kObjectsAndToolsMembers;
extern const std::array<SFSymbol::Case, 16> kDevicesMembers;
extern const std::array<SFSymbol::Case, 8> kConnectivityMembers;
extern const std::array<SFSymbol::Case, 3> kTransportationMembers;
extern const std::array<SFSymbol::Case, 42> kHumanMembers;
extern const std::array<SFSymbol::Case, 17> kNatureMembers;
extern const std::array<SFSymbol::Case, 42> kEditingMembers;
extern const std::array<SFSymbol::Case, 30> kTextFormattingMembers;
extern const std::array<SFSymbol::Case, 77> kMediaMembers;
extern const std::array<SFSymbol::Case, 28> kKeyboardMembers;
extern const std::array<SFSymbol::Case, 139> kCommerceMembers;
extern const std::array<SFSymbol::Case, 7> kTimeMembers;
extern const std::array<SFSymbol::Case, 11> kHealthMembers;
extern const std::array<SFSymbol::Case, 16> kShapesMembers;
extern const std::array<SFSymbol::Case, 186> kArrowsMembers;
// The nineteen lengths add up to 1482, against 1658 symbols in the catalogue, so at least 176
// symbols are in none of these lists and appear only under All.
extern const std::array<SFSymbol::Case, 496> kIndicesMembers;
extern const std::array<SFSymbol::Case, 49> kMathMembers;

}  // namespace sfsymbol_detail

}  // namespace components
