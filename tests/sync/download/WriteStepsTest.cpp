// A write decided while the one before it is saved (ServerRecordWriter's steps) stores exactly what
// the two writes one after the other store: every value, every link (also to parents the write before
// brings), the records both bring, the deletions, the tokens and the base tags. A save tells when its
// store committed, so that the write after next may be read for while it finishes.
#include "persistence/entities/CoreObject.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "sync/download/ServerRecordWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace writestepstest {

const QDateTime kWrittenThere = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
const cloud::RecordZoneID kZone = cloud::RecordZoneID::libraryMirror();

QString newName(const char *type)
{
    return QString::fromLatin1(type) + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

cloud::Record record(const QString &name, const QString &title, const QString &parent = {})
{
    cloud::Record made(name.section(u'.', 0, 0), cloud::RecordID{name, kZone});
    if (made.recordType() == QLatin1String("Folder")) {
        made.setValue(QStringLiteral("name"), cloud::RecordScalar{title});
        made.setValue(QStringLiteral("order"), cloud::RecordScalar{cloud::RecordNumber{2.5}});
        made.setValue(QStringLiteral("icon_type"), cloud::RecordScalar{cloud::RecordNumber{qint64(3)}});
    }
    made.setValue(QStringLiteral("added"), cloud::RecordScalar{kWrittenThere.addDays(-1)});
    made.setValue(QStringLiteral("lastUpdate"), cloud::RecordScalar{kWrittenThere});
    made.setValue(QStringLiteral("deviceid"), cloud::RecordScalar{QStringLiteral("other-device")});
    made.setRecordChangeTag(QStringLiteral("tag-") + title);
    made.markFetched();  // as the service sends it
    if (!parent.isEmpty()) {
        const cloud::RecordID parentID{parent, kZone};
        made.setValue(QStringLiteral("parent"), cloud::RecordScalar{cloud::Reference{parentID, cloud::Reference::Action::DeleteSelf}});
        made.setParent(cloud::Reference{parentID, cloud::Reference::Action::None});
    }
    return made;
}

cloudsync::FetchedChanges batch(const QList<cloud::Record> &records, const QStringList &deleted, const QString &token)
{
    cloudsync::FetchedZone zone;
    zone.zoneID = kZone;
    zone.token = token;
    for (const cloud::Record &each : records)
        zone.changes.append({each.recordID(), each.recordType(), each});
    for (const QString &name : deleted)
        zone.changes.append({cloud::RecordID{name, kZone}, name.section(u'.', 0, 0), std::nullopt});
    cloudsync::FetchedChanges changes;
    changes.zones = {zone};
    return changes;
}

// The same objects, each with the same values, parent and entity.
void expectSameRows(const QMap<QString, QVariantMap> &got, const QMap<QString, QVariantMap> &expected)
{
    EXPECT_EQ(got.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariantMap row = got.value(it.key());
        for (auto value = it.value().cbegin(); value != it.value().cend(); ++value)
            EXPECT_EQ(row.value(value.key()), value.value()) << value.key().toStdString();
    }
}

// One data folder: its stores and a writer into the library's store.
struct Installation {
    QTemporaryDir data;
    QTemporaryDir assets;
    std::shared_ptr<persistence::PersistenceManager> persistence;

    Installation()
    {
        auto created = persistence::PersistenceManager::create(data.path(), {});
        EXPECT_TRUE(created.ok()) << created.errorMessage().toStdString();
        if (created.ok())
            persistence = created.value();
    }
    store::PersistentStore *store() const { return persistence->cloudPersistentStore(); }
    cloudsync::ServerRecordWriter writer() const
    {
        return cloudsync::ServerRecordWriter({persistence.get(), QStringLiteral("this-device"), QStringLiteral("account"), assets.path(), store()});
    }

    // Every stored object by record name: its stored attributes and the record name of its parent.
    QMap<QString, QVariantMap> rows() const
    {
        QMap<QString, QVariantMap> found;
        auto context = persistence->newWritingContext();
        context->performAndWait([&] {
            for (const QString &entity : {QStringLiteral("Folder"), QStringLiteral("FolderGroup")})
                for (const auto &each : persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("TRUEPREDICATE")), *context,
                                                                  store())) {
                    auto object = std::dynamic_pointer_cast<persistence::CoreObject>(each);
                    QVariantMap values;
                    for (const store::AttributeDescription &attribute : object->entity()->attributes())
                        if (!attribute.isTransient)
                            values.insert(attribute.name, object->value(attribute.name));
                    const auto parent = object->parentObject();
                    values.insert(QStringLiteral("(parent)"), parent ? parent->recordName().value_or(QString()) : QString());
                    values.insert(QStringLiteral("(entity)"), entity);
                    found.insert(object->recordName().value_or(QString()), values);
                }
        });
        return found;
    }
    // The save metadata (tokens and base tags) and the change log's entries left.
    QHash<QString, QString> metadata() const
    {
        auto read = store::readSaveMetadataWithPrefix(persistence->coordinator(), store(), QString());
        EXPECT_TRUE(read.ok());
        return read.ok() ? read.value() : QHash<QString, QString>{};
    }
    qsizetype changeLogEntries() const
    {
        auto entries = store::ChangeLog(persistence->coordinator(), store()).entriesAfter(0);
        EXPECT_TRUE(entries.ok());
        return entries.ok() ? entries.value().size() : -1;
    }
};

