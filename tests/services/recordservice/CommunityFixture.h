#pragma once

#include "RecordServiceFixture.h"

#include <QProcess>

// Community operations against the running service: accounts with profiles, notes published with
// their records or staged in a private zone first, and reads of the public database.
namespace rstest {

inline const QJsonObject kPublicZone = zoneID(QStringLiteral("_defaultZone"));

inline qint64 fieldInt(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String("fields")).toObject().value(QLatin1String(key)).toObject().value(QLatin1String("value")).toString().toLongLong();
}

class CommunityTest : public ServiceTest {
protected:
    // A community operation; an idempotency key is added unless the body has one.
    HttpResponse community(const Account &who, const QString &operation, QJsonObject body = {}, bool withKey = true)
    {
        if (withKey && !body.contains(QLatin1String("idempotencyKey")))
            body.insert(QStringLiteral("idempotencyKey"), newKey());
        return post(who, QStringLiteral("/v1/community/") + operation, body);
    }

    // An account with an active public (or private) profile.
    Account member(const QString &userName, bool isPublic = true)
    {
        Account made = account(userName);
        const HttpResponse saved = community(made, QStringLiteral("profile/save"),
                                             {{QStringLiteral("userName"), userName}, {QStringLiteral("firstName"), userName},
                                              {QStringLiteral("isPublic"), isPublic}});
        EXPECT_EQ(saved.status, 200) << saved.body.toStdString();
        return made;
    }

    // The service's name of the account's profile: "FolderGroup." and the account's hex digits as a UUID.
    static QString profileOf(const Account &who)
    {
        const QString hex = who.userRecordName.mid(1);
        return QStringLiteral("FolderGroup.") + QStringLiteral("%1-%2-%3-%4-%5").arg(hex.mid(0, 8), hex.mid(8, 4), hex.mid(12, 4), hex.mid(16, 4), hex.mid(20, 12)).toUpper();
    }

    QJsonObject publicRecord(const Account &who, const QString &name) { return lookupOne(who, name, kPublicZone, QStringLiteral("public")); }

    // A note of `slices` page slices and `annotations` annotations as the publishing client sends it,
    // its records named in `zone`, each below its parent by record parent. The note's own copy claims
    // counters and a publisher, which the service is to replace.
    static QList<QJsonObject> noteRecords(const QJsonObject &z, const QString &note, int slices, int annotations)
    {
        QList<QJsonObject> records;
        records.append(record(QStringLiteral("Note"), note,
                              {{QStringLiteral("snnotename"), str(QStringLiteral("Notebook ") + note)},
                               {QStringLiteral("snlikescount"), i64(999)},
                               {QStringLiteral("snstatus"), i64(0)},
                               {QStringLiteral("snoriginaluser"), str(QStringLiteral("FolderGroup._forged"))}},
                              z));
        const QString group = note + QStringLiteral(".slices");
        records.append(withParent(record(QStringLiteral("PDFSliceGroup"), group, {{QStringLiteral("order"), i64(0)}}, z), note, true));
        for (int i = 0; i < slices; ++i)
            records.append(withParent(record(QStringLiteral("PDFSlice"), group + u'.' + QString::number(i),
                                             {{QStringLiteral("pageindex"), i64(i)}, {QStringLiteral("pdftoken"), str(QUuid::createUuid().toString())}}, z),
                                      group, true));
        const QString annotationGroup = note + QStringLiteral(".annotations");
        records.append(withParent(record(QStringLiteral("AnnotationGroup"), annotationGroup, {{QStringLiteral("order"), i64(1)}}, z), note, true));
        for (int i = 0; i < annotations; ++i)
            records.append(withParent(record(QStringLiteral("Annotation"), annotationGroup + u'.' + QString::number(i),
                                             {{QStringLiteral("type"), str(QStringLiteral("/BeautyInk"))},
                                              {QStringLiteral("page"), i64(i % std::max(1, slices))},
                                              {QStringLiteral("drawpoints"), value("bytes", QString::fromLatin1(QByteArray(64, char('a' + i % 26)).toBase64()))}},
                                             z),
                                      annotationGroup, true));
        return records;
    }

