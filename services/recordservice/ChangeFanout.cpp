#include "ChangeFanout.h"

namespace recordservice {

QByteArray encodeChangePayload(qint64 databaseId, const QList<qint64> &zoneIds)
{
    QByteArray payload = QByteArray::number(databaseId) + ':';
    for (qsizetype i = 0; i < zoneIds.size(); ++i) {
        if (i)
            payload += ',';
        payload += QByteArray::number(zoneIds[i]);
    }
    return payload;
}

bool decodeChangePayload(const QByteArray &payload, qint64 &databaseId, QList<qint64> &zoneIds)
{
    const qsizetype colon = payload.indexOf(':');
    if (colon <= 0)
        return false;
    bool ok = false;
    databaseId = payload.left(colon).toLongLong(&ok);
    if (!ok)
        return false;
    zoneIds.clear();
    const QByteArray rest = payload.mid(colon + 1);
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
