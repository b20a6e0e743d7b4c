/*
 * Turns a change notice into the text sent between processes and back. Database 7 with zones 3 and
 * 5 and a session hash of bytes AB CD travels as "7:3,5:abcd", and the decoder takes it apart at
 * the colons.
 */
#include "ChangeFanout.h"

#include <algorithm>
#include <cctype>

namespace recordservice {

QByteArray encodeChangePayload(qint64 databaseId, const QList<qint64> &zoneIds, const QByteArray &committedBy)
{
    QByteArray payload = QByteArray::number(databaseId) + ':';
    for (qsizetype i = 0; i < zoneIds.size(); ++i) {
        if (i)
            payload += ',';
        payload += QByteArray::number(zoneIds[i]);
    }
    if (!committedBy.isEmpty())
        payload += ':' + committedBy.toHex();
    return payload;
}

// The outputs may be partly filled when this returns false, so callers use them only after true.
bool decodeChangePayload(const QByteArray &payload, qint64 &databaseId, QList<qint64> &zoneIds, QByteArray &committedBy)
{
    const qsizetype colon = payload.indexOf(':');
    if (colon <= 0)
        return false;
    bool ok = false;
    databaseId = payload.left(colon).toLongLong(&ok);
    if (!ok)
        return false;
    zoneIds.clear();
    committedBy.clear();
    QByteArray rest = payload.mid(colon + 1);
    if (const qsizetype second = rest.indexOf(':'); second >= 0) {
        const QByteArray hex = rest.mid(second + 1);
        // QByteArray::fromHex skips characters that are not hex digits, so a damaged hash would
        // otherwise decode to a different one.
        if (hex.isEmpty() || hex.size() % 2 != 0 ||
            !std::all_of(hex.cbegin(), hex.cend(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        committedBy = QByteArray::fromHex(hex);
        rest.truncate(second);
    }
    // Splitting empty text yields one empty part, which is no number; "7:" has to read as no
    // zones.
    if (rest.isEmpty())
        return true;
    for (const QByteArray &part : rest.split(',')) {
        const qint64 id = part.toLongLong(&ok);
        if (!ok)
            return false;
        zoneIds.append(id);
    }
    return true;
}

}  // namespace recordservice
