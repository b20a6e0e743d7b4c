/*
 * Signs up accounts over HTTP, gives them community profiles and publishes notes for them. A note
 * is written as a tree of records into a private zone made for it, published from that zone, and
 * the zone is then deleted. seed() drives makeUser() and publishNote() in turn, and the token from
 * sign-up goes with each later request for that user. Failures come back as an empty optional or
 * false, without saying which request was refused.
 */
#include "CommunitySeeder.h"

#include "community/CommunityNames.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QUuid>

namespace communitytest {

namespace {

// Id128 gives 32 hexadecimal digits without braces or dashes. Each call makes a new key, so two
// requests with the same body still count as two different requests.
QString newKey() { return QUuid::createUuid().toString(QUuid::Id128); }

// Wraps a field in its typed form: value("int64", "1") becomes {"type": "int64", "value": "1"}.
// Callers pass int64 values as decimal text and doubles as JSON numbers.
QJsonObject value(const char *type, const QJsonValue &inner)
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("value"), inner}};
}

QJsonObject recordIn(const QString &zone, const QString &type, const QString &name, const QJsonObject &fields, const QString &parent = {})
{
    QJsonObject record{{QStringLiteral("recordType"), type},
                       {QStringLiteral("recordID"), QJsonObject{{QStringLiteral("recordName"), name},
                                                                {QStringLiteral("zoneID"), QJsonObject{{QStringLiteral("zoneName"), zone},
                                                                                                       {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}}}}},
                       {QStringLiteral("fields"), fields}};
    // The root note is passed without a parent and gets no "parent" member at all, rather than an
    // empty reference.
    if (!parent.isEmpty())
        record.insert(QStringLiteral("parent"), QJsonObject{{QStringLiteral("recordName"), parent}, {QStringLiteral("action"), QStringLiteral("deleteSelf")}});
    return record;
}

}  // namespace

std::optional<SeededUser> CommunitySeeder::makeUser(const QString &userName)
{
    SeededUser user;
    user.userName = userName;
    user.token = rsharness::signUp(m_http, userName, &user.accountRecordName);
    // An empty token is how a failed sign-up shows itself here; without one the profile request
    // below could not be made as this user.
    if (user.token.isEmpty())
        return std::nullopt;
    user.userRecordName = community::userRecordNameFor(user.accountRecordName);
    // The names are cut from the user name: "owner" gives "owner" for both, while "seed12" gives
    // first name "seed1" and last name "eed12".
    const auto saved = m_http.post(QStringLiteral("/v1/community/profile/save"),
                                   {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("userName"), userName.left(32)},
                                    {QStringLiteral("firstName"), userName.left(5)}, {QStringLiteral("lastName"), userName.right(5)}},
                                   user.token);
    if (saved.status != 200)
        return std::nullopt;
    return user;
}

