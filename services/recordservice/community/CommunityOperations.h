#pragma once

#include "JsonReader.h"
#include "PublicWriter.h"

namespace recordservice::community {

// The community's writing operations, each inside one PublicWriter transaction. `body` is read
// strictly (unknown members refused); the answer is the operation's JSON.
Outcome<QJsonObject> saveProfile(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> deleteProfile(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> publishNote(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> deleteNote(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> setEditorsChoice(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> countDownload(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> setLike(PublicWriter &tx, JsonReader &body);
// The name of the caller's like of a note: one per pair.
QString likeRecordName(const Session &session, const QString &noteName);
// The records a like reads first (its caller's profile, the note, the like), from its body as sent.
QStringList likeReadAhead(const Session &session, const QJsonObject &body);
Outcome<QJsonObject> addComment(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> follow(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> unfollow(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> answerFollow(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> setUserStatus(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> followTag(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> unfollowTag(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> countSearch(PublicWriter &tx, JsonReader &body);
Outcome<QJsonObject> saveSubscription(PublicWriter &tx, JsonReader &body);

// Whether the account holds the administrator role.
Outcome<bool> isAdministrator(SqlConnection &db, qint64 accountId);

}  // namespace recordservice::community
