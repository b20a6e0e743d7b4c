#pragma once

#include <QString>

namespace persistence {

// Whether a record name that came from outside is one this system makes: the record type, ".", an
// upper- or lower-case UUID, then any number of the store-move suffixes "@P" and "@S"; or one of the
// fixed names ("Folder.Trash", "CustomStamp.Default." + a caption of letters, digits, blanks, "-" and
// "_", or "CustomStamp.Default." + a digit + "." + a UUID for the stamp palette's defaults). Such a name holds no "/", no ".." and nothing else a file name could be led astray by.
bool isAcceptableRecordName(const QString &recordName, const QString &recordType);

// The entity of a child record type's parent; empty for types that have no parent entity.
QString parentEntityForRecordType(const QString &recordType);

}  // namespace persistence