TEST(WriteStepsTest, AWriteDecidedWhileTheOneBeforeIsSavedStoresWhatTheTwoInTurnStore)
{
    const QString top = newName("Folder"), group = newName("FolderGroup"), inner = newName("Folder");
    const QString gone = newName("Folder"), again = newName("Folder"), lone = newName("Folder");
    const QString belowInner = newName("FolderGroup"), belowThat = newName("Folder"), belowAgain = newName("FolderGroup");
    const cloudsync::FetchedChanges first =
        batch({record(top, QStringLiteral("Top")), record(group, QStringLiteral("Group"), top), record(inner, QStringLiteral("Inner"), group),
               record(gone, QStringLiteral("Gone")), record(again, QStringLiteral("Before"))},
              {}, QStringLiteral("token-1"));
    // The second brings children of the first's records (a link to a parent not committed yet when it is
    // decided), a record the first brings too, a deletion of one the first brings, and its own tree.
    const cloudsync::FetchedChanges second =
        batch({record(belowInner, QStringLiteral("BelowInner"), inner), record(belowThat, QStringLiteral("BelowThat"), belowInner),
               record(again, QStringLiteral("After")), record(belowAgain, QStringLiteral("BelowAgain"), again),
               record(lone, QStringLiteral("Lone"))},
              {gone}, QStringLiteral("token-2"));

    Installation inTurn;
    ASSERT_TRUE(inTurn.persistence);
    ASSERT_TRUE(inTurn.writer().write(cloud::DatabaseScope::Private, first).ok());
    ASSERT_TRUE(inTurn.writer().write(cloud::DatabaseScope::Private, second).ok());

    Installation stepped;
    ASSERT_TRUE(stepped.persistence);
    cloudsync::ServerRecordWriter writer = stepped.writer();
    auto before = writer.prepare(cloud::DatabaseScope::Private, first, {});
    writer.apply(*before);
    auto after = writer.prepare(cloud::DatabaseScope::Private, second, cloudsync::ServerRecordWriter::namesOf(*before));
    std::optional<persistence::Result<cloudsync::ServerRecordWriter::Outcome>> savedBefore;
    std::thread saving([&] { savedBefore.emplace(writer.save(before)); });
    writer.apply(*after);
    saving.join();
    ASSERT_TRUE(savedBefore && savedBefore->ok()) << savedBefore->errorMessage().toStdString();
    const auto savedAfter = writer.save(after);
    ASSERT_TRUE(savedAfter.ok()) << savedAfter.errorMessage().toStdString();
    EXPECT_EQ(savedBefore->value().applied + savedAfter.value().applied, 10);

    const QMap<QString, QVariantMap> expected = inTurn.rows();
    const QMap<QString, QVariantMap> got = stepped.rows();
    expectSameRows(got, expected);
    // What the checks above rest on: the links were made, the record both bring has the second's
    // values, the deleted one is gone.
    EXPECT_EQ(got.value(belowInner).value(QStringLiteral("(parent)")).toString(), inner);
    EXPECT_EQ(got.value(belowThat).value(QStringLiteral("(parent)")).toString(), belowInner);
    EXPECT_EQ(got.value(belowAgain).value(QStringLiteral("(parent)")).toString(), again);
    EXPECT_EQ(got.value(again).value(QStringLiteral("name")).toString(), QStringLiteral("After"));
    EXPECT_FALSE(got.contains(gone));
    EXPECT_EQ(stepped.metadata(), inTurn.metadata());
    EXPECT_EQ(stepped.changeLogEntries(), inTurn.changeLogEntries());
}

