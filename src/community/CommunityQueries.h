#pragma once

#include "platform/cloud/QueryOperation.h"

namespace community {

// The public database's queries of the community screens, as structured queries: fields the service
// lists for each type, values bound, prefixes matched by comparison. What a person types only ever
// travels as a bound value.
namespace queries {

// Active published notes, newest first; with owners, only theirs (the home feed of followed users).
cloud::Query feed(const QStringList &ownerUserRecordNames = {});
// One user's active notes, newest first.
cloud::Query notesOf(const QString &userRecordName);
// The user's own earlier uploads of one library note (any status): what publishing again may replace.
cloud::Query uploadsOf(const QString &userRecordName, const QString &originalRecordName);
// Editors' choices, newest first.
cloud::Query editorsChoice();
// Searches by the start of a name, case as typed: note titles, user names, tags.
cloud::Query notesNamed(const QString &prefix);
cloud::Query usersNamed(const QString &prefix);
cloud::Query tagsNamed(const QString &prefix);
// The links of a tag ("Tags." + tag) to its notes, the newest first.
cloud::Query notesTagged(const QString &tag);
// The user's follow of a tag, if any.
cloud::Query tagFollowOf(const QString &userRecordName, const QString &tag);
// Tags, those on the most notes first.
cloud::Query popularTags();
// A note's comments, oldest first.
cloud::Query commentsOn(const QString &noteRecordName);
// Requests to follow the user that wait for an answer, newest first.
cloud::Query pendingRequestsFor(const QString &userRecordName);
// The follower's follow of the user, whatever its state (0 following, 1 requested, 2 declined).
cloud::Query followOf(const QString &followerUserRecordName, const QString &userRecordName);
// Whom the user follows (status 0).
cloud::Query followingsOf(const QString &userRecordName);
// Who follows the user now (not requests), the latest change first.
cloud::Query followersOf(const QString &userRecordName);
// The user's like of the note, if any.
cloud::Query likeOf(const QString &userRecordName, const QString &noteRecordName);
// Likes and comments on the user's notes, for the notifications list, newest first.
cloud::Query likesOnNotesOf(const QString &userRecordName);
cloud::Query commentsOnNotesOf(const QString &userRecordName);

}  // namespace queries

}  // namespace community
