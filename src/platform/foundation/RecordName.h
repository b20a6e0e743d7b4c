#pragma once

#include <QString>

namespace foundation {

// A new record name: the entity name, a full stop and a new upper-case UUID,
// e.g. "TParagraph.0F8FAD5B-D9CB-469F-A165-70867728950E".
QString newRecordName(const QString &entityName);

// A string that no other call, in this or any other process, returns.
QString globallyUniqueString();

}  // namespace foundation