// A write prepared behind one that then fails is decided again from what is stored when it is saved:
// its records that hang on the failed one's come out as the failed one never happened.
TEST(WriteStepsTest, AWritePreparedBehindOneThatIsNeverSavedLinksOnlyToWhatIsStored)
{
    const QString parent = newName("Folder"), child = newName("FolderGroup"), lone = newName("Folder");
    const cloudsync::FetchedChanges never = batch({record(parent, QStringLiteral("Parent"))}, {}, QStringLiteral("token-1"));
    const cloudsync::FetchedChanges next =
        batch({record(child, QStringLiteral("Child"), parent), record(lone, QStringLiteral("Lone"))}, {}, QStringLiteral("token-2"));

    Installation installation;
    ASSERT_TRUE(installation.persistence);
    cloudsync::ServerRecordWriter writer = installation.writer();
    auto dropped = writer.prepare(cloud::DatabaseScope::Private, never, {});
    writer.apply(*dropped);
    auto after = writer.prepare(cloud::DatabaseScope::Private, next, cloudsync::ServerRecordWriter::namesOf(*dropped));
    writer.apply(*after);
    dropped.reset();
    ASSERT_TRUE(writer.save(after).ok());

    const QMap<QString, QVariantMap> rows = installation.rows();
    EXPECT_FALSE(rows.contains(parent));
    ASSERT_TRUE(rows.contains(child));
    EXPECT_EQ(rows.value(child).value(QStringLiteral("(parent)")).toString(), QString());
    EXPECT_TRUE(rows.contains(lone));
    const QHash<QString, QString> metadata = installation.metadata();
    EXPECT_TRUE(std::any_of(metadata.cbegin(), metadata.cend(), [](const QString &value) { return value == QLatin1String("token-2"); }));
}

}  // namespace writestepstest

