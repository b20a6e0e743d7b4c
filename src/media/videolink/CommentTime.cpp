/*
 * Holds the stateless rules of the video comments: how times read, how large the player is, which
 * menu entries apply and which address opens the video.
 */
#include "media/videolink/CommentTime.h"

#include "persistence/WebAddressHelpers.h"

#include <QObject>

#include <algorithm>

namespace media {

// Traced: 5 gives :05, 65 gives 1:05 and 3903 gives 1:5:03. Just the seconds are padded.
QString formatCommentTime(int seconds)
{
    const int s = std::max(seconds, 0);
    const QString secs = QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    if (s < 60)
        return QStringLiteral(":") + secs;
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(secs);
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s % 3600 / 60).arg(secs);
}

int videoPlayerHeight(int width, int height)
{
    // At 1600 × 900 the limit of 840 wins over 900; at 800 × 900 the width gives 450. The lower
    // bound is applied last, so a height of 50 gives 10, not -10.
    return std::max(std::min(height - 60, width * 9 / 16), 10);
}

QStringList commentMenuEntries(bool hasTime, bool hasText)
{
    QStringList entries;
    if (hasTime)
        entries << QObject::tr("Edit Timestamp");
    if (hasText)
        entries << QObject::tr("Edit Comment");
    entries << QObject::tr("Delete");
    return entries;
}

std::optional<QUrl> watchAddressAt(const QString &videoId, int startSecond)
{
    // The id is joined to the address unescaped, so it has to pass this check first.
    if (!persistence::isValidVideoId(videoId))
        return std::nullopt;
    const persistence::VideoServiceSettings settings = persistence::VideoServiceSettings::current();
    if (!settings.hasValidHost())
        return std::nullopt;
    QString address = settings.watchPagePrefix() + videoId;
    // Appended with an ampersand, so the prefix must already have opened the query; 90 adds
    // &t=90s.
    if (startSecond > 0)
        address += QStringLiteral("&t=%1s").arg(startSecond);
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

}  // namespace media
