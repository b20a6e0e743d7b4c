// The community client against the real service: two accounts publish, find, like, comment, follow
// and download.
#include "CommunitySeeder.h"
#include "LocalRecordService.h"
#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/DownloadNoteOperation.h"
#include "community/PublishNoteOperation.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/OperationQueue.h"
#include "support/InterceptingProxy.h"
#include "support/WaitHelpers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace communitytest {
namespace {

using cloud::Record;
using cloud::RecordID;
using cloud::RecordScalar;

// Each test gets a fixture object of its own from GoogleTest, so the service, seeder, queue and
// page folder are made anew. The tests rely on that: they compare the size of the whole feed with
// exact numbers, 1 in the first test and 6 in the last, and a note left by another test would
// break them.
class CommunityClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service = std::make_unique<cloudtest::LocalRecordService>(cloudtest::LocalRecordService::Options{{}, true});
        // The seeder needs the service's port, so it comes after the start. If the start fails,
        // ASSERT_TRUE leaves SetUp with m_seeder still null and GoogleTest skips the test body.
        // TearDown still runs, and touches only the queue.
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        m_seeder = std::make_unique<CommunitySeeder>(m_service->port());
        m_queue.setMaxConcurrentOperationCount(2);
    }
    void TearDown() override
    {
        // Cancelling does not end an operation that is in the middle of its work, so the wait
        // follows it. Otherwise an operation left over from a test that stopped early could still
        // be running when the fixture's members are destroyed.
        m_queue.cancelAllOperations();
        m_queue.waitUntilAllOperationsAreFinished();
    }

    std::shared_ptr<cloud::ServiceTransport> transportFor(const SeededUser &user)
    {
        return m_service->transport(user.token);
    }

    // Blocks the test's thread until the operation has finished, whether it succeeded or failed,
    // and hands back the same pointer with its concrete type. That lets a caller write
    // run(...)->error() in one expression; the check for an error stays with the caller.
    template <class Op> std::shared_ptr<Op> run(std::shared_ptr<Op> operation)
    {
        m_queue.addOperation(operation);
        operation->waitUntilFinished();
        return operation;
    }

    // Sends one named community operation with a JSON body and returns the answer. An error is
    // recorded with EXPECT, since ASSERT cannot be used in a function that returns a value. The
    // test therefore goes on after a failure, with whatever answer() then holds.
    QJsonObject request(const std::shared_ptr<cloud::ServiceTransport> &transport, const char *operation, const QJsonObject &body)
    {
        auto op = run(std::make_shared<community::CommunityRequestOperation>(transport, QLatin1String(operation), body));
        EXPECT_FALSE(op->error()) << operation << ": " << (op->error() ? op->error()->message.toStdString() : std::string());
        return op->answer();
    }

    QList<Record> query(const std::shared_ptr<cloud::ServiceTransport> &transport, const cloud::Query &query)
    {
        // The list is shared with the operation's block, so it lives as long as the operation may
        // still append to it. It is read only after run() has returned, when the fetching is over.
        auto records = std::make_shared<QList<Record>>();
        auto op = std::make_shared<cloud::QueryOperation>(transport, cloud::DatabaseScope::Public, query);
        op->recordFetchedBlock = [records](const Record &record) { records->append(record); };
        run(op);
        EXPECT_FALSE(op->error()) << (op->error() ? op->error()->message.toStdString() : std::string());
        return *records;
    }

    // A note as the record mapping writes it for the public database: "parent" fields, no record
    // parents, page bytes as assets.
    QList<Record> noteRecords(const SeededUser &owner, const QString &note, int slices, int annotations)
    {
        // The list has slices + annotations + 3 records: the note, the two groups and their
        // children. With 3 slices and 250 annotations that makes 256. Parents are appended before
        // the records that name them, and the note is first.
        const cloud::RecordZoneID zone = cloud::RecordZoneID::defaultZone();
        auto parentField = [&](Record &record, const QString &parent) {
            record.setValue(QStringLiteral("parent"), RecordScalar{cloud::Reference{RecordID{parent, zone}, cloud::Reference::Action::DeleteSelf}});
        };
        QList<Record> records;
        Record root(QStringLiteral("Note"), RecordID{note, zone});
        root.setValue(QStringLiteral("snnotename"), RecordScalar{QStringLiteral("Notebook on rings")});
        root.setValue(QStringLiteral("snpagescount"), RecordScalar{cloud::RecordNumber{qint64(slices)}});
        // The note's own parent is its owner's user record, which ties the note to the account.
        // The groups point to the note, and slices and annotations to their group.
        parentField(root, owner.userRecordName);
        records.append(root);
        Record group(QStringLiteral("PDFSliceGroup"), RecordID{note + QStringLiteral(".g"), zone});
        parentField(group, note);
        records.append(group);
        for (int i = 0; i < slices; ++i) {
            // The file name depends only on the page index, so a second note built in the same
            // test writes the same files again. That does no harm to the first note's records, as
            // the bytes depend only on the index too.
            const QString path = m_data.filePath(QStringLiteral("page%1.pdf").arg(i));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // Pages differ in their number and their filler: page 0 is filled with 'a', page 1
            // with 'b', page 26 with 'a' again. Two assets mixed up on the way would thus show in
            // a comparison of bytes. A page below 10 is 2015 bytes long: 14 of header text, one
            // digit and 2000 of filler.
            file.write("%PDF-1.4 page " + QByteArray::number(i) + QByteArray(2000, char('a' + i % 26)));
            file.close();
            // Names are built from the note's name and the index, such as note + ".g.0" for the
            // first page. The tests can so match a downloaded record to the one that was sent.
            Record slice(QStringLiteral("PDFSlice"), RecordID{note + QStringLiteral(".g.") + QString::number(i), zone});
            slice.setValue(QStringLiteral("pageindex"), RecordScalar{cloud::RecordNumber{qint64(i)}});
            slice.setValue(QStringLiteral("pdfdata"), RecordScalar{cloud::Asset{path}});
            parentField(slice, group.recordID().recordName);
            records.append(slice);
        }
        Record annotationGroup(QStringLiteral("AnnotationGroup"), RecordID{note + QStringLiteral(".a"), zone});
        parentField(annotationGroup, note);
        records.append(annotationGroup);
        for (int i = 0; i < annotations; ++i) {
            Record annotation(QStringLiteral("Annotation"), RecordID{note + QStringLiteral(".a.") + QString::number(i), zone});
            annotation.setValue(QStringLiteral("type"), RecordScalar{QStringLiteral("/BeautyInk")});
            // Binary data, not text: 32 copies of the last digit of the index, so annotation 13
            // holds 32 times '3'.
            annotation.setValue(QStringLiteral("drawpoints"), RecordScalar{QByteArray(32, char('0' + i % 10))});
            parentField(annotation, annotationGroup.recordID().recordName);
            records.append(annotation);
        }
        return records;
    }

    // Members are destroyed in reverse order, so this folder goes last, after the queue and the
    // service. The page files must outlast the publish, because the first test reads them again to
    // compare them with the download.
    QTemporaryDir m_data;
    std::unique_ptr<cloudtest::LocalRecordService> m_service;
    std::unique_ptr<CommunitySeeder> m_seeder;
    foundation::OperationQueue m_queue;
};

