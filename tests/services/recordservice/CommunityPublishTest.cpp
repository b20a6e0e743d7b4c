// A note published with its records in the request: the service stamps it, checks every record as a
// save would, and writes all of it or nothing.
#include "CommunityFixture.h"

namespace rstest {
namespace {

class CommunityPublishTest : public CommunityTest {
protected:
    // A note of hundreds of records, as many as the service reads several runs of at once, with every kind
    // of field value among them.
    static QList<QJsonObject> largeNote(const QJsonObject &zone, const QString &note)
    {
        QList<QJsonObject> records = noteRecords(zone, note, 2, 700);  // note, group, 2 slices, group, 700 annotations
        const QJsonObject kinds[] = {
            {{QStringLiteral("title"), str(QStringLiteral("a \"quote\", a back\\slash, a tab\t, \u00e9, \u6f22\u5b57"))}},
            {{QStringLiteral("scale"), value("double", 0.125)}, {QStringLiteral("when"), value("date", 1700000000000.0)}},
            {{QStringLiteral("points"), value("list", QJsonArray{i64(1), str(QStringLiteral("two"))})}},
            {{QStringLiteral("next"), ref(note + QStringLiteral(".annotations.0"), true)}},
            {{QStringLiteral("gone"), QJsonValue(QJsonValue::Null)}},
        };
        for (const qsizetype slice : {2, 3}) {  // the same page tokens for every note made
            QJsonObject fields = records[slice].value(QLatin1String("fields")).toObject();
            fields.insert(QStringLiteral("pdftoken"), str(QStringLiteral("token-%1").arg(slice)));
            records[slice].insert(QStringLiteral("fields"), fields);
        }
        for (qsizetype i = 6; i < records.size(); ++i) {
            QJsonObject fields = records[i].value(QLatin1String("fields")).toObject();
            const QJsonObject &kind = kinds[i % std::size(kinds)];
            for (auto it = kind.begin(); it != kind.end(); ++it)
                fields.insert(it.key(), it.value());
            records[i].insert(QStringLiteral("fields"), fields);
        }
        return records;
    }
};

QString nameOf(const QJsonObject &record) { return record.value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString(); }

TEST_P(CommunityPublishTest, ANoteSentWithItsRecordsIsStampedByTheService)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    const QString note = QStringLiteral("Note.Sent");
    const QList<QJsonObject> records = noteRecords(kPublicZone, note, 2, 3);
    const HttpResponse published = community(alice, QStringLiteral("note/publish"), publishBody(records, note, QStringLiteral("#Rings, #rings")));
    ASSERT_EQ(published.status, 200) << published.body.toStdString();
    EXPECT_EQ(published.json().value(QLatin1String("records")).toInteger(), records.size() - 1);
    EXPECT_EQ(published.json().value(QLatin1String("tags")).toArray(), QJsonArray{QStringLiteral("rings")});

    const QJsonObject stamped = publicRecord(bob, note);
    EXPECT_EQ(fieldString(stamped, "snoriginaluser"), profileOf(alice)) << "the copy said FolderGroup._forged";
    EXPECT_EQ(fieldInt(stamped, "snlikescount"), 0) << "the copy said 999";
    EXPECT_EQ(fieldString(stamped, "snnotename"), QStringLiteral("Notebook Note.Sent"));
    EXPECT_EQ(stamped.value(QLatin1String("fields")).toObject().value(QLatin1String("parent")).toObject().value(QLatin1String("value")).toObject().value(QLatin1String("recordName")).toString(),
              profileOf(alice));
    EXPECT_EQ(fieldInt(publicRecord(bob, profileOf(alice)), "snnotescount"), 1);
    EXPECT_EQ(fieldInt(publicRecord(bob, QStringLiteral("Tags.rings")), "snnotescount"), 1);
    // The tree belongs to its publisher alone: another's generic save of one of its records is refused.
    const QJsonObject slice = publicRecord(bob, note + QStringLiteral(".slices.0"));
    ASSERT_FALSE(slice.isEmpty());
    EXPECT_EQ(post(bob, QStringLiteral("/v1/public/records/modify"),
                   {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")},
                    {QStringLiteral("save"), QJsonArray{record(QStringLiteral("PDFSlice"), note + QStringLiteral(".slices.0"), {{QStringLiteral("pageindex"), i64(7)}}, kPublicZone)}}})
                  .errorCode(),
              10);
    // Deleting the note takes the whole tree along.
    ASSERT_EQ(community(alice, QStringLiteral("note/delete"), {{QStringLiteral("noteRecordName"), note}}).status, 200);
    EXPECT_TRUE(publicRecord(bob, note + QStringLiteral(".annotations.2")).isEmpty());
}

TEST_P(CommunityPublishTest, ARefusedNoteLeavesNothingPublished)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    const QString own = publish(alice, QStringLiteral("Note.Own"));
    const QString others = publish(bob, QStringLiteral("Note.Others"));
    const QByteArray othersBefore = compact(publicRecord(alice, others + QStringLiteral(".annotations.0")));
    const QString note = QStringLiteral("Note.Refused");
    const QList<QJsonObject> base = noteRecords(kPublicZone, note, 1, 2);  // note, slices, slice 0, annotations, annotation 0, 1

