#pragma once

#include "Requests.h"
#include "ServiceError.h"

#include <QString>

namespace recordservice::community {

// The public database's community: record types written only through /v1/community operations,
// and the fields each type may be queried and sorted by. Nothing here touches the tables.

// "FolderGroup." followed by the account's user record name (its 32 hex digits written as an upper-case
// UUID): a community user's profile record.
QString profileRecordName(const QString &userRecordName);
// The account's user record name inside a profile record name; empty when it is not one.
QString accountOfProfile(const QString &profileRecordName);

// A record type whose records the community operations alone write in the public database: the
// profile, relation and counter types, and the types a published note's tree is made of.
bool isCommunityType(const QString &recordType);

// Whether a generic public query may filter or sort records of this type by this field. Types that
// are not the community's keep the generic rules.
bool isQueryableField(const QString &recordType, const QString &fieldName);

// The rules of a generic query of the public database: for community types, only listed fields,
// and no prefix match on anything but names and tags.
Status checkPublicQuery(const QueryRequest &request);

// A search term as counted: trimmed, inner spaces folded to one, lower case. None when it is not a
// term worth counting (empty, longer than 64 characters, control or markup characters).
std::optional<QString> normalisedSearchTerm(const QString &typed);

// A tag text as stored: lower case, 1 to 64 letters, digits or "_"; none otherwise.
std::optional<QString> normalisedTag(const QString &typed);

// The hashtags of a description: words written with a leading "#", lower case, each once, in the
// order of their first appearance.
QStringList hashtagsOf(const QString &description);

// Profile texts: user names 3 to 32 of a-z 0-9 . _ (unique among users); names and bio without
// control characters, at most 64 and 500 characters.
bool isValidCommunityUserName(const QString &name);
bool isValidProfileText(const QString &text, int maximum);

}  // namespace recordservice::community
