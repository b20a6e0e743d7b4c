#pragma once

#include <QString>
#include <QStringList>

namespace store {
class ManagedObject;
}

namespace persistence {

// Copies every stored attribute of `source` onto `target` (same entity), except the excluded keys.
// Binary values get bytes of their own; an empty source value clears the target's. "recordName" is
// written as the source's name followed by `suffix` (a source without one leaves the target's), and then,
// for a synced target, the record ID is made anew from it (private database). Relationships are not
// touched. Runs on the objects' context queue.
void copyAttributeValues(const store::ManagedObject &source, store::ManagedObject &target,
                         const QStringList &excludedKeys, const QString &suffix);

}  // namespace persistence