bool CommunitySeeder::publishNote(SeededUser &user, const QString &note, int slices, int annotations, const QString &description,
                                  const QByteArray &pageBytes)
{
    QJsonObject page;
    // The page bytes are uploaded before any record mentions them, under the SHA-256 of their
    // content. The slices then refer to them by hash and size, so one upload serves all slices.
    // Without bytes, `page` stays empty and the slices get no "data" field.
    if (!pageBytes.isEmpty()) {
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(pageBytes, QCryptographicHash::Sha256).toHex());
        if (m_http.request("PUT", QStringLiteral("/v1/assets/") + hash, pageBytes, user.token).status != 200)
            return false;
        page = value("asset", QJsonObject{{QStringLiteral("sha256"), hash}, {QStringLiteral("size"), pageBytes.size()}});
    }
    // A zone of its own for each note keeps its records apart from those of other notes and lets
    // one request remove them all.
    const QString zone = QStringLiteral("seed-") + QUuid::createUuid().toString(QUuid::Id128);
    // Creating and deleting the zone differ just in the member that `what` names, "save" or
    // "delete". The key is made inside the lambda, so the deletion does not go out under the key
    // of the creation.
    auto zones = [&](const char *what) {
        return m_http.post(QStringLiteral("/v1/private/zones/modify"),
                           {{QStringLiteral("idempotencyKey"), newKey()},
                            {QLatin1String(what), QJsonArray{QJsonObject{{QStringLiteral("zoneName"), zone}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}}}}},
                           user.token);
    };
    if (zones("save").status != 200)
        return false;
    // Parents are appended before their children, and the batches below keep that order, so a
    // child is never sent ahead of the record it points to.
    QList<QJsonObject> records;
    records.append(recordIn(zone, QStringLiteral("Note"), note,
                            {{QStringLiteral("snnotename"), value("string", QStringLiteral("Notebook ") + note.right(8))},
                             {QStringLiteral("snpagescount"), value("int64", QString::number(slices))},
                             {QStringLiteral("isNotebook"), value("int64", QStringLiteral("1"))}}));
    const QString group = note + QStringLiteral(".g");
    records.append(recordIn(zone, QStringLiteral("PDFSliceGroup"), group, {}, note));
    // Three slices get the orders 0, 100 and 200 and the names <note>.g.0 to <note>.g.2.
    for (int i = 0; i < slices; ++i) {
        // The fields of a library slice as publishing copies them.
        QJsonObject fields{{QStringLiteral("order"), value("double", double(i * 100))},
                           {QStringLiteral("pagecount"), value("int64", QStringLiteral("1"))}};
        if (!page.isEmpty())
            fields.insert(QStringLiteral("data"), page);
        records.append(recordIn(zone, QStringLiteral("PDFSlice"), group + u'.' + QString::number(i), fields, group));
    }
    const QString annotationGroup = note + QStringLiteral(".a");
    records.append(recordIn(zone, QStringLiteral("AnnotationGroup"), annotationGroup, {}, note));
    for (int i = 0; i < annotations; ++i)
        records.append(recordIn(zone, QStringLiteral("Annotation"), annotationGroup + u'.' + QString::number(i),
                                {{QStringLiteral("type"), value("string", QStringLiteral("/BeautyInk"))},
                                 {QStringLiteral("drawpoints"), value("bytes", QString::fromLatin1(QByteArray(48, 'p').toBase64()))}},
                                annotationGroup));
    // Sends at most 200 records a request. A note with 1 slice and 450 annotations has 454 records
    // (the note and two groups besides), which go out as 200, 200 and 54.
    for (qsizetype start = 0; start < records.size(); start += 200) {
        QJsonArray batch;
        for (qsizetype i = start; i < std::min<qsizetype>(records.size(), start + 200); ++i)
            batch.append(records[i]);
        const auto saved = m_http.post(QStringLiteral("/v1/private/records/modify"),
                                       {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("savePolicy"), QStringLiteral("allKeys")},
                                        {QStringLiteral("save"), batch}},
                                       user.token);
        if (saved.status != 200)
            return false;
    }
    // The note is published by zone and record name, so all batches must be stored by now. The
    // zone is deleted whatever the answer was, which is why the status is looked at after that.
    const auto published = m_http.post(QStringLiteral("/v1/community/note/publish"),
                                       {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("zoneName"), zone},
                                        {QStringLiteral("noteRecordName"), note}, {QStringLiteral("description"), description}},
                                       user.token);
    (void)zones("delete");
    if (published.status != 200)
        return false;
    // The name is recorded once the service has accepted the note, so `notes` lists published
    // notes alone.
    user.notes.append(note);
    return true;
}

QList<SeededUser> CommunitySeeder::seed(const QString &prefix, int users, int notesEach)
{
    QList<SeededUser> made;
    // Negative counts become 0 and give an empty list; 5000 users become 2000.
    users = std::clamp(users, 0, kMaximumUsers);
    notesEach = std::clamp(notesEach, 0, kMaximumNotesPerUser);
    for (int u = 0; u < users; ++u) {
        auto user = makeUser(prefix + QString::number(u));
        // A user whose sign-up or profile failed is left out of the result.
        if (!user)
            break;
        for (int n = 0; n < notesEach; ++n) {
            // On a refused note the current user is still returned, with the notes published
            // before the refusal.
            if (!publishNote(*user, QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), 1, 0))
                return made << *user;
        }
        made.append(*user);
    }
    return made;
}

}  // namespace communitytest
