#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace media {

// A comment's time stamp as its button shows it: ":05", "1:05", "1:5:03" (hours, unpadded minutes,
// seconds). Times below 0 show as ":00".
QString formatCommentTime(int seconds);

// The player's height on a screen W × H: W × 9 / 16, but no more than H − 60 and at least 10.
int videoPlayerHeight(int width, int height);

// The entries of a comment's menu, in order: "Edit Timestamp" (with a time), "Edit Comment" (with
// text), "Delete" (always).
QStringList commentMenuEntries(bool hasTime, bool hasText);

// The video service's watch page for the id, starting at `startSecond` (0: from the start); none for an
// id outside the video id alphabet or a host setting that is not a plain host.
std::optional<QUrl> watchAddressAt(const QString &videoId, int startSecond);

}  // namespace media
