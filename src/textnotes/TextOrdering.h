#pragma once

#include <QList>

#include <optional>

namespace textnotes {

// The orders of n objects placed between two neighbours of a sorted list, from one random term r in
// 0 … 99: between both neighbours prev + k × step with step = (next − prev) / (n + r + 1); after the last
// prev + k × gap; before the first next − (n − k + 1) × gap; in an empty list k × gap (gap = r + 50), or
// 0 for every object when `emptyGivesZero` (blocks and columns).
QList<double> placedOrders(std::optional<double> prev, std::optional<double> next, int n, int r,
                           bool emptyGivesZero);

// Orders closer than this cannot take another object between them without ties after a few hundred
// insertions at one spot; the list is then renumbered.
inline constexpr double kMinimumOrderStep = 1e-6;

// True when placing n objects between the neighbours would give steps below kMinimumOrderStep.
bool needsRenumbering(std::optional<double> prev, std::optional<double> next, int n);

// The spacing of a renumbered list: 100, 200, 300 …
inline constexpr double kRenumberSpacing = 100;

}  // namespace textnotes
