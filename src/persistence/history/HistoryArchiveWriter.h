#pragma once

#include "persistence/history/HistoryRowFormat.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace persistence {

// The archives of a history row written straight into one buffer: a row records thousands of entries,
// and the general encoder's stream writer costs more per value than the values. The bytes are exactly
// those foundation::encodeArchive writes (the format is stored and synced).

// A value archive whose values are null markers, bools, integers, floats, strings or bytes; nothing when
// a value is of another kind or a text holds an unpaired surrogate (the general encoder writes those).
std::optional<QByteArray> encodeFlatValueArchive(const ValueArchive &values);

// An archive array of byte strings, as archiveDataArray writes it.
QByteArray encodeBytesArrayArchive(const QList<QByteArray> &items);

}  // namespace persistence
