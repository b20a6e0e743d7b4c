#pragma once

#include "platform/foundation/archive/ArchiveResult.h"
#include "platform/foundation/archive/ArchiveValue.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace persistence {

// The keyed archives of stored values: one root value in the archive codec's format. Writing cannot fail.

using DataDictionary = QMap<QString, QByteArray>;
using DataArray = QList<QByteArray>;

// Any archivable value: property-list values, attributed text, coded objects.
QByteArray archiveObject(const foundation::ArchiveValue &value);

// A dictionary from string to data, each value itself an archive or raw bytes: the last step of every
// entity data writer.
QByteArray archiveDataDictionary(const DataDictionary &dictionary);

// An array of data: lists of entity data in history rows and page copies.
QByteArray archiveDataArray(const DataArray &array);

// The readers of the two data archives. An archive that does not decode, or whose root or values are of
// another kind, is an error.
foundation::ArchiveResult<DataDictionary> unarchiveDataDictionary(const QByteArray &archive);
foundation::ArchiveResult<DataArray> unarchiveDataArray(const QByteArray &archive);

}  // namespace persistence
