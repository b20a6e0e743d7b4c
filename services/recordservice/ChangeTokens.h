#pragma once

#include <QString>

#include <optional>

namespace recordservice {

// Change tokens: which feed (a zone or a database, by its row id) and the last change number the
// holder has seen. Opaque to clients; checked against the feed they are used on.
struct ChangeToken {
    qint64 feedId = 0;
    qint64 seq = 0;
};

QString zoneChangeToken(qint64 zoneId, qint64 seq);
QString databaseChangeToken(qint64 databaseId, qint64 seq);
std::optional<ChangeToken> parseZoneChangeToken(const QString &token);
std::optional<ChangeToken> parseDatabaseChangeToken(const QString &token);

}  // namespace recordservice
