// Counted actions queued while the service cannot be reached count once when they are replayed.
#include "CommunitySeeder.h"
#include "LocalRecordService.h"
#include "community/CommunityNames.h"
#include "community/CounterQueue.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace communitytest {
namespace {

// Reads one counter of a note from the public database's default zone. A field the record does not
// have reads as 0, so expecting 1 also shows that the counter was written.
qint64 noteCounter(rsharness::HttpClient &http, const QString &token, const QString &note, const char *key)
{
    const auto answer = http.post(QStringLiteral("/v1/public/records/lookup"),
                                  {{QStringLiteral("recordIDs"), QJsonArray{QJsonObject{{QStringLiteral("recordName"), note},
                                                                                        {QStringLiteral("zoneID"), QJsonObject{{QStringLiteral("zoneName"), QStringLiteral("_defaultZone")},
                                                                                                                               {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}}}}}}},
                                  token);
    // The number is read as decimal text: toString() gives an empty string for a JSON number,
    // which would turn into 0 here.
    return answer.json().value(QLatin1String("results")).toArray().first().toObject().value(QLatin1String("record")).toObject()
        .value(QLatin1String("fields")).toObject().value(QLatin1String(key)).toObject().value(QLatin1String("value")).toString().toLongLong();
}

TEST(CounterQueueTest, ActionsQueuedOfflineCountOnceWhenReplayed)
{
    // Declared first and so destroyed last, after the defaults that are given its path.
    QTemporaryDir data;
    auto service = std::make_unique<cloudtest::LocalRecordService>();
    ASSERT_TRUE(service->start()) << service->output().toStdString();
    // Held by pointer so that it can be dropped, with its HTTP client, before the service is
    // stopped.
    auto seeder = std::make_unique<CommunitySeeder>(service->port());
    auto owner = seeder->makeUser(QStringLiteral("owner"));
    auto fan = seeder->makeUser(QStringLiteral("fan"));
    ASSERT_TRUE(owner && fan);
    ASSERT_TRUE(seeder->publishNote(*owner, QStringLiteral("Note.Queued"), 1, 1));

    // The endpoint is kept at hand because the transport shares it: changing its address later
    // redirects the transport without building a new one.
    auto endpoint = service->endpoint(fan->token);
    auto transport = std::make_shared<cloud::ServiceTransport>(endpoint);
    foundation::UserDefaults defaults(QStringLiteral("counter-queue-test"), data.path());
    community::CounterQueue queue(defaults);
    // The identifier returned for the comment is kept, to send the same action once more at the
    // end of the test.
    const QString comment = queue.enqueue(QLatin1String(community::operations::kComment),
                                          {{QStringLiteral("noteRecordName"), QStringLiteral("Note.Queued")}, {QStringLiteral("text"), QStringLiteral("offline")}});
    queue.enqueue(QLatin1String(community::operations::kLike), {{QStringLiteral("noteRecordName"), QStringLiteral("Note.Queued")}, {QStringLiteral("liked"), true}});
    // No note of this name is published, so this like can never be applied. It checks that a
    // lasting refusal leaves the queue as well, instead of being tried for ever.
    queue.enqueue(QLatin1String(community::operations::kLike), {{QStringLiteral("noteRecordName"), QStringLiteral("Note.Gone")}, {QStringLiteral("liked"), true}});
    foundation::OperationQueue operations;
    // Starts whatever the queue hands out, waits for all of it to end, and returns how many
    // operations there were, not how many succeeded.
    auto replay = [&] {
        const auto started = queue.replayOperations(transport);
        for (const auto &operation : started)
            operations.addOperation(operation);
        operations.waitUntilAllOperationsAreFinished();
        return started.size();
    };

    // The service is away: nothing is lost.
    seeder.reset();
    service->stop();
    // All three actions are tried, and all three entries are still there after their operations
    // have ended: an unreachable service is not taken as a refusal, not even for the missing note.
    EXPECT_EQ(replay(), 3);
    EXPECT_EQ(queue.entries().size(), 3);

    ASSERT_TRUE(service->start()) << service->output().toStdString();
    // The address is read again from the restarted service, as it need not be the one used before
    // the stop.
    endpoint->setAddress(service->address());
    // Two replays at once: the second sends nothing that the first has on its way.
    const auto first = queue.replayOperations(transport);
    // These operations have not been added to an operation queue yet when the second replay is
    // asked for. The empty second list therefore does not depend on timing: an entry counts as
    // under way as soon as its operation has been handed out.
    EXPECT_EQ(first.size(), 3);
    EXPECT_TRUE(queue.replayOperations(transport).isEmpty());
    for (const auto &operation : first)
        operations.addOperation(operation);
    operations.waitUntilAllOperationsAreFinished();
    // Applied or refused for good (the missing note): the queue is empty.
    EXPECT_TRUE(queue.entries().isEmpty());

    // The seeder and its client are gone, so the counters are read through a new client on the
    // current port.
    rsharness::HttpClient http(service->port());
    EXPECT_EQ(noteCounter(http, fan->token, QStringLiteral("Note.Queued"), "sncommentscount"), 1);
    EXPECT_EQ(noteCounter(http, fan->token, QStringLiteral("Note.Queued"), "snlikescount"), 1);
    // An attempt whose answer was lost, sent again under the entry's identifier, counts nothing more.
    auto again = std::make_shared<community::CommunityRequestOperation>(
        transport, QLatin1String(community::operations::kComment),
        QJsonObject{{QStringLiteral("noteRecordName"), QStringLiteral("Note.Queued")}, {QStringLiteral("text"), QStringLiteral("offline")}}, comment);
    // This operation is built by hand, past the counter queue, which has already dropped the
    // entry. It carries the entry's identifier, and that is what lets the service recognise the
    // repeat.
    operations.addOperation(again);
    again->waitUntilFinished();
    // The repeat ends as a success, not as a conflict, and the count stays at 1.
    EXPECT_FALSE(again->error());
    EXPECT_EQ(noteCounter(http, fan->token, QStringLiteral("Note.Queued"), "sncommentscount"), 1);
}

}  // namespace
}  // namespace communitytest