QString nameOf(const Record &record) { return record.recordID().recordName; }

// Reads a counter from a record. A field that is absent or holds something other than a number
// gives 0, so a note that has never been counted reads the same as one whose counter is 0.
qint64 intOf(const Record &record, const char *key)
{
    const auto value = record.value(QLatin1String(key));
    const auto *number = value ? cloud::scalarAs<cloud::RecordNumber>(*value) : nullptr;
    return number ? qint64(cloud::numberAsDouble(*number)) : 0;
}

TEST_F(CommunityClientTest, TwoAccountsPublishFindLikeCommentFollowAndDownload)
{
    auto alice = m_seeder->makeUser(QStringLiteral("alice"));
    auto bob = m_seeder->makeUser(QStringLiteral("bob"));
    ASSERT_TRUE(alice && bob);
    const auto aliceClient = transportFor(*alice);
    const auto bobClient = transportFor(*bob);

    // Alice publishes; the staging zone is gone afterwards.
    const QString note = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // 256 records in total: 3 pages, 250 annotations, the note and two groups. The number is well
    // above the page size of 50 set for the download below, which then needs at least six pages.
    const QList<Record> original = noteRecords(*alice, note, 3, 250);
    auto publish = std::make_shared<community::PublishNoteOperation>(aliceClient, original, QStringLiteral("Intro to #Rings and #rings"));
    std::atomic<qsizetype> progress{0};
    // Keeps only the latest value, which must end at the full number of records, groups included.
    // It is atomic because the operation may report from a thread other than the test's.
    publish->progressBlock = [&](qsizetype saved, qsizetype) { progress = saved; };
    run(publish);
    ASSERT_FALSE(publish->error()) << publish->error()->message.toStdString();
    EXPECT_EQ(progress.load(), original.size());
    // Asks the service directly with Alice's token rather than through the client under test, so
    // the answer does not depend on what the publish operation believes it has cleaned up.
    const auto zones = m_seeder->http().post(QStringLiteral("/v1/private/zones/list"), {}, alice->token);
    EXPECT_TRUE(zones.json().value(QLatin1String("zones")).toArray().isEmpty()) << zones.body.toStdString();

    // Bob finds it in the feed, by its title, by its owner's name and by its tag.
    const QList<Record> feed = query(bobClient, community::queries::feed());
    ASSERT_EQ(feed.size(), 1);
    EXPECT_EQ(nameOf(feed[0]), note);
    EXPECT_EQ(query(bobClient, community::queries::notesNamed(QStringLiteral("Notebook o"))).size(), 1);
    // In an SQL LIKE pattern "%" matches any text. If the typed prefix went into such a pattern as
    // it stands, this search would return Alice's note.
    EXPECT_TRUE(query(bobClient, community::queries::notesNamed(QStringLiteral("%"))).isEmpty()) << "a prefix is compared, not a pattern";
    const QList<Record> users = query(bobClient, community::queries::usersNamed(QStringLiteral("ali")));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(nameOf(users[0]), alice->userRecordName);
    // The search text is in capitals while the description has "#Rings" and "#rings". One tag must
    // come back, with a count of 1: the two spellings are one tag, and a note that uses it twice
    // counts once.
    const QList<Record> tags = query(bobClient, community::queries::tagsNamed(QStringLiteral("RI")));
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(intOf(tags[0], "snnotescount"), 1);
    EXPECT_EQ(query(bobClient, community::queries::feed({alice->userRecordName})).size(), 1);
    // The same feed once more, this time as the community operation with its JSON answer instead
    // of a record query. Both ways must show the one note.
    const QJsonObject page = request(bobClient, community::operations::kFeed, {{QStringLiteral("resultsLimit"), 5}});
    ASSERT_EQ(page.value(QLatin1String("records")).toArray().size(), 1);
    // Bob has published nothing, so a feed limited to his notes is empty. Together with the feed
    // limited to Alice this shows that the owner filter is applied.
    EXPECT_TRUE(query(bobClient, community::queries::feed({bob->userRecordName})).isEmpty());

    // Bob likes, comments and follows; Alice sees all three.
    EXPECT_EQ(request(bobClient, community::operations::kLike, {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}})
                  .value(QLatin1String("likesCount")).toInt(), 1);
    EXPECT_EQ(request(bobClient, community::operations::kComment, {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), QStringLiteral("Lovely proofs")}})
                  .value(QLatin1String("commentsCount")).toInt(), 1);
    EXPECT_EQ(request(bobClient, community::operations::kFollow, {{QStringLiteral("userRecordName"), alice->userRecordName}})
                  .value(QLatin1String("status")).toInt(), 0);
    // Alice asks for likes by the owner of the notes, not by a single note. The record must name
    // Bob, who gave the like, in its user field.
    const QList<Record> likes = query(aliceClient, community::queries::likesOnNotesOf(alice->userRecordName));
    ASSERT_EQ(likes.size(), 1);
    EXPECT_EQ(likes[0].value(QStringLiteral("snuserid")).value(), cloud::RecordValue{RecordScalar{bob->userRecordName}});
    const QList<Record> comments = query(aliceClient, community::queries::commentsOn(note));
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments[0].value(QStringLiteral("sncomment")).value(), cloud::RecordValue{RecordScalar{QStringLiteral("Lovely proofs")}});
    EXPECT_EQ(query(aliceClient, community::queries::followingsOf(bob->userRecordName)).size(), 1);
    EXPECT_EQ(query(bobClient, community::queries::likeOf(bob->userRecordName, note)).size(), 1);

    // Bob downloads the whole note, page by page; completion comes after the save, which reads the
    // assets' files, and none of them stays behind.
    QTemporaryDir assets;
    // Set as the last step of the save callback, and read by the completion block to prove the
    // order of the two. The records and asset bytes gathered beside it are looked at only after
    // the download has finished.
    std::atomic<bool> saved{false};
    QList<Record> savedRecords;
    std::map<QString, QByteArray> savedAssets;
    auto download = std::make_shared<community::DownloadNoteOperation>(bobClient, note, assets.path(), [&](const QList<Record> &records) {
        savedRecords = records;
        for (const Record &record : records) {
            if (const auto value = record.value(QStringLiteral("pdfdata")); value && cloud::scalarAs<cloud::Asset>(*value)) {
                // The bytes have to be read here, inside the save: the operation removes the files
                // afterwards, and the paths in the records then lead nowhere. A file that cannot
                // be opened is stored as "(unreadable)", so that the comparison below fails with a
                // telling value.
                QFile file(cloud::scalarAs<cloud::Asset>(*value)->filePath);
                savedAssets[nameOf(record)] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
            }
        }
        saved = true;
        // An empty optional tells the operation that the save succeeded. A text in it would be
        // taken as the reason for a failure, as the "disk full" test shows.
        return std::optional<QString>{};
    });
    download->pageSize = 50;
    std::atomic<bool> savedBeforeCompletion{false};
    // Copies the state of the save at the moment of completion. The flag stays false both when
    // completion comes too early and when it does not come at all, so one check covers the two
    // cases.
    download->downloadCompletionBlock = [&](const QList<Record> &, const std::optional<cloud::CloudError> &) { savedBeforeCompletion = saved.load(); };
    run(download);
    ASSERT_FALSE(download->error()) << download->error()->message.toStdString();
    EXPECT_TRUE(savedBeforeCompletion.load());
    // The equal count matters together with the lookup by name below: if 256 records arrive and
    // each of the 256 sent names is among them, there are no extras and no duplicates.
    ASSERT_EQ(savedRecords.size(), original.size());
    EXPECT_EQ(nameOf(savedRecords.first()), note) << "the note comes first";
    // Only the note has a fixed place, the first. The other records are matched by name, so their
    // order in the download is left open.
    std::map<QString, Record> byName;
    for (const Record &record : savedRecords)
        byName.emplace(nameOf(record), record);
    for (const Record &want : original) {
        ASSERT_TRUE(byName.count(nameOf(want))) << nameOf(want).toStdString();
        const Record &have = byName.at(nameOf(want));
        for (const QString &key : want.allKeys()) {
            // The asset's path differs between the sender's folder and the downloader's, so the
            // contents are compared instead. Fields starting with "sn", here the note's title and
            // page count, are left out; "parent", "pageindex", "type" and "drawpoints" must come
            // back unchanged.
            if (key == QLatin1String("pdfdata")) {
                QFile sent(cloud::scalarAs<cloud::Asset>(*want.value(key))->filePath);
                ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
                EXPECT_EQ(savedAssets[nameOf(want)], sent.readAll());
            } else if (!key.startsWith(QLatin1String("sn"))) {
                EXPECT_EQ(have.value(key), want.value(key)) << nameOf(want).toStdString() << " " << key.toStdString();
            }
        }
    }
    // Hidden files are listed too, so a leftover whose name begins with a dot would also be found.
    EXPECT_TRUE(QDir(assets.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "a downloaded asset's file stays behind";
    const QList<Record> counted = query(bobClient, community::queries::feed());
    ASSERT_EQ(counted.size(), 1);
    // The finished download has been counted exactly once, and the earlier like is still there.
    EXPECT_EQ(intOf(counted[0], "sndownloadcount"), 1);
    EXPECT_EQ(intOf(counted[0], "snlikescount"), 1);
}

// What a publish sends after its assets: the note with its records in one request, or, for a note
// over the request's size, a zone of its own filled batch by batch, the publish, and the zone removed.
TEST_F(CommunityClientTest, ANoteGoesUpInOneRequestUnlessItIsTooLargeForOne)
{
    auto alice = m_seeder->makeUser(QStringLiteral("alice"));
    auto bob = m_seeder->makeUser(QStringLiteral("bob"));
    ASSERT_TRUE(alice && bob);
    const QString zones = QStringLiteral("POST /v1/private/zones/modify");
    const QString modify = QStringLiteral("POST /v1/private/records/modify");
    const QString publish = QStringLiteral("POST /v1/community/note/publish");
    // Each case gives a size limit, the requests expected in their exact order, and how often
    // progress is reported. At 20,000 bytes the note cannot go in one request: the names of the
    // 250 annotations and of their parent alone come to about 22,000 characters, at 45 or more
    // plus 43 each. It takes two batches, and progress is reported once for each.
    const struct {
        const char *name;
        qsizetype limit;
        QStringList requests;
        qsizetype progressReports;
    } cases[] = {
        {"in one request", community::PublishNoteOperation::kDefaultRecordsInRequestBytes, {publish}, 1},
        {"staged", 20'000, {zones, modify, modify, publish, zones}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases publish from the same account to the same service, so each needs a note name
        // of its own.
        const QString note = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QList<Record> original = noteRecords(*alice, note, 3, 250);
        auto operation = std::make_shared<community::PublishNoteOperation>(transportFor(*alice), original, QString());
        operation->setRecordsInRequestBytes(c.limit);
        std::atomic<qsizetype> progress{0};
        std::atomic<int> reports{0};
        operation->progressBlock = [&](qsizetype saved, qsizetype) {
            progress = saved;
            ++reports;
        };
        // Marks the end of the log before the publish. Only lines after it are examined, which
        // keeps the previous case's zone listing and download out of the comparison.
        const qsizetype logged = m_service->requestLog().size();
        run(operation);
        ASSERT_FALSE(operation->error()) << operation->error()->message.toStdString();
        EXPECT_EQ(progress.load(), original.size());
        EXPECT_EQ(reports.load(), c.progressReports);
        QStringList sent;
        for (const QString &line : m_service->requestLog().mid(logged)) {
            const QStringList parts = line.split(u' ');
            // Keeps the second and third words of a four-word log line, the method and the path,
            // to give entries like "POST /v1/community/note/publish". PUT requests, which carry
            // the assets, are dropped, because the table describes only what follows them.
            if (parts.size() == 4 && parts[1] != QLatin1String("PUT"))
                sent.append(parts[1] + u' ' + parts[2]);
        }
        EXPECT_EQ(sent, c.requests);
        // Holds for both cases: the single request needs no zone, and the staged one must have
        // removed its own. This request comes after the log was read, so it does not appear among
        // those compared.
        const auto left = m_seeder->http().post(QStringLiteral("/v1/private/zones/list"), {}, alice->token);
        EXPECT_TRUE(left.json().value(QLatin1String("zones")).toArray().isEmpty()) << left.body.toStdString();
        QTemporaryDir assets;
        QList<Record> saved;
        // A second account downloads the note, which shows that both ways of sending it end in a
        // complete public note.
        auto download = std::make_shared<community::DownloadNoteOperation>(transportFor(*bob), note, assets.path(), [&](const QList<Record> &records) {
            saved = records;
            return std::optional<QString>{};
        });
        run(download);
        ASSERT_FALSE(download->error()) << download->error()->message.toStdString();
        EXPECT_EQ(saved.size(), original.size());
    }
}

// The save callback returns an error text. The operation must fail with that very text, and the
// note's download counter must stay at 0, so counting may happen only after a save that succeeded.
TEST_F(CommunityClientTest, ADownloadWhoseSaveFailsIsNotReportedOrCounted)
{
    auto alice = m_seeder->makeUser(QStringLiteral("alice"));
    ASSERT_TRUE(alice);
    ASSERT_TRUE(m_seeder->publishNote(*alice, QStringLiteral("Note.Small"), 2, 2));
    QTemporaryDir assets;
    auto download = std::make_shared<community::DownloadNoteOperation>(transportFor(*alice), QStringLiteral("Note.Small"), assets.path(),
                                                                       [](const QList<Record> &) { return std::optional<QString>{QStringLiteral("disk full")}; });
    run(download);
    ASSERT_TRUE(download->error());
    EXPECT_EQ(download->error()->message, QStringLiteral("disk full"));
    const QList<Record> notes = query(transportFor(*alice), community::queries::feed());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(intOf(notes[0], "sndownloadcount"), 0);
    // A note that is not published is an error, not an empty download.
    auto missing = std::make_shared<community::DownloadNoteOperation>(transportFor(*alice), QStringLiteral("Note.Nothing"), assets.path(), nullptr);
    // No save callback is given here. The operation has to end with UnknownItem before it has
    // anything to save.
    run(missing);
    ASSERT_TRUE(missing->error());
    EXPECT_EQ(missing->error()->code, cloud::ErrorCode::UnknownItem);
}

// Cancelled while the library's save reads the downloaded files: they stay until that save returns,
// and then none is left in the asset folder.
TEST_F(CommunityClientTest, ACancelledDownloadRemovesItsFilesOnceTheSaveReadingThemReturns)
{
    auto alice = m_seeder->makeUser(QStringLiteral("alice"));
    ASSERT_TRUE(alice);
    const QString note = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ASSERT_FALSE(run(std::make_shared<community::PublishNoteOperation>(transportFor(*alice), noteRecords(*alice, note, 2, 3), QString()))->error());

    QTemporaryDir assets;
    // The two flags fix the order of events. The callback sets "saving" once it holds the paths;
    // the test waits for that, cancels, and then sets "cancelled", for which the callback waits.
    // Without them the cancel could fall before or after the save instead of during it.
    std::atomic<bool> saving{false};
    std::atomic<bool> cancelled{false};
    std::atomic<int> filesSeen{0};
    std::atomic<int> filesGoneWhileSaving{0};
    std::atomic<int> completions{0};
    // Starts at -1 so that a completion block that was not called cannot be mistaken for one that
    // found 0 files.
    std::atomic<int> filesWhenTold{-1};
    auto download = std::make_shared<community::DownloadNoteOperation>(transportFor(*alice), note, assets.path(), [&](const QList<Record> &records) {
        QStringList files;
        for (const Record &record : records)
            if (const auto value = record.value(QStringLiteral("pdfdata")); value && cloud::scalarAs<cloud::Asset>(*value))
                files.append(cloud::scalarAs<cloud::Asset>(*value)->filePath);
        filesSeen = int(files.size());
        saving = true;
        // The wait is bounded, so a test that stops before it sets the flag does not hold the
        // operation for ever.
        test::waitUntil([&] { return cancelled.load(); }, std::chrono::seconds(30));
        QThread::msleep(50);  // gives a faulty operation the time to take the files away mid-save
        // Checked while the save is still running, since the files may disappear as soon as it
        // returns. Each missing file adds one, and the test expects 0.
        for (const QString &file : files)
            filesGoneWhileSaving += QFile::exists(file) ? 0 : 1;
        return std::optional<QString>{};
    });
    const auto left = [&] { return QDir(assets.path()).entryList(QDir::Files | QDir::Hidden); };
    download->downloadCompletionBlock = [&](const QList<Record> &, const std::optional<cloud::CloudError> &error) {
        EXPECT_TRUE(error && error->code == cloud::ErrorCode::OperationCancelled);
        // Counted inside the block, at the moment the caller is told. A count taken later could
        // not show that the files were gone before the call.
        filesWhenTold = int(left().size());
        ++completions;
    };
    m_queue.addOperation(download);
    ASSERT_TRUE(test::waitUntil([&] { return saving.load(); }, std::chrono::seconds(30)));
    download->cancel();
    // Set only after cancel() has returned, so the callback looks at its files when the
    // cancellation is already in force.
    cancelled = true;
    download->waitUntilFinished();
    ASSERT_TRUE(download->error());
    EXPECT_EQ(download->error()->code, cloud::ErrorCode::OperationCancelled);
    // The callback stores this before it sets "saving", and the test has already waited for that
    // flag, so the value is final here.
    EXPECT_EQ(filesSeen.load(), 2);
    // The operation may count as finished before its files are removed and its completion block
    // has run. Both are therefore awaited for up to 10 seconds instead of being checked at once.
    EXPECT_TRUE(test::waitUntil([&] { return left().isEmpty(); }, std::chrono::seconds(10))) << left().join(u' ').toStdString();
    EXPECT_EQ(filesGoneWhileSaving.load(), 0) << "a file the save still read was removed";
    // Its caller is told, once the files are gone, even though the save had succeeded: the count never went out.
    EXPECT_TRUE(test::waitUntil([&] { return completions.load() > 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(filesWhenTold.load(), 0);
}

// However a download is cancelled, its caller (a feed row showing "downloading") is told: once, with
// OperationCancelled and no records, after its files are gone.
TEST_F(CommunityClientTest, ACancelledDownloadTellsItsCallerOnceAfterItsFilesAreGone)
{
    auto alice = m_seeder->makeUser(QStringLiteral("alice"));
    ASSERT_TRUE(alice);
    const QString note = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ASSERT_FALSE(run(std::make_shared<community::PublishNoteOperation>(transportFor(*alice), noteRecords(*alice, note, 2, 1), QString()))->error());

    // Two moments with different work to undo: before the start there are no files and no
    // requests, while in the second case one asset is on disk and the other is still awaited.
    enum class When { BeforeItStarts, WaitingForThePagesSecondAsset };
    for (const When when : {When::BeforeItStarts, When::WaitingForThePagesSecondAsset}) {
        SCOPED_TRACE(when == When::BeforeItStarts ? "before it starts" : "waiting for an asset");
        // The second asset's bytes never come through this relay.
        testsupport::InterceptingProxy relay(m_service->port());
        ASSERT_TRUE(relay.isListening());
        relay.swallowFirst("GET /v1/assets/", 1);
        auto endpoint = m_service->endpoint(alice->token);
        // Only the download goes through the relay. The publish above used the service's own
        // address, so its requests are not affected.
        endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(relay.port())));
        auto transport = std::make_shared<cloud::ServiceTransport>(endpoint);
        QTemporaryDir assets;
        const auto files = [&] { return QDir(assets.path()).entryList(QDir::Files | QDir::Hidden); };

        // What the completion block was given. The counts begin at -1, since 0 is the expected
        // result and must not be there already when the block has not run.
        struct Told {
            int count = 0;
            int code = 0;
            qsizetype records = -1;
            qsizetype filesLeft = -1;
        };
        std::mutex mutex;
        Told told;
        auto download = std::make_shared<community::DownloadNoteOperation>(transport, note, assets.path(), [](const QList<Record> &) {
            return std::optional<QString>{};
        });
        download->downloadCompletionBlock = [&](const QList<Record> &records, const std::optional<cloud::CloudError> &error) {
            std::lock_guard lock(mutex);
            ++told.count;
            told.code = error ? error->code : 0;
            told.records = records.size();
            told.filesLeft = files().size();
        };
        if (when == When::BeforeItStarts) {
            // The cancelled operation is still added to the queue. It must finish and tell its
            // caller even though it never gets to do its work.
            download->cancel();
            m_queue.addOperation(download);
        } else {
            m_queue.addOperation(download);
            // Waits until one asset has been written and the answer for the other has been held
            // back. The cancel then has a file to remove and a request to give up.
            ASSERT_TRUE(test::spinUntil([&] { return relay.swallowed() && files().size() == 1; }, std::chrono::seconds(30)))
                << files().join(u' ').toStdString();
            download->cancel();
        }
        download->waitUntilFinished();
        ASSERT_TRUE(download->error());
        EXPECT_EQ(download->error()->code, cloud::ErrorCode::OperationCancelled);
        // The lock is taken anew for each look and released in between, so the completion block
        // can get in to write its result.
        ASSERT_TRUE(test::spinUntil([&] {
            std::lock_guard lock(mutex);
            return told.count > 0;
        }, std::chrono::seconds(10))) << "the caller would wait for ever";
        test::spinFor(std::chrono::milliseconds(200));  // time for a second call, were there one
        // Taken only after the pause. Held during it, the lock would keep a second call from being
        // counted.
        std::lock_guard lock(mutex);
        EXPECT_EQ(told.count, 1);
        EXPECT_EQ(told.code, cloud::ErrorCode::OperationCancelled);
        EXPECT_EQ(told.records, 0);
        EXPECT_EQ(told.filesLeft, 0);
    }
}

// The seeder makes exactly what is asked for: 3 accounts with 2 notes each. The first account's
// feed then holds 3 × 2 = 6 notes, those of the other accounts included.
TEST_F(CommunityClientTest, TheSeederIsBounded)
{
    const QList<SeededUser> seeded = m_seeder->seed(QStringLiteral("seed"), 3, 2);
    ASSERT_EQ(seeded.size(), 3);
    for (const SeededUser &user : seeded)
        EXPECT_EQ(user.notes.size(), 2);
    EXPECT_EQ(query(transportFor(seeded[0]), community::queries::feed()).size(), 6);
}

}  // namespace
}  // namespace communitytest
