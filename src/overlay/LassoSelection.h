#pragma once

#include "overlay/RecordIndex.h"

#include <QPointF>
#include <QStringList>

#include <optional>

namespace overlay {

// Which records the editor's mode lets a lasso catch.
enum class LassoMode {
    Any,
    NoFormFields,    // the create-selection mode
    OnlyFormFields,  // the form-building selection mode
};

// The least number of points that counts as a lasso; shorter ones open the paste menu instead.
inline constexpr int kMinimumLassoPoints = 10;

struct LassoOutcome {
    // The new selection (record names), in the order caught.
    QStringList selection;
    // For a lasso that is too short: where the paste menu opens (its first point, else `fallbackPoint`).
    std::optional<QPointF> pasteMenuAt;
};

// The records a closed lasso reaches: a candidate is caught at the first outline point inside the loop
// (non-zero winding). Markup is never caught. Groups stand for their members, except that lassoing
// inside a group that was selected before (`previousSelection`) selects the caught members of that
// group (the member itself when only the group's own entry would remain).
LassoOutcome selectByLasso(const RecordIndex &index, const QList<QPointF> &lasso,
                           const QStringList &previousSelection, LassoMode mode,
                           const QPointF &fallbackPoint = {});

}  // namespace overlay
