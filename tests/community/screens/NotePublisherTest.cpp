/*
 * Publishes library notes through NotePublisher against the service and checks both the stage it
 * reports and what the public database then holds. publishCopy() starts an upload and returns once
 * the publisher is no longer busy, which includes the stage where it waits for the user's choice.
 * The results are read back with separate queries through queryAll(), so they do not depend on
 * what the publisher says of itself. The upload names and the viewer's note count both come from
 * there.
 */
#include "CommunityScreensFixture.h"

#include "community/CommunityQueries.h"
#include "community/screens/NotePublisher.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"

#include <mutex>

namespace communitytest {
namespace {

using community::screens::NotePublisher;
using Stage = NotePublisher::Stage;

class NotePublisherTest : public CommunityScreensFixture {
protected:
    void SetUp() override
    {
        CommunityScreensFixture::SetUp();
        seed(1, 0);
    }

    QList<cloud::Record> queryAll(const cloud::Query &query)
    {
        // The list and its mutex are shared with the block, so they live as long as the operation
        // may call it, and appends from another thread are guarded.
        auto records = std::make_shared<QList<cloud::Record>>();
        auto mutex = std::make_shared<std::mutex>();
        auto operation = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, query);
        operation->recordFetchedBlock = [records, mutex](const cloud::Record &record) {
            std::lock_guard lock(*mutex);
            records->append(record);
        };
        m_queue.addOperation(operation);
        // Blocks the test's thread until the query ends; the list is read only after that.
        operation->waitUntilFinished();
        EXPECT_FALSE(operation->error());
        return *records;
    }

    QStringList viewerUploadsOf(const QString &original)
    {
        QStringList names;
        for (const cloud::Record &record : queryAll(community::queries::uploadsOf(m_viewer->userRecordName, original)))
            names << record.recordID().recordName;
        return names;
    }

    qint64 viewerNotesCount()
    {
        for (const cloud::Record &record : queryAll(community::queries::usersNamed(m_viewer->userName)))
            if (record.recordID().recordName == m_viewer->userRecordName) {
                const auto value = record.value(QStringLiteral("snnotescount"));
                const auto *number = value ? cloud::scalarAs<cloud::RecordNumber>(*value) : nullptr;
                return number ? qint64(cloud::numberAsDouble(*number)) : 0;
            }
        // -1 tells a viewer who was not found from one whose count is absent or not a number,
        // which gives 0.
        return -1;
    }

    // Publishes a fresh copy of the library note `original` and waits until it is published or the
    // earlier upload's question is asked.
    void publishCopy(NotePublisher &publisher, const QString &original, const QString &title = QStringLiteral("Rings"))
    {
        publisher.publish(noteRecordsWithPage(m_viewer->userRecordName, title), original, QStringLiteral("About #rings"));
        // A failed ASSERT leaves only this helper, so the tests check the stage themselves after
        // each call.
        ASSERT_TRUE(waitFor([&] { return !publisher.isBusy(); })) << "still busy";
    }
};

TEST_F(NotePublisherTest, FirstUploadPublishesAtOnceWithProgress)
{
    NotePublisher publisher(m_transport, m_queue, m_viewer->userRecordName);
    publishCopy(publisher, QStringLiteral("Note.LIB-1"));
    ASSERT_EQ(publisher.stage(), Stage::Published) << publisher.problem().toStdString();
    EXPECT_EQ(publisher.recordsSaved(), publisher.recordsTotal());
    // Comparing whole lists also proves that there is exactly one upload.
    EXPECT_EQ(viewerUploadsOf(QStringLiteral("Note.LIB-1")), QStringList{publisher.publishedRecordName()});
    EXPECT_EQ(viewerNotesCount(), 1);
}

// Publishing the same library note again asks; each answer leaves the public notes as it promises.
TEST_F(NotePublisherTest, SecondUploadOffersReplaceAddAndCancel)
{
    struct Case {
        const char *answer;
        qsizetype uploadsAfter;
        bool earlierKept;
    };
    const Case cases[] = {{"replace", 1, false}, {"add", 2, true}, {"cancel", 1, true}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case has a library note of its own, Note.LIB-1 to Note.LIB-3, so an upload from one
        // case raises no question in the next.
        const QString original = QStringLiteral("Note.LIB-%1").arg(++n);
        NotePublisher publisher(m_transport, m_queue, m_viewer->userRecordName);
        publishCopy(publisher, original);
        ASSERT_EQ(publisher.stage(), Stage::Published);
        const QString first = publisher.publishedRecordName();
        // Read anew in each case, because the viewer's count carries over from the cases before.
        const qint64 countBefore = viewerNotesCount();

        publishCopy(publisher, original, QStringLiteral("Rings, second edition"));
        ASSERT_EQ(publisher.stage(), Stage::AwaitingChoice);
        // The question must be about the upload just made, since that is the one a replacement
        // removes.
        EXPECT_EQ(publisher.earlierRecordName(), first);
        const QString answer = QLatin1String(c.answer);
        if (answer == QLatin1String("replace"))
            publisher.replaceEarlier();
        else if (answer == QLatin1String("add"))
            publisher.addAnother();
        else
            publisher.cancel();
        ASSERT_TRUE(waitFor([&] { return !publisher.isBusy(); }));
        EXPECT_EQ(publisher.stage(), answer == QLatin1String("cancel") ? Stage::Idle : Stage::Published) << publisher.problem().toStdString();

        const QStringList uploads = viewerUploadsOf(original);
        EXPECT_EQ(uploads.size(), c.uploadsAfter) << uploads.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(uploads.contains(first), c.earlierKept);
        // countBefore already includes the first upload, hence the - 1. The count goes from 1 to 1
        // for replace, from 2 to 3 for add, and from 4 to 4 for cancel.
        EXPECT_EQ(viewerNotesCount(), countBefore + c.uploadsAfter - 1);
    }
}

TEST_F(NotePublisherTest, ServiceAwayAndSignedOutAreToldAndPublishingMayStartAgain)
{
    // One publisher serves all three attempts, which shows that a failure does not keep it from
    // publishing again.
    NotePublisher publisher(m_transport, m_queue, m_viewer->userRecordName);
    stopService();
    publishCopy(publisher, QStringLiteral("Note.LIB-away"));
    ASSERT_EQ(publisher.stage(), Stage::Failed);
    EXPECT_TRUE(publisher.problem().contains(QLatin1String("cannot be reached"))) << publisher.problem().toStdString();

    restartService();
    publishCopy(publisher, QStringLiteral("Note.LIB-away"));
    // The same library note is published at once, without the question, so the failed attempt left
    // no earlier upload to be found.
    EXPECT_EQ(publisher.stage(), Stage::Published) << publisher.problem().toStdString();

    m_endpoint->setSessionToken(QString());
    publishCopy(publisher, QStringLiteral("Note.LIB-signed-out"));
    ASSERT_EQ(publisher.stage(), Stage::Failed);
    EXPECT_TRUE(publisher.problem().contains(QLatin1String("sign"), Qt::CaseInsensitive)) << publisher.problem().toStdString();
}

}  // namespace
}  // namespace communitytest
