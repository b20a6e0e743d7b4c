/*
 * Writes and reads change tokens: a prefix for the kind of feed, then the feed's row id and the
 * change number in base 36. Zone 40 at change 100 gives "z1.14.2s". Both kinds share one parser,
 * and the prefix keeps a zone's token from being read as a database's.
 */
#include "ChangeTokens.h"

#include <QStringList>

namespace recordservice {

namespace {

std::optional<ChangeToken> parse(const QString &token, QLatin1String prefix)
{
    // The length limit comes first, so overlong client text is refused before it is split.
    if (token.size() > 64 || !token.startsWith(prefix))
        return std::nullopt;
    const QStringList parts = token.mid(prefix.size()).split(u'.');
    if (parts.size() != 2)
        return std::nullopt;
    bool okFeed = false;
    bool okSeq = false;
    ChangeToken parsed{parts[0].toLongLong(&okFeed, 36), parts[1].toLongLong(&okSeq, 36)};
    // Change number 0 is accepted, while a feed id must be positive.
    if (!okFeed || !okSeq || parsed.feedId <= 0 || parsed.seq < 0)
        return std::nullopt;
    return parsed;
}

}  // namespace

QString zoneChangeToken(qint64 zoneId, qint64 seq)
{
    return QStringLiteral("z1.") + QString::number(zoneId, 36) + u'.' + QString::number(seq, 36);
}

QString databaseChangeToken(qint64 databaseId, qint64 seq)
{
    return QStringLiteral("d1.") + QString::number(databaseId, 36) + u'.' + QString::number(seq, 36);
}

std::optional<ChangeToken> parseZoneChangeToken(const QString &token) { return parse(token, QLatin1String("z1.")); }
std::optional<ChangeToken> parseDatabaseChangeToken(const QString &token) { return parse(token, QLatin1String("d1.")); }

}  // namespace recordservice