    using Change = std::function<void(QList<QJsonObject> &, QJsonObject &)>;
    auto renamed = [](QJsonObject record, const QString &name) {
        QJsonObject id = record.value(QLatin1String("recordID")).toObject();
        id.insert(QStringLiteral("recordName"), name);
        record.insert(QStringLiteral("recordID"), id);
        return record;
    };
    auto withField = [](QJsonObject record, const QString &key, const QJsonObject &value) {
        QJsonObject fields = record.value(QLatin1String("fields")).toObject();
        fields.insert(key, value);
        record.insert(QStringLiteral("fields"), fields);
        return record;
    };
    const struct {
        const char *name;
        Change change;
        int code;
    } cases[] = {
        {"the note not first", [](QList<QJsonObject> &r, QJsonObject &) { r.swapItemsAt(0, 1); }, 12},
        {"a record below none of the note's", [](QList<QJsonObject> &r, QJsonObject &) { r[4] = withParent(r[4], QStringLiteral("Note.Elsewhere"), true); }, 12},
        {"a child before its parent", [](QList<QJsonObject> &r, QJsonObject &) { r.swapItemsAt(1, 2); }, 12},
        {"a profile in the tree",
         [&](QList<QJsonObject> &r, QJsonObject &) { r.append(withParent(record(QStringLiteral("FolderGroup"), QStringLiteral("FolderGroup.inside"), {}, kPublicZone), note, true)); }, 12},
        {"a type that is not the community's",
         [&](QList<QJsonObject> &r, QJsonObject &) { r.append(withParent(record(QStringLiteral("Gadget"), QStringLiteral("Gadget.1"), {}, kPublicZone), note, true)); }, 12},
        {"a record of another zone", [&](QList<QJsonObject> &r, QJsonObject &) { r[5].insert(QStringLiteral("recordID"), QJsonObject{{QStringLiteral("recordName"), note + QStringLiteral(".annotations.1")}, {QStringLiteral("zoneID"), zoneID(QStringLiteral("elsewhere"))}}); }, 12},
        {"a name given twice", [](QList<QJsonObject> &r, QJsonObject &) { r.append(r[5]); }, 12},
        {"a bad field value", [&](QList<QJsonObject> &r, QJsonObject &) { r[4] = withField(r[4], QStringLiteral("page"), value("int64", QStringLiteral("twelve"))); }, 12},
        {"records and a zone at once", [](QList<QJsonObject> &, QJsonObject &body) { body.insert(QStringLiteral("zoneName"), QStringLiteral("publish-any")); }, 12},
        {"a delete-self reference out of the note",
         [&](QList<QJsonObject> &r, QJsonObject &) {
             r[4] = withField(r[4], QStringLiteral("link"), value("reference", QJsonObject{{QStringLiteral("recordName"), QStringLiteral("Note.Other")}, {QStringLiteral("action"), QStringLiteral("deleteSelf")}}));
         },
         31},
        {"an asset never uploaded",
         [&](QList<QJsonObject> &r, QJsonObject &) {
             r[2] = withField(r[2], QStringLiteral("data"), value("asset", QJsonObject{{QStringLiteral("sha256"), QString(64, u'a')}, {QStringLiteral("size"), 10}}));
         },
         16},
        {"a record name another user published", [&](QList<QJsonObject> &r, QJsonObject &) { r[5] = renamed(r[5], others + QStringLiteral(".annotations.0")); }, 10},
        {"a record name one published oneself", [&](QList<QJsonObject> &r, QJsonObject &) { r[5] = renamed(r[5], own + QStringLiteral(".annotations.0")); }, 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QJsonObject> records = base;
        QJsonObject body;
        c.change(records, body);
        QJsonObject full = publishBody(records, note);
        for (auto it = body.begin(); it != body.end(); ++it)
            full.insert(it.key(), it.value());
        const HttpResponse refused = community(alice, QStringLiteral("note/publish"), full);
        EXPECT_EQ(refused.errorCode(), c.code) << refused.body.left(300).toStdString();
        for (const QJsonObject &r : base)
            EXPECT_TRUE(publicRecord(bob, nameOf(r)).isEmpty()) << nameOf(r).toStdString();
        EXPECT_EQ(fieldInt(publicRecord(bob, profileOf(alice)), "snnotescount"), 1);
        EXPECT_EQ(compact(publicRecord(alice, others + QStringLiteral(".annotations.0"))), othersBefore);
    }
    // The same note unchanged is published.
    EXPECT_EQ(community(alice, QStringLiteral("note/publish"), publishBody(base, note)).status, 200);
}

// What a download gives of a record that two publishes must agree on, the note's name written as `as`.
QByteArray comparable(QJsonObject record, const QString &note, const QString &as)
{
    for (const char *stamp : {"created", "modified", "recordChangeTag"})
        record.remove(QLatin1String(stamp));
    return compact(record).replace(note.toUtf8(), as.toUtf8());
}

TEST_P(CommunityPublishTest, ALargeNoteIsStoredAsASaveStoresItAndItsFirstFaultIsTheOneReported)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    // Sent with the publish, and saved into a zone of alice's by ordinary saves and published from there.
    const QString given = QStringLiteral("Note.Given");
    const QString saved = QStringLiteral("Note.Saved");
    const HttpResponse published = community(alice, QStringLiteral("note/publish"), publishBody(largeNote(kPublicZone, given), given));
    ASSERT_EQ(published.status, 200) << published.body.left(300).toStdString();
    const QString zone = QStringLiteral("publish-saved");
    ASSERT_EQ(post(alice, QStringLiteral("/v1/private/zones/modify"), {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{zoneID(zone)}}}).status, 200);
    const QList<QJsonObject> toSave = largeNote(zoneID(zone), saved);
    for (qsizetype from = 0; from < toSave.size(); from += 200) {
        QJsonArray batch;
        for (const QJsonObject &r : toSave.mid(from, 200))
            batch.append(r);
        ASSERT_EQ(modify(alice, batch).status, 200);
    }
    ASSERT_EQ(community(alice, QStringLiteral("note/publish"), {{QStringLiteral("zoneName"), zone}, {QStringLiteral("noteRecordName"), saved}}).status, 200);
    QList<QByteArray> fromRequest;
    for (const QJsonObject &r : downloadTree(bob, given, 400))
        fromRequest.append(comparable(r, given, given));
    QList<QByteArray> fromSaves;
    for (const QJsonObject &r : downloadTree(bob, saved, 400))
        fromSaves.append(comparable(r, saved, given));
    std::sort(fromRequest.begin(), fromRequest.end());
    std::sort(fromSaves.begin(), fromSaves.end());
    ASSERT_EQ(fromRequest.size(), 705);
    for (qsizetype i = 0; i < fromRequest.size(); ++i)
        ASSERT_EQ(fromRequest[i].toStdString(), fromSaves.value(i).toStdString());

    // Faults in different parts of a large note: the first in the order given is reported, and nothing
    // of the note is published.
    const QString note = QStringLiteral("Note.Faulty");
    const QList<QJsonObject> base = largeNote(kPublicZone, note);
    auto withBadValue = [](QJsonObject record) {
        QJsonObject fields = record.value(QLatin1String("fields")).toObject();
        fields.insert(QStringLiteral("page"), value("int64", QStringLiteral("twelve")));
        record.insert(QStringLiteral("fields"), fields);
        return record;
    };
    using Change = std::function<void(QList<QJsonObject> &)>;
    const struct {
        const char *name;
        Change change;
        const char *reason;
    } cases[] = {
        {"a bad value in the last record", [&](QList<QJsonObject> &r) { r.last() = withBadValue(r.last()); }, "an int64 is a decimal string"},
        {"a name given twice before a bad value", [&](QList<QJsonObject> &r) {
             r[300] = r[299];
             r[650] = withBadValue(r[650]);
         }, "is given twice"},
        {"a bad value before a record out of the tree", [&](QList<QJsonObject> &r) {
             r[200] = withBadValue(r[200]);
             r[500] = withParent(r[500], QStringLiteral("Note.Elsewhere"), true);
         }, "an int64 is a decimal string"},
        {"a record of another zone half-way", [&](QList<QJsonObject> &r) {
             r[400].insert(QStringLiteral("recordID"), recordID(nameOf(r[400]), zoneID(QStringLiteral("elsewhere"))));
         }, "default zone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QJsonObject> records = base;
        c.change(records);
        const HttpResponse refused = community(alice, QStringLiteral("note/publish"), publishBody(records, note));
        EXPECT_EQ(refused.errorCode(), 12) << refused.body.left(300).toStdString();
        EXPECT_TRUE(refused.body.contains(c.reason)) << refused.body.left(300).toStdString();
        for (const qsizetype i : {0, 1, 199, 350, 704})
            EXPECT_TRUE(publicRecord(bob, nameOf(base[i])).isEmpty()) << i;
        EXPECT_EQ(fieldInt(publicRecord(bob, profileOf(alice)), "snnotescount"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CommunityPublishTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
