// A modify without files to upload first is written on the caller's thread and sent at once: what the
// service receives is the request's document form, and a cancel still reaches it on its way.
#include "HostileServer.h"

#include "platform/cloud/AssetFiles.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/cloud/RecordCoding.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace modifyrequest {

using cloudtest::HostileServer;
using namespace cloud;

using cloudtest::signedInTransportTo;
using cloudtest::waitFor;

// A record with a text, a number and a parent, so that its document form covers each of these
// kinds of value. Records made here differ in their name alone.
Record stroke(const QString &name)
{
    Record record(QStringLiteral("Annotation"), RecordID{name, RecordZoneID::myZone()});
    record.setValue(QStringLiteral("type"), RecordScalar{QStringLiteral("/BeautyInk")});
    record.setValue(QStringLiteral("boundx1"), RecordScalar{RecordNumber{12.5}});
    record.setParent(Reference{RecordID{QStringLiteral("Note.1"), RecordZoneID::myZone()}, Reference::Action::None});
    return record;
}

TEST(ModifyRequestTest, TheServiceReceivesTheDocumentFormOfTheRequest)
{
    // Holds the last body the server read; it is cleared before each policy so that an old body
    // cannot satisfy the comparison.
    QByteArray received;
    HostileServer server([&](const HostileServer::Request &r) {
        received = r.body;
        r.socket->write(HostileServer::answer("{\"saved\":[],\"deleted\":[]}"));
    });
    const QList<Record> saves{stroke(QStringLiteral("Annotation.1")), stroke(QStringLiteral("Annotation.2"))};
    const QList<RecordID> deletions{RecordID{QStringLiteral("Note.9"), RecordZoneID::myZone()}};
    // Ties a policy to the fields it should send and to its name in the request. ChangedKeys and
    // IfServerRecordUnchanged select the same fields and differ in the name.
    struct Policy {
        ModifyRecordsOperation::SavePolicy policy;
        FieldSelection selection;
        const char *name;
    };
    for (const Policy &each : {Policy{ModifyRecordsOperation::SavePolicy::ChangedKeys, FieldSelection::ChangedKeys, "changedKeys"},
                               Policy{ModifyRecordsOperation::SavePolicy::AllKeys, FieldSelection::AllKeys, "allKeys"},
                               Policy{ModifyRecordsOperation::SavePolicy::IfServerRecordUnchanged, FieldSelection::ChangedKeys, "ifUnchanged"}}) {
        SCOPED_TRACE(each.name);
        received.clear();
        auto transport = signedInTransportTo(server);
        auto modify = std::make_shared<ModifyRecordsOperation>(transport, DatabaseScope::Private, saves, deletions);
        // Set before start(), because the request is written there and would not see a later
        // change.
        modify->savePolicy = each.policy;
        // False for AllKeys and true for the other two, so both values of the flag are seen in a
        // request.
        modify->atomic = each.policy != ModifyRecordsOperation::SavePolicy::AllKeys;
        modify->start();
        ASSERT_TRUE(waitFor([&] { return modify->isFinished(); }));
        EXPECT_FALSE(modify->error());
        QJsonArray save;
        for (const Record &record : saves)
            save.append(recordToJson(record, each.selection));
        // The key is asked of the operation itself, since the test cannot know it beforehand. The
        // order of the entries here does not matter: QJsonObject keeps its keys sorted.
        const QJsonObject expected{{QStringLiteral("idempotencyKey"), modify->idempotencyKey()},
                                   {QStringLiteral("atomic"), modify->atomic},
                                   {QStringLiteral("savePolicy"), QLatin1String(each.name)},
                                   {QStringLiteral("save"), save},
                                   {QStringLiteral("delete"), QJsonArray{recordIDToJson(deletions.first())}}};
        // A comparison of bytes and not of parsed documents: spaces or another order of keys in
        // what was sent would fail it.
        EXPECT_EQ(received, QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }
}

TEST(ModifyRequestTest, ACancelReachesARequestWithoutAssetsOnItsWay)
{
    int requests = 0;
    HostileServer server([&](const HostileServer::Request &) { ++requests; });  // never answers
    auto transport = signedInTransportTo(server);
    auto modify = std::make_shared<ModifyRecordsOperation>(transport, DatabaseScope::Private, QList<Record>{stroke(QStringLiteral("Annotation.1"))},
                                                           QList<RecordID>{});
    std::optional<CloudError> told;
    int completions = 0;
    // Counts its calls, because the point of this test is that a cancel leaves the count at 0.
    modify->modifyRecordsCompletionBlock = [&](const QList<Record> &, const QList<RecordID> &, const std::optional<CloudError> &error) {
        told = error;
        ++completions;
    };
    modify->start();
    // Once the server has read the request it is truly on its way, and the cancel has to stop a
    // running exchange instead of a waiting one.
    ASSERT_TRUE(waitFor([&] { return requests == 1; })) << "the request left without waiting for an asset round";
    modify->cancel();
    // The server does not answer or close, so finishing together with one disconnect shows that
    // the cancel reached the connection and not just the operation's state.
    ASSERT_TRUE(waitFor([&] { return modify->isFinished() && server.disconnects() == 1; }, 3000));
    ASSERT_TRUE(modify->error());
    EXPECT_EQ(modify->error()->code, ErrorCode::OperationCancelled);
    // Runs events for another 50 ms, so that a completion arriving late would still be counted.
    waitFor([] { return false; }, 50);
    EXPECT_EQ(completions, 0) << "a cancelled modify hands on no answer";
}

TEST(ModifyRequestTest, ACancelBeforeTheStartSendsNothing)
{
    int requests = 0;
    HostileServer server([&](const HostileServer::Request &r) {
        ++requests;
        r.socket->write(HostileServer::answer("{\"saved\":[],\"deleted\":[]}"));
    });
    auto transport = signedInTransportTo(server);
    auto modify = std::make_shared<ModifyRecordsOperation>(transport, DatabaseScope::Private, QList<Record>{stroke(QStringLiteral("Annotation.1"))},
                                                           QList<RecordID>{});
    modify->cancel();
    // Starting a cancelled operation must still bring it to its finish, or whoever waits for
    // isFinished() would wait on.
    modify->start();
    ASSERT_TRUE(waitFor([&] { return modify->isFinished(); }, 3000));
    // Finishing alone does not prove that nothing was sent; a request on its way gets 50 ms to
    // reach the server and be counted.
    waitFor([] { return false; }, 50);
    EXPECT_EQ(requests, 0);
    ASSERT_TRUE(modify->error());
    EXPECT_EQ(modify->error()->code, ErrorCode::OperationCancelled);
}

// The mirror of the requests above: a record with a file costs two requests, and their order
// matters because the record refers to the uploaded file.
TEST(ModifyRequestTest, AFileOfAnAssetGoesUpBeforeTheRecordThatNamesIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7 a few bytes");
    // Closing writes out what QFile still buffers, so the upload finds the whole file on disk.
    file.close();
    std::vector<QByteArray> methods;
    HostileServer server([&](const HostileServer::Request &r) {
        // The method is what stands before the first space of the head, for example PUT; the list
        // runs parallel to server.paths().
        methods.push_back(r.head.left(r.head.indexOf(' ')));
        // One behaviour serves both steps and tells them apart by the path, as an upload and a
        // modify expect different answers.
        r.socket->write(HostileServer::answer(r.path.startsWith("/v1/assets/") ? "{}" : "{\"saved\":[],\"deleted\":[]}"));
    });
    Record record = stroke(QStringLiteral("Annotation.1"));
    record.setValue(QStringLiteral("pdf"), RecordScalar{Asset{path, QString(), 0}});
    auto modify = std::make_shared<ModifyRecordsOperation>(signedInTransportTo(server), DatabaseScope::Private, QList<Record>{record}, QList<RecordID>{});
    modify->start();
    ASSERT_TRUE(waitFor([&] { return modify->isFinished(); }));
    EXPECT_FALSE(modify->error());
    // An ASSERT, because the lines below index the first two paths and would read past the end if
    // one were missing.
    ASSERT_EQ(server.paths().size(), 2u);
    EXPECT_TRUE(server.paths()[0].startsWith("/v1/assets/")) << server.paths()[0].constData();
    EXPECT_EQ(server.paths()[1], QByteArray("/v1/private/records/modify"));
    // Fixes the order along with the methods: the upload's PUT first, then the POST that carries
    // the record.
    EXPECT_EQ(methods, (std::vector<QByteArray>{"PUT", "POST"}));
}

}  // namespace modifyrequest
