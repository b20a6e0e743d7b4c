// RecordStore::sharedDatabaseChanges: the change feed of the shared database, which has no rows of
// its own: it lists the zones of other accounts that this account reaches through shares. Its token
// carries, for each zone the holder knows, the zone's change number and the set of shares it held
// there, so the feed can tell which zones changed, which were lost (the owner stopped sharing, or the
// account left), and which lost one of several shares (reported lost, then changed again, so the
// holder drops what it can no longer read and fetches the zone anew).
#include "RecordStore.h"

#include "RecordEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace recordservice {

namespace {

struct KnownSharedZone {
    qint64 zoneId = 0;
    qint64 seq = 0;
    QString fingerprint;
    QString ownerRecordName;
    QString zoneName;
};

constexpr int kMaxSharedFeedTokenBytes = 64 * 1024;

QString sharedFeedToken(const QList<KnownSharedZone> &zones)
{
    QJsonArray entries;
    for (const KnownSharedZone &zone : zones)
        entries.append(QJsonArray{QString::number(zone.zoneId), QString::number(zone.seq), zone.fingerprint, zone.ownerRecordName, zone.zoneName});
    return QStringLiteral("s2.")
        + QString::fromLatin1(QJsonDocument(entries).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The zones a token says its holder knows; none for the start of the feed; nothing for a string
// that is no token of this feed.
std::optional<QList<KnownSharedZone>> parseSharedFeedToken(const QString &token)
{
    if (token.isEmpty() || token == QLatin1String("s1.0"))
        return QList<KnownSharedZone>{};
    if (token.size() > kMaxSharedFeedTokenBytes || !token.startsWith(QLatin1String("s2.")))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(token.mid(3).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isArray())
        return std::nullopt;
    QList<KnownSharedZone> zones;
    for (const QJsonValue &value : document.array()) {
        const QJsonArray entry = value.toArray();
        if (entry.size() != 5)
            return std::nullopt;
        bool okId = false;
        bool okSeq = false;
        KnownSharedZone zone{entry[0].toString().toLongLong(&okId), entry[1].toString().toLongLong(&okSeq), entry[2].toString(), entry[3].toString(),
                       entry[4].toString()};
        if (!okId || !okSeq || zone.zoneName.isEmpty())
            return std::nullopt;
        zones.append(zone);
    }
    return zones;
}

bool holdsEveryShare(const QString &current, const QString &known)
{
    const QStringList have = current.split(u'-', Qt::SkipEmptyParts);
    for (const QString &share : known.split(u'-', Qt::SkipEmptyParts)) {
        if (!have.contains(share))
            return false;
    }
    return true;
}

}  // namespace

Outcome<Reply> RecordStore::sharedDatabaseChanges(const Session &session, const DatabaseChangesRequest &request)
{
    const auto known = parseSharedFeedToken(request.changeToken);
    if (!known)
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("the token belongs to another database"));
    auto rows = m_db.run("SELECT z.id, z.change_seq, a.user_record_name, z.zone_name FROM zone_participants p JOIN zones z ON z.id = p.zone_id "
                         "JOIN databases d ON d.id = z.database_id JOIN accounts a ON a.id = d.account_id WHERE p.account_id = $1 "
                         "ORDER BY z.id",
                         {session.accountId});
    if (!rows)
        return rows.error();
    QList<KnownSharedZone> current;
    for (const SqlRow &row : *rows) {
        auto grants = m_shares.grants(row.integer(0), session.accountId);
        if (!grants)
            return grants.error();
        current.append(KnownSharedZone{row.integer(0), row.integer(1), ShareAccess::fingerprint(*grants), row.text(2), row.text(3)});
    }
    auto zoneJson = [](const KnownSharedZone &zone) {
        ZoneRow row;
        row.zoneName = zone.zoneName;
        row.ownerRecordName = zone.ownerRecordName;
        return zoneIDJson(row);
    };
    QJsonArray changed;
    QJsonArray deleted;
    QList<KnownSharedZone> next;
    bool more = false;
    for (const KnownSharedZone &was : *known) {
        const auto now = std::find_if(current.begin(), current.end(), [&](const KnownSharedZone &zone) { return zone.zoneId == was.zoneId; });
        if (now == current.end() || !holdsEveryShare(now->fingerprint, was.fingerprint)) {
            deleted.append(zoneJson(was));
            // Still reachable through another share: listed as changed by the next page.
            more = more || now != current.end();
        }
    }
    for (const KnownSharedZone &zone : current) {
        const auto was = std::find_if(known->begin(), known->end(), [&](const KnownSharedZone &old) { return old.zoneId == zone.zoneId; });
        const bool lostOne = was != known->end() && !holdsEveryShare(zone.fingerprint, was->fingerprint);
        if (lostOne)
            continue;
        next.append(zone);
        if (was == known->end() || was->seq != zone.seq || was->fingerprint != zone.fingerprint)
            changed.append(zoneJson(zone));
    }
    const QJsonObject body{{QStringLiteral("changedZoneIDs"), changed},
                           {QStringLiteral("deletedZoneIDs"), deleted},
                           {QStringLiteral("changeToken"), sharedFeedToken(next)},
                           {QStringLiteral("moreComing"), more}};
    return Reply{200, compactJson(body)};
}

}  // namespace recordservice