namespace writestepstest {

// A write read for in the moment between the save before it committing and that save's end (its
// objects still being brought in line on its thread), as a download reads for the write after next,
// stores what the writes one after the other store: it finds what that save committed (a record
// brought again is updated, not made twice; a child finds its parent), and leaves out what the write
// between them is still to save.
TEST(WriteStepsTest, AWriteReadForOnceTheSaveBeforeCommittedStoresWhatTheWritesInTurnStore)
{
    const QString top = newName("Folder"), group = newName("FolderGroup"), again = newName("Folder");
    const QString middle = newName("Folder"), middleGroup = newName("FolderGroup");
    const QString belowGroup = newName("Folder"), belowMiddle = newName("FolderGroup"), lone = newName("Folder");
    const cloudsync::FetchedChanges first =
        batch({record(top, QStringLiteral("Top")), record(group, QStringLiteral("Group"), top), record(again, QStringLiteral("Before"))}, {},
              QStringLiteral("token-1"));
    const cloudsync::FetchedChanges second =
        batch({record(middle, QStringLiteral("Middle")), record(middleGroup, QStringLiteral("MiddleGroup"), middle)}, {}, QStringLiteral("token-2"));
    // A child of the first's records (committed when it is read for), one of the second's (not yet), the
    // first's record brought again, and one of its own.
    const cloudsync::FetchedChanges third =
        batch({record(belowGroup, QStringLiteral("BelowGroup"), group), record(belowMiddle, QStringLiteral("BelowMiddle"), middle),
               record(again, QStringLiteral("After")), record(lone, QStringLiteral("Lone"))},
              {}, QStringLiteral("token-3"));

    Installation inTurn;
    ASSERT_TRUE(inTurn.persistence);
    for (const cloudsync::FetchedChanges *each : {&first, &second, &third})
        ASSERT_TRUE(inTurn.writer().write(cloud::DatabaseScope::Private, *each).ok());

    Installation stepped;
    ASSERT_TRUE(stepped.persistence);
    cloudsync::ServerRecordWriter writer = stepped.writer();
    auto one = writer.prepare(cloud::DatabaseScope::Private, first, {});
    writer.apply(*one);
    auto two = writer.prepare(cloud::DatabaseScope::Private, second, cloudsync::ServerRecordWriter::namesOf(*one));
    // The first save stays on its thread, committed, until the third write is read for.
    std::mutex mutex;
    std::condition_variable changed;
    bool committed = false, read = false;
    std::optional<persistence::Result<cloudsync::ServerRecordWriter::Outcome>> savedOne;
    std::thread saving([&] {
        savedOne.emplace(writer.save(one, [&] {
            std::unique_lock lock(mutex);
            committed = true;
            changed.notify_all();
            changed.wait(lock, [&] { return read; });
        }));
    });
    writer.apply(*two);
    std::shared_ptr<cloudsync::ServerRecordWriter::Prepared> three;
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return committed; }));
    }
    three = writer.prepare(cloud::DatabaseScope::Private, third, cloudsync::ServerRecordWriter::namesOf(*two));
    {
        std::lock_guard lock(mutex);
        read = true;
        changed.notify_all();
    }
    saving.join();
    ASSERT_TRUE(savedOne && savedOne->ok()) << savedOne->errorMessage().toStdString();
    std::optional<persistence::Result<cloudsync::ServerRecordWriter::Outcome>> savedTwo;
    saving = std::thread([&] { savedTwo.emplace(writer.save(two)); });
    writer.apply(*three);
    saving.join();
    ASSERT_TRUE(savedTwo && savedTwo->ok()) << savedTwo->errorMessage().toStdString();
    const auto savedThree = writer.save(three);
    ASSERT_TRUE(savedThree.ok()) << savedThree.errorMessage().toStdString();

    const QMap<QString, QVariantMap> expected = inTurn.rows();
    const QMap<QString, QVariantMap> got = stepped.rows();
    expectSameRows(got, expected);
    EXPECT_EQ(got.size(), 8) << "the record brought twice is stored once";
    EXPECT_EQ(got.value(belowGroup).value(QStringLiteral("(parent)")).toString(), group);
    EXPECT_EQ(got.value(belowMiddle).value(QStringLiteral("(parent)")).toString(), middle);
    EXPECT_EQ(got.value(again).value(QStringLiteral("name")).toString(), QStringLiteral("After"));
    EXPECT_EQ(stepped.metadata(), inTurn.metadata());
    EXPECT_EQ(stepped.changeLogEntries(), inTurn.changeLogEntries());
}