    static QHash<QString, QJsonObject> byName(const QList<QJsonObject> &records)
    {
        QHash<QString, QJsonObject> named;
        for (const QJsonObject &r : records)
            named.insert(r.value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString(), r);
        return named;
    }

    // Stages a note (noteRecords) in the private zone `zone`, as the publishing client does for a note
    // too large for one request, and returns every staged record by name.
    QHash<QString, QJsonObject> stageNote(const Account &who, const QString &zone, const QString &note, int slices, int annotations)
    {
        const HttpResponse made = post(who, QStringLiteral("/v1/private/zones/modify"),
                                       {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{zoneID(zone)}}});
        EXPECT_EQ(made.status, 200) << made.body.toStdString();
        const QList<QJsonObject> records = noteRecords(zoneID(zone), note, slices, annotations);
        for (qsizetype start = 0; start < records.size(); start += 200) {
            QJsonArray batch;
            for (qsizetype i = start; i < std::min<qsizetype>(records.size(), start + 200); ++i)
                batch.append(records[i]);
            const HttpResponse saved = modify(who, batch);
            EXPECT_EQ(saved.status, 200) << saved.body.left(400).toStdString();
        }
        return byName(records);
    }

    // The body of a publish that carries the note's records itself.
    static QJsonObject publishBody(const QList<QJsonObject> &records, const QString &note, const QString &description = {})
    {
        QJsonArray list;
        for (const QJsonObject &r : records)
            list.append(r);
        return {{QStringLiteral("records"), list}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("description"), description}};
    }

    // Stages and publishes a small note.
    QString publish(const Account &who, const QString &note, const QString &description = {})
    {
        const QString zone = QStringLiteral("publish-") + note;
        stageNote(who, zone, note, 2, 3);
        const HttpResponse published = community(who, QStringLiteral("note/publish"),
                                                 {{QStringLiteral("zoneName"), zone}, {QStringLiteral("noteRecordName"), note},
                                                  {QStringLiteral("description"), description}});
        EXPECT_EQ(published.status, 200) << published.body.toStdString();
        return note;
    }

    // The operator's grant, by running the service program against the same storage.
    void grantAdministrator(const QString &userName)
    {
        QStringList arguments{QStringLiteral("--grant-admin"), userName};
        if (GetParam() == EngineKind::Postgres)
            arguments << QStringLiteral("--postgres") << m_conninfo;
        else
            arguments << QStringLiteral("--data") << m_data.path();
        QProcess grant;
        grant.start(rsharness::binaryPath(), arguments);
        ASSERT_TRUE(grant.waitForFinished(30000));
        ASSERT_EQ(grant.exitCode(), 0) << grant.readAllStandardError().toStdString();
    }

    // Every record of a published note's tree, following every cursor.
    QList<QJsonObject> downloadTree(const Account &who, const QString &note, int pageSize, int *pages = nullptr)
    {
        QList<QJsonObject> records;
        QString cursor;
        int count = 0;
        do {
            QJsonObject body{{QStringLiteral("noteRecordName"), note}, {QStringLiteral("resultsLimit"), pageSize}};
            if (!cursor.isEmpty())
                body.insert(QStringLiteral("cursor"), cursor);
            const HttpResponse page = community(who, QStringLiteral("note/records"), body, false);
            EXPECT_EQ(page.status, 200) << page.body.left(300).toStdString();
            for (const QJsonValue &r : page.json().value(QLatin1String("records")).toArray())
                records.append(r.toObject());
            cursor = page.json().value(QLatin1String("cursor")).toString();
            ++count;
        } while (!cursor.isEmpty() && count < 1000);
        if (pages)
            *pages = count;
        return records;
    }
};

}  // namespace rstest
