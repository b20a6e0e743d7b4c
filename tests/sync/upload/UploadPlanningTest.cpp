/*
 * Exercises the planning half of an upload on hand-built data, without a service or a running
 * uploader. Change-log entries are folded into one pending item per object, records are sorted so
 * that a parent precedes its children, and a list of saves with a number of deletions is cut into
 * requests. The sorting works in two calls, first by type and then by parent link. The cutting is
 * driven in a loop that takes away what each cut claimed, so every test states a rule that a
 * caller of these functions can build on.
 */
#include "persistence/entities/EntityModel.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/Model.h"
#include "sync/upload/PendingChanges.h"
#include "sync/upload/UploadBatches.h"
#include "sync/upload/UploadOrder.h"

#include <gtest/gtest.h>

using namespace cloudsync;

namespace {

// Builds a record in the zone "myZone". An empty parent name leaves the parent unset, which makes
// the record a root for the ordering test, and a positive byte count adds a payload of exactly
// that size, so the batch test controls how heavy each record is.
cloud::Record record(const QString &type, const QString &name, const QString &parent = {}, int bytes = 0)
{
    cloud::Record made(type, cloud::RecordID{name, cloud::RecordZoneID::myZone()});
    if (!parent.isEmpty())
        made.setParent(cloud::Reference{cloud::RecordID{parent, cloud::RecordZoneID::myZone()}, cloud::Reference::Action::None});
    if (bytes > 0)
        made.setValue(QStringLiteral("data"), cloud::RecordScalar{QByteArray(bytes, 'x')});
    return made;
}

QStringList namesOf(const QList<cloud::Record> &records)
{
    QStringList names;
    for (const cloud::Record &each : records)
        names << each.recordID().recordName;
    return names;
}

// One row of the table: this many saves of this payload size, plus this many deletions, must be
// cut into exactly these requests in this order.
struct BatchCase {
    const char *why;
    int saves;
    int bytesEach;
    int deletions;
    QList<std::pair<int, int>> batches;  // saves and deletions of each request
};

TEST(UploadBatchesTest, RequestsStayWithinTheServicesCountAndSize)
{
    const BatchCase cases[] = {
        {"450 small records: 200, 200 and 50", 450, 10, 0, {{200, 0}, {200, 0}, {50, 0}}},
        {"deletions fill what the saves leave", 150, 10, 120, {{150, 50}, {0, 70}}},
        {"three records of 800,000 bytes: each alone, for two would be refused as too large", 3, 800000, 0,
         {{1, 0}, {1, 0}, {1, 0}}},
        {"records up to the size exactly share a request", 2, 699000, 0, {{2, 0}}},
        {"a record over any request's size still goes, alone", 1, 1500000, 2, {{1, 2}}},
        {"only deletions", 0, 0, 201, {{0, 200}, {0, 1}}},
    };
    for (const BatchCase &each : cases) {
        QList<cloud::Record> saves;
        for (int i = 0; i < each.saves; ++i)
            saves << record(QStringLiteral("Annotation"), QStringLiteral("Annotation.%1").arg(i), {}, each.bytesEach);
        qsizetype deletions = each.deletions;
        QList<std::pair<int, int>> cut;
        // Saves and deletions share one limit per request. With 150 saves and 120 deletions the
        // first cut takes all 150 saves and 50 deletions, which makes 200, and the second takes
        // the 70 deletions that are left.
        while (!saves.isEmpty() || deletions > 0) {
            const BatchCut next = cutBatch(saves, deletions, kMaxLimitCount);
            // This has to be an assertion that stops the test: a cut that takes nothing would
            // leave both amounts unchanged and the loop would never end.
            ASSERT_GT(next.saves + next.deletions, 0) << each.why;
            cut.append({int(next.saves), int(next.deletions)});
            // A cut is only a pair of counts, and the saves it counts are the leading ones, so the
            // caller removes them from the front before asking again.
            saves.remove(0, next.saves);
            deletions -= next.deletions;
        }
        EXPECT_EQ(cut, each.batches) << each.why;
    }
    QList<cloud::Record> many;
    for (int i = 0; i < 300; ++i)
        many << record(QStringLiteral("Annotation"), QStringLiteral("A%1").arg(i));
    EXPECT_EQ(cutBatch(many, 0, 100).saves, 100) << "a lowered limit holds";
    // A limit of zero still yields one record, so a caller that works through its list with a very
    // low limit keeps making progress.
    EXPECT_EQ(cutBatch(many, 0, 0).saves, 1) << "the limit is at least one";
}

TEST(UploadOrderTest, ParentsArriveBeforeTheirChildren)
{
    // A sub-folder saved before its folder, a note in it, a block inside a block, and types out of rank.
    QList<cloud::Record> records{
        record(QStringLiteral("TBlock"), QStringLiteral("TBlock.inner"), QStringLiteral("TBlock.outer")),
        record(QStringLiteral("Note"), QStringLiteral("Note.1"), QStringLiteral("FolderGroup.sub")),
        record(QStringLiteral("FolderGroup"), QStringLiteral("FolderGroup.sub"), QStringLiteral("Folder.child")),
        record(QStringLiteral("Folder"), QStringLiteral("Folder.child"), QStringLiteral("FolderGroup.top")),
        record(QStringLiteral("TBlock"), QStringLiteral("TBlock.outer"), QStringLiteral("Note.1")),
        record(QStringLiteral("Folder"), QStringLiteral("Folder.parent")),
        record(QStringLiteral("FolderGroup"), QStringLiteral("FolderGroup.top"), QStringLiteral("Folder.parent")),
        record(QStringLiteral("BrushColor"), QStringLiteral("BrushColor.1")),
    };
    // The type alone cannot settle this order: Folder.parent holds FolderGroup.top, which holds
    // Folder.child, which holds FolderGroup.sub, so neither type can go wholly before the other.
    // The second call therefore follows the parent links and corrects what the sort by type leaves
    // wrong.
    sortRecordsForUpload(records);
    moveParentsFirst(records);
    const QStringList order = namesOf(records);
    // Compares positions in the final list. An absent name has position -1, so the count of 8
    // checked below belongs together with these comparisons.
    auto before = [&](const char *parent, const char *child) {
        return order.indexOf(QLatin1String(parent)) < order.indexOf(QLatin1String(child));
    };
    EXPECT_TRUE(before("Folder.parent", "FolderGroup.top"));
    EXPECT_TRUE(before("FolderGroup.top", "Folder.child"));
    EXPECT_TRUE(before("Folder.child", "FolderGroup.sub"));
    EXPECT_TRUE(before("FolderGroup.sub", "Note.1"));
    EXPECT_TRUE(before("Note.1", "TBlock.outer"));
    EXPECT_TRUE(before("TBlock.outer", "TBlock.inner"));
    EXPECT_EQ(order.last(), QStringLiteral("BrushColor.1")) << "a type without a rank goes last";
    EXPECT_EQ(order.size(), 8);

    // Parent links in a circle cannot be ordered: every record is kept, once.
    QList<cloud::Record> circle{record(QStringLiteral("Folder"), QStringLiteral("A"), QStringLiteral("B")),
                                record(QStringLiteral("Folder"), QStringLiteral("B"), QStringLiteral("A"))};
    // A is the parent of B and B the parent of A, so a walk up the parent links has to notice a
    // record it is already handling, or it would never end.
    moveParentsFirst(circle);
    const QStringList kept = namesOf(circle);
    // The names are compared as sets because either record may come first; the count after it
    // rules out one of them appearing twice.
    EXPECT_EQ(QSet<QString>(kept.begin(), kept.end()), (QSet<QString>{"A", "B"}));
    EXPECT_EQ(circle.size(), 2);
}

TEST(PendingChangesTest, EntriesFoldPerObjectAndTheServicesOwnChangesAreNotUploaded)
{
    const auto model = persistence::persistenceModel();
    // Makes one change-log entry. The entity and the primary key together identify the object, so
    // tokens 1, 2 and 7 concern one note, while token 6 has the same key 1 but belongs to another
    // entity.
    auto entry = [&model](qint64 token, store::ChangeLogEntry::Kind kind, qint64 pk, const QString &entity,
                    const QString &name, const QString &author) {
        store::ChangeLogEntry made;
        made.token = token;
        made.kind = kind;
        made.objectID = store::ObjectID::permanent(model->entity(entity), nullptr, pk);
        made.entityName = entity;
        made.recordName = name;
        made.author = author;
        return made;
    };
    using Kind = store::ChangeLogEntry::Kind;
    const QString local = QStringLiteral("local");
    const QString sync = QStringLiteral("sync");
    const QList<store::ChangeLogEntry> entries{
        entry(1, Kind::Inserted, 1, QStringLiteral("Note"), QStringLiteral("Note.1"), local),
        entry(2, Kind::Updated, 1, QStringLiteral("Note"), QStringLiteral("Note.1"), local),
        entry(3, Kind::Updated, 2, QStringLiteral("Note"), QStringLiteral("Note.2"), sync),
        entry(4, Kind::Updated, 3, QStringLiteral("Note"), QStringLiteral("Note.3"), QString()),
        entry(5, Kind::Deleted, 3, QStringLiteral("Note"), QStringLiteral("Note.3"), local),
        entry(6, Kind::Inserted, 1, QStringLiteral("BrushColor"), QStringLiteral("BrushColor.1"), local),
        entry(7, Kind::Updated, 1, QStringLiteral("Note"), QStringLiteral("Note.1"), QStringLiteral("overlay-7")),
    };
    // Token 3 is dropped for its author and token 6 because only "Note" is in the set of entities
    // to upload. The other five fold into two objects: tokens 1, 2 and 7 into Note.1, tokens 4 and
    // 5 into Note.3.
    const PendingChanges pending = collectPendingChanges(entries, sync, {QStringLiteral("Note")});
    EXPECT_EQ(pending.notUploaded, (QList<qint64>{3, 6})) << "the service's own change and an entity that does not travel";
    ASSERT_EQ(pending.objects.size(), 2);
    EXPECT_EQ(pending.objects[0].recordName, QStringLiteral("Note.1"));
    // Updates after an insertion do not turn it into an update: the object still counts as
    // inserted.
    EXPECT_TRUE(pending.objects[0].inserted);
    EXPECT_FALSE(pending.objects[0].deleted);
    EXPECT_EQ(pending.objects[0].tokens, (QList<qint64>{1, 2, 7})) << "any author but sync's is this machine's";
    EXPECT_EQ(pending.objects[1].recordName, QStringLiteral("Note.3"));
    // An update followed by a deletion folds into a deletion, and the newest token is that of the
    // last entry folded in, here 5.
    EXPECT_TRUE(pending.objects[1].deleted);
    EXPECT_EQ(pending.objects[1].newestToken(), 5);
}

}  // namespace
