#pragma once

#include "overlay/IndexedRecord.h"

#include <QHash>
#include <QStringList>

namespace editor {

// "Select All Radios": the record names of every radio button among `records` (a note's index) whose
// field is that of `first`, by `order` (record name on a tie). Empty when `first` is no radio button
// or names no field, so that the selection stays as it is.
QStringList radioButtonsOfField(const QHash<QString, overlay::IndexedRecord> &records,
                                const overlay::IndexedRecord &first);

}  // namespace editor
