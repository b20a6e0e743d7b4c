#pragma once

#include "forms/FormAttributes.h"

#include <QSizeF>
#include <QStringList>

#include <optional>

namespace forms::builder {

// The rows of the builder sheet, top to bottom, by their identifiers ("formbuildpreviewcell", ...): by
// kind, whether a new item is made, and for a new choice field its kind ("boxstyle": 0 or none Date,
// 1 Number, anything else Custom).
QStringList formBuildRows(IFormBuildOptions option, bool isAdding, std::optional<qint64> choiceKind);

// The preview row is 100 points high, the stamp's style row 66, every other row 44.
double formBuildRowHeight(const QString &identifier, int row);

// The sheet's size: 390 wide and as high as its rows together.
QSizeF formBuildContentSize(const QStringList &rows);

}  // namespace forms::builder
