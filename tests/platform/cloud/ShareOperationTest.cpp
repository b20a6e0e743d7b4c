// The share requests of the client against the real service: a share needs its root saved first, an
// invitation reaches only the account it names, and the shared database then lists the owner's zone.
#include "ServiceClientFixture.h"

#include "platform/cloud/FetchDatabaseChangesOperation.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/cloud/RecordZoneOperations.h"
#include "platform/cloud/ShareOperation.h"

using namespace cloud;

namespace {

using cloudtest::ServiceClientTest;

// Its own run() hides the fixture's functions of that name, so operations that are not share
// operations are run as ServiceClientTest::run.
class ShareOperationTest : public ServiceClientTest {
protected:
    struct Answer {
        std::optional<Share> share;
        QString token;
        std::optional<CloudError> error;
    };

    // Turns the completion block into a return value. The block writes through a reference to a
    // local, so this depends on the fixture's run returning only once the operation has completed.
    // An Answer with neither share nor error means the block was not called or brought nothing.
    Answer run(const std::shared_ptr<ShareOperation> &operation)
    {
        Answer answer;
        operation->shareCompletionBlock = [&answer](const std::optional<Share> &share, const QString &token, const std::optional<CloudError> &error) {
            answer = Answer{share, token, error};
        };
        ServiceClientTest::run(operation);
        return answer;
    }

    // Another account, signed in on a transport of its own.
    std::shared_ptr<ServiceTransport> otherAccount(const QString &userName)
    {
        auto transport = m_service->transport(m_service->signUp(userName).token);
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function returning
        // void.
        EXPECT_TRUE(transport->endpoint()->hasSession());
        return transport;
    }
};

TEST_F(ShareOperationTest, AShareNeedsItsSavedRootAndItsInvitationWorksOnlyForTheInvitedAccount)
{
    // With the zone in place first, the UnknownItem below is down to the missing record and not to
    // a missing zone.
    ASSERT_FALSE(ServiceClientTest::run(std::make_shared<ModifyRecordZonesOperation>(m_transport, DatabaseScope::Private,
                                                                                     QList<RecordZoneID>{RecordZoneID::myZone()}, QList<RecordZoneID>{}))
                     ->error());
    // Not saved yet: no share, so nobody can be invited to it.
    const Answer unsaved = run(ShareOperation::create(m_transport, QString::fromLatin1(kMyZoneName), QStringLiteral("Folder.F")));
    // Fatal, because the next line reads through the optional.
    ASSERT_TRUE(unsaved.error);
    EXPECT_EQ(unsaved.error->code, ErrorCode::UnknownItem);
    EXPECT_FALSE(unsaved.share);

    Record folder(QStringLiteral("Folder"), RecordID{QStringLiteral("Folder.F"), RecordZoneID::myZone()});
    folder.setValue(QStringLiteral("name"), RecordScalar{QStringLiteral("Trip")});
    ASSERT_FALSE(ServiceClientTest::run(std::make_shared<ModifyRecordsOperation>(m_transport, DatabaseScope::Private, QList<Record>{folder}, QList<RecordID>{}))
                     ->error());
    // The same request as the refused one above, with only the saved folder in between, so the
    // changed outcome is owed to that record.
    const Answer made = run(ShareOperation::create(m_transport, QString::fromLatin1(kMyZoneName), QStringLiteral("Folder.F")));
    ASSERT_FALSE(made.error) << made.error->message.toStdString();
    ASSERT_TRUE(made.share);
    EXPECT_TRUE(made.share->ownedByCurrentUser);
    EXPECT_FALSE(made.share->publicLink);
    EXPECT_EQ(made.share->rootRecordName, QStringLiteral("Folder.F"));

    const QString peterName = cloudtest::uniqueUserName();
    auto peter = otherAccount(peterName);
    auto carla = otherAccount(cloudtest::uniqueUserName());
    // The invitation is tied to peter's user name; carla, signed up the same way, serves as the
    // account that was not named.
    const Answer invited = run(ShareOperation::invite(m_transport, made.share->shareName, peterName, SharePermission::ReadWrite));
    ASSERT_FALSE(invited.error) << invited.error->message.toStdString();
    ASSERT_FALSE(invited.token.isEmpty());
    // One participant: the owner is not counted among them, and the invited account is listed
    // before it has accepted.
    ASSERT_EQ(invited.share->participants.size(), 1);
    EXPECT_FALSE(invited.share->participants.first().accepted);

    // carla tries first on purpose: her refusal must not use the token up, as peter accepts with
    // the same one right after.
    const Answer stolen = run(ShareOperation::accept(carla, invited.token));
    ASSERT_TRUE(stolen.error);
    EXPECT_EQ(stolen.error->code, ErrorCode::PermissionFailure);
    const Answer accepted = run(ShareOperation::accept(peter, invited.token));
    ASSERT_FALSE(accepted.error) << accepted.error->message.toStdString();
    EXPECT_FALSE(accepted.share->ownedByCurrentUser);
    EXPECT_EQ(accepted.share->permission, SharePermission::ReadWrite);
    // The owner names this zone with myZone() and no argument. Seen from peter's account, that
    // would mean a zone of his own, so the ID he gets must carry the owner's record name.
    EXPECT_EQ(accepted.share->zoneID, RecordZoneID::myZone(m_userRecordName));
    // An accepted token is spent even for the account it was made for. The answer is UnknownItem
    // and not the PermissionFailure carla got.
    const Answer replayed = run(ShareOperation::accept(peter, invited.token));
    ASSERT_TRUE(replayed.error);
    EXPECT_EQ(replayed.error->code, ErrorCode::UnknownItem);

    QList<RecordZoneID> zones;
    auto fetch = std::make_shared<FetchDatabaseChangesOperation>(peter, DatabaseScope::Shared);
    fetch->recordZoneWithIDChangedBlock = [&zones](const RecordZoneID &zone) { zones.append(zone); };
    ServiceClientTest::run(fetch);
    // Comparing whole lists also catches a zone reported twice or a stray second one.
    EXPECT_EQ(zones, QList<RecordZoneID>{RecordZoneID::myZone(m_userRecordName)});

    QList<Share> joined;
    auto list = std::make_shared<ListSharesOperation>(peter);
    // Only the second list is kept. The error is dropped here, so the size check below is what
    // notices a listing that brought nothing.
    list->listCompletionBlock = [&joined](const QList<Share> &, const QList<Share> &shares, const std::optional<CloudError> &) { joined = shares; };
    ServiceClientTest::run(list);
    ASSERT_EQ(joined.size(), 1);
    EXPECT_EQ(joined.first().shareName, made.share->shareName);

    EXPECT_FALSE(run(ShareOperation::leave(peter, made.share->shareName)).error);
    // After leaving, peter gets the same code as for a share that does not exist.
    const Answer gone = run(ShareOperation::get(peter, made.share->shareName));
    ASSERT_TRUE(gone.error);
    EXPECT_EQ(gone.error->code, ErrorCode::UnknownItem);
}

}  // namespace
