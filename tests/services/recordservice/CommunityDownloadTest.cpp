// A published note's download, page by page: what it carries, what a change between its pages does,
// its cursors, and a store saved by an older service.
#include "CommunityFixture.h"

#include <QSet>

namespace rstest {
namespace {

class CommunityDownloadTest : public CommunityTest {
protected:
    static QString nameOf(const QJsonObject &record)
    {
        return record.value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString();
    }
    static QStringList namesOf(const QList<QJsonObject> &records)
    {
        QStringList names;
        for (const QJsonObject &r : records)
            names.append(nameOf(r));
        return names;
    }
    static QStringList sortedNames(const QList<QJsonObject> &records)
    {
        QStringList names = namesOf(records);
        names.sort();
        return names;
    }
    HttpResponse page(const Account &who, const QString &note, int size, const QString &cursor = {})
    {
        QJsonObject body{{QStringLiteral("noteRecordName"), note}, {QStringLiteral("resultsLimit"), size}};
        if (!cursor.isEmpty())
            body.insert(QStringLiteral("cursor"), cursor);
        return community(who, QStringLiteral("note/records"), body, false);
    }
    static QString cursorOf(const HttpResponse &response) { return response.json().value(QLatin1String("cursor")).toString(); }
    static QList<QJsonObject> recordsOf(const HttpResponse &response)
    {
        QList<QJsonObject> records;
        for (const QJsonValue &r : response.json().value(QLatin1String("records")).toArray())
            records.append(r.toObject());
        return records;
    }
};

// The records a download leaves out were never downloaded: those below a like, a comment or a tag
// link of the tree, and those more than 64 levels below the note. A record another user adds below
// the note's tree after it was published is no part of it either.
TEST_P(CommunityDownloadTest, ADownloadCarriesTheTreeAsPublishedAndNothingAddedBelowIt)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account other = member(QStringLiteral("other"));
    const Account reader = member(QStringLiteral("reader"));
    // The same shape sent with the publish, and staged in a private zone first.
    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "staged" : "with its records");
        const QString note = staged ? QStringLiteral("Note.ShapesStaged") : QStringLiteral("Note.Shapes");
        const QString zone = QStringLiteral("publish-shapes");
        const QJsonObject recordZone = staged ? zoneID(zone) : kPublicZone;
        QList<QJsonObject> records = noteRecords(recordZone, note, 1, 2);
        QStringList expected = namesOf(records);
        // A chain of groups 66 deep: the first 64 levels come with the download.
        QString parent = note;
        for (int depth = 1; depth <= 66; ++depth) {
            const QString name = QStringLiteral("%1.deep.%2").arg(note).arg(depth);
            records.append(withParent(record(QStringLiteral("AnnotationGroup"), name, {{QStringLiteral("order"), i64(depth)}}, recordZone), parent, true));
            if (depth <= 64)
                expected.append(name);
            parent = name;
        }
        // A comment record inside the tree, with a record below it: neither comes.
        records.append(withParent(record(QStringLiteral("Comments"), note + QStringLiteral(".aside"), {}, recordZone), note, true));
        records.append(withParent(record(QStringLiteral("Annotation"), note + QStringLiteral(".aside.0"), {}, recordZone), note + QStringLiteral(".aside"), true));
        if (staged) {
            // Staging walks 64 levels down as well: what lies deeper stays in the staging zone.
            records.removeIf([&](const QJsonObject &r) { return nameOf(r).endsWith(QLatin1String(".deep.66")); });
            ASSERT_EQ(post(owner, QStringLiteral("/v1/private/zones/modify"),
                           {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{zoneID(zone)}}})
                          .status,
                      200);
            QJsonArray batch;
            for (const QJsonObject &r : std::as_const(records))
                batch.append(r);
            ASSERT_EQ(modify(owner, batch).status, 200);
            const HttpResponse published =
                community(owner, QStringLiteral("note/publish"), {{QStringLiteral("zoneName"), zone}, {QStringLiteral("noteRecordName"), note}});
            ASSERT_EQ(published.status, 200) << published.body.left(400).toStdString();
        } else {
            const HttpResponse published = community(owner, QStringLiteral("note/publish"), publishBody(records, note));
            ASSERT_EQ(published.status, 200) << published.body.left(400).toStdString();
        }
        // Another user's own record saved below the note's annotations after publishing.
        const HttpResponse added = modify(other, {withParent(record(QStringLiteral("Scribble"), note + QStringLiteral(".intruder"), {}, kPublicZone),
                                                             note + QStringLiteral(".annotations"), false)},
                                          {}, QStringLiteral("changedKeys"), true, QStringLiteral("public"));
        ASSERT_EQ(added.status, 200) << added.body.toStdString();

        expected.sort();
        for (const int pageSize : {3, 400})
            EXPECT_EQ(sortedNames(downloadTree(reader, note, pageSize)), expected) << pageSize;
    }
}