// What a save tells once its store committed: by then another connection reads its records and the
// token it reached; a save that fails tells nothing; one decided again after a local save came in
// between tells once, when what it decided again is committed.
TEST(WriteStepsTest, ASaveTellsOnceItsRecordsAndTokenAreCommittedAndNeverWhenItFails)
{
    enum class Meets { Nothing, RefusedRow, LocalSaveInBetween };
    struct Case {
        const char *name;
        Meets meets;
        bool saved;
    };
    for (const Case &each : {Case{"a plain save", Meets::Nothing, true}, Case{"a refused row", Meets::RefusedRow, false},
                             Case{"a local save in between", Meets::LocalSaveInBetween, true}}) {
        SCOPED_TRACE(each.name);
        Installation installation;
        ASSERT_TRUE(installation.persistence);
        const QString kept = newName("Folder"), added = newName("Folder");
        ASSERT_TRUE(installation.writer().write(cloud::DatabaseScope::Private, batch({record(kept, QStringLiteral("Kept"))}, {}, QStringLiteral("token-1"))).ok());
        const cloudsync::FetchedChanges changes =
            batch({record(kept, QStringLiteral("Renamed")),
                   record(added, each.meets == Meets::RefusedRow ? QStringLiteral("Refused") : QStringLiteral("Added"))},
                  {}, QStringLiteral("token-2"));

        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(installation.store()->filePath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        auto exec = [&](const char *sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
        if (each.meets == Meets::RefusedRow) {
            ASSERT_EQ(exec("CREATE TRIGGER refuse BEFORE INSERT ON Folder WHEN NEW.name = 'Refused' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                      SQLITE_OK);
        }

        cloudsync::ServerRecordWriter writer = installation.writer();
        auto prepared = writer.prepare(cloud::DatabaseScope::Private, changes, {});
        writer.apply(*prepared);
        if (each.meets == Meets::LocalSaveInBetween) {
            // An edit of another field of the record the write changes, saved after the write read it.
            auto context = installation.persistence->newWritingContext();
            context->performAndWait([&] {
                auto found = persistence::fetchObjects(QStringLiteral("Folder"), persistence::predicateFor(QStringLiteral("recordName = %@"), {kept}),
                                                       *context, installation.store());
                ASSERT_EQ(found.size(), 1);
                ASSERT_TRUE(found.first()->setValue(QStringLiteral("order"), 7.5).ok());
                ASSERT_TRUE(context->save().ok());
            });
        }
        int told = 0;
        int rowsThen = -1;
        QString tokenThen;
        const auto saved = writer.save(prepared, [&] {
            ++told;
            sqlite3_stmt *count = nullptr;
            sqlite3_prepare_v2(other, "SELECT count(*) FROM Folder WHERE name IN ('Renamed', 'Added')", -1, &count, nullptr);
            if (count && sqlite3_step(count) == SQLITE_ROW)
                rowsThen = sqlite3_column_int(count, 0);
            sqlite3_finalize(count);
            sqlite3_stmt *token = nullptr;
            sqlite3_prepare_v2(other, "SELECT value FROM Z_SAVEMETA WHERE value = 'token-2'", -1, &token, nullptr);
            if (token && sqlite3_step(token) == SQLITE_ROW)
                tokenThen = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(token, 0)));
            sqlite3_finalize(token);
        });
        sqlite3_close(other);
        EXPECT_EQ(saved.ok(), each.saved);
        EXPECT_EQ(told, each.saved ? 1 : 0);
        if (each.saved) {
            EXPECT_EQ(rowsThen, 2) << "the records are committed when it tells";
            EXPECT_EQ(tokenThen, QStringLiteral("token-2")) << "and the token with them";
        }
        if (each.meets == Meets::LocalSaveInBetween) {
            // Decided again with the local edit seen: the service's newer version won and the edit
            // was settled, not left to be sent back over it.
            EXPECT_EQ(installation.rows().value(kept).value(QStringLiteral("name")).toString(), QStringLiteral("Renamed"));
            EXPECT_EQ(installation.changeLogEntries(), 0);
        }
    }
}

}  // namespace writestepstest
