#pragma once

#include "platform/cloud/CloudError.h"

#include <QString>

namespace community {

// A community user is named by "FolderGroup." followed by the account's user record name, its 32 hex
// digits written as an upper-case UUID (as the service names profiles).
QString userRecordNameFor(const QString &accountUserRecordName);

// The community operations' paths under /v1/community/.
namespace operations {
inline constexpr const char *kSaveProfile = "profile/save";
inline constexpr const char *kDeleteProfile = "profile/delete";
inline constexpr const char *kPublishNote = "note/publish";
inline constexpr const char *kDeleteNote = "note/delete";
inline constexpr const char *kEditorsChoice = "note/editorsChoice";
inline constexpr const char *kCountDownload = "note/download";
inline constexpr const char *kNoteRecords = "note/records";
inline constexpr const char *kFeed = "feed";
inline constexpr const char *kLike = "like";
inline constexpr const char *kComment = "comment";
inline constexpr const char *kFollow = "follow";
inline constexpr const char *kUnfollow = "unfollow";
inline constexpr const char *kAnswerFollow = "follow/answer";
inline constexpr const char *kUserStatus = "user/status";
inline constexpr const char *kFollowTag = "tag/follow";
inline constexpr const char *kUnfollowTag = "tag/unfollow";
inline constexpr const char *kCountSearch = "search/count";
inline constexpr const char *kTopSearches = "searches/top";
inline constexpr const char *kSaveSubscription = "subscriptions/save";
inline constexpr const char *kMe = "me";
inline constexpr const char *kIsAdmin = "admins/check";
}  // namespace operations

// Whether the operation changes something (and so carries an idempotency key).
bool isWritingOperation(const QString &operation);

// An error the client itself reports (no answer of the service behind it).
cloud::CloudError clientError(int code, const QString &message);

}  // namespace community