// Between two pages a note is liked, commented, downloaded, or deleted. The tree itself never
// changes: the pages go on with exactly the records not yet sent, and a deleted note is not there
// any more (11).
TEST_P(CommunityDownloadTest, ANoteChangedBetweenPagesGoesOnWithItsTreeOrIsGone)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account reader = member(QStringLiteral("reader"));
    const struct {
        const char *what;
        const char *operation;
        bool byOwner;
        QJsonObject body;
        bool gone;
    } cases[] = {
        {"liked", "like", false, {{QStringLiteral("liked"), true}}, false},
        {"commented", "comment", false, {{QStringLiteral("text"), QStringLiteral("nice")}}, false},
        {"counted as downloaded", "note/download", false, {}, false},
        {"deleted", "note/delete", true, {}, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString note = QStringLiteral("Note.Changed%1").arg(n++);
        const QList<QJsonObject> sent = noteRecords(kPublicZone, note, 2, 5);
        ASSERT_EQ(community(owner, QStringLiteral("note/publish"), publishBody(sent, note)).status, 200);

        const HttpResponse first = page(reader, note, 4);
        ASSERT_EQ(first.status, 200) << first.body.toStdString();
        QJsonObject body = c.body;
        body.insert(QStringLiteral("noteRecordName"), note);
        const HttpResponse changed = community(c.byOwner ? owner : reader, QLatin1String(c.operation), body);
        ASSERT_EQ(changed.status, 200) << changed.body.toStdString();

        QList<QJsonObject> received = recordsOf(first);
        QString cursor = cursorOf(first);
        ASSERT_FALSE(cursor.isEmpty());
        if (c.gone) {
            EXPECT_EQ(page(reader, note, 4, cursor).errorCode(), 11);
            continue;
        }
        for (int pages = 0; !cursor.isEmpty() && pages < 100; ++pages) {
            const HttpResponse next = page(reader, note, 4, cursor);
            ASSERT_EQ(next.status, 200) << next.body.toStdString();
            received += recordsOf(next);
            cursor = cursorOf(next);
        }
        QStringList names = namesOf(received);
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a record twice";
        EXPECT_EQ(sortedNames(received), sortedNames(sent));
    }
}

// A cursor belongs to its note: one of another note, one of the older form of cursor, or one made
// up is refused (12), and no page is read for it.
TEST_P(CommunityDownloadTest, ACursorOfAnotherNoteOrMadeUpIsRefused)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account reader = member(QStringLiteral("reader"));
    for (const char *name : {"Note.One", "Note.Two"}) {
        const QString note = QLatin1String(name);
        ASSERT_EQ(community(owner, QStringLiteral("note/publish"), publishBody(noteRecords(kPublicZone, note, 1, 3), note)).status, 200);
    }
    const QString ofOne = cursorOf(page(reader, QStringLiteral("Note.One"), 2));
    ASSERT_FALSE(ofOne.isEmpty());
    const QString tie = ofOne.section(u'~', 0, 0);
    const struct {
        const char *what;
        QString cursor;
    } cases[] = {
        {"another note's", ofOne},
        {"an offset of the older form", tie + QStringLiteral(".2")},
        {"no position", tie + u'~'},
        {"a position that is no base64", tie + QStringLiteral("~%%%")},
        {"no tie", QStringLiteral("~Tm90ZS5Ud28")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(page(reader, QStringLiteral("Note.Two"), 2, c.cursor).errorCode(), 12) << c.what;
    EXPECT_EQ(page(reader, QStringLiteral("Note.One"), 2, ofOne).status, 200);
}

// A store written before published records carried their note: the service, started on it, finds
// each note's tree once and downloads it whole, and publishes more notes as before.
TEST_P(CommunityDownloadTest, AStoreFromBeforeTheDownloadIndexDownloadsItsNotesWhole)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account reader = member(QStringLiteral("reader"));
    const QList<QJsonObject> sent = noteRecords(kPublicZone, QStringLiteral("Note.Old"), 3, 40);
    ASSERT_EQ(community(owner, QStringLiteral("note/publish"), publishBody(sent, QStringLiteral("Note.Old"))).status, 200);
    const auto staged = stageNote(owner, QStringLiteral("publish-old"), QStringLiteral("Note.Staged"), 2, 30);
    ASSERT_EQ(community(owner, QStringLiteral("note/publish"),
                        {{QStringLiteral("zoneName"), QStringLiteral("publish-old")}, {QStringLiteral("noteRecordName"), QStringLiteral("Note.Staged")}})
                  .status,
              200);
    ASSERT_EQ(community(reader, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), QStringLiteral("Note.Old")}, {QStringLiteral("liked"), true}}).status, 200);

    restartAfter(QStringLiteral("DROP INDEX records_by_published_note; ALTER TABLE records DROP COLUMN published_note;"));
    if (HasFatalFailure())
        return;

    EXPECT_EQ(sortedNames(downloadTree(reader, QStringLiteral("Note.Old"), 9)), sortedNames(sent));
    QStringList stagedNames = staged.keys();
    stagedNames.sort();
    EXPECT_EQ(sortedNames(downloadTree(reader, QStringLiteral("Note.Staged"), 9)), stagedNames);
    const QList<QJsonObject> later = noteRecords(kPublicZone, QStringLiteral("Note.New"), 1, 5);
    ASSERT_EQ(community(owner, QStringLiteral("note/publish"), publishBody(later, QStringLiteral("Note.New"))).status, 200);
    EXPECT_EQ(sortedNames(downloadTree(reader, QStringLiteral("Note.New"), 4)), sortedNames(later));
}

INSTANTIATE_TEST_SUITE_P(Engines, CommunityDownloadTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
