#pragma once

#include <QString>

#include <optional>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

// The folder a share root is filed under, kept in a ParentTagMap row per child record name (share roots
// hang in no folder group). Both run on the context's queue and never save.

// The parent tag of the child, or the empty string when there is no row or it holds none.
QString parentTagForChild(const QString &childTag, store::ManagedObjectContext &context);

// Writes the child's row (making it in the "Cloud" store when there is none); none clears the tag.
void setParentTag(const std::optional<QString> &parentTag, const QString &childTag,
                  store::ManagedObjectContext &context);

}  // namespace persistence
