#pragma once

#include <QString>

namespace recordservice {

// The spellings API.md allows for each kind of name. They are checked on input only; a name is never
// turned into a file path or into SQL text, so the checks keep the data tidy rather than safe.
bool isValidZoneName(const QString &name);
bool isValidRecordName(const QString &name);
// Record types and field keys: a letter, then letters, digits or '_'.
bool isValidIdentifier(const QString &name);
bool isValidIdempotencyKey(const QString &key);
bool isValidSubscriptionID(const QString &id);
// User names are folded to lower case first; the folded name is checked.
bool isValidUserName(const QString &folded);
bool isValidSha256Hex(const QString &hex);
bool isValidUserRecordName(const QString &name);

inline constexpr const char *kCurrentUserMarker = "__currentUser__";
inline constexpr const char *kPublicZoneName = "_defaultZone";

}  // namespace recordservice
