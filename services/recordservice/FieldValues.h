#pragma once

#include "Requests.h"
#include "ServiceError.h"

#include <QJsonObject>
#include <QSet>

namespace recordservice {

// Checks one field VALUE of API.md ({"type": ..., "value": ...}) and adds its content size (decoded
// strings and bytes, 8 bytes for anything else) to `contentBytes`.
Status checkFieldValue(const QJsonValue &value, qint64 &contentBytes, bool insideList = false);

// What a record's fields point at: references (for the reference checks and delete-self cascades) and
// asset hashes (for asset access).
struct FieldLinks {
    QList<Link> references;
    QSet<QString> assetHashes;
};

// Reads the links of already checked fields.
FieldLinks linksOf(const QJsonObject &fields);

// A checked VALUE's JSON compared for queries: -1, 0, 1, or none when the two cannot be ordered.
std::optional<int> compareValues(const QJsonValue &left, const QJsonValue &right);

}  // namespace recordservice
