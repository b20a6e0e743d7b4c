// Putting back the service's version of a note shared read-only, against the real service: whatever
// way the restoring ends, the files its assets were downloaded into do not stay in the asset folder,
// and no other file there is touched.
#include "UploadFixture.h"

#include "ServiceHarness.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "sync/upload/RefusedEditRestorer.h"

#include <QDir>
#include <QJsonObject>

namespace {

using cloudsync::RefusedEditRestorer;

// SetUp leaves behind what a restorer needs: m_participant, the transport the restoring runs
// through, and m_refused, the ID and type of the note to put back. The store and the asset folder
// come from the base fixture, whose own uploader takes no part here.
class RefusedEditRestorerTest : public uploadtest::UploadFixture {
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below would go on with a service that may not have started.
        if (HasFatalFailure())
            return;
        // Two accounts on the one service: the owner's token saves the note and shares it, the
        // participant's accepts the invitation and downloads.
        const cloudtest::ServiceAccount owner = m_service->signUp();
        const cloudtest::ServiceAccount participant = m_service->signUp();
        ASSERT_FALSE(owner.token.isEmpty() || participant.token.isEmpty());
        m_participant = m_service->transport(participant.token);
        const auto ownerTransport = m_service->transport(owner.token);

        // The owner's note with a cover, its zone shared whole with the participant, read-only.
        auto zone = std::make_shared<cloud::ModifyRecordZonesOperation>(
            ownerTransport, cloud::DatabaseScope::Private, QList<cloud::RecordZoneID>{cloud::RecordZoneID::myZone()}, QList<cloud::RecordZoneID>{});
        zone->start();
        zone->waitUntilFinished();
        ASSERT_FALSE(zone->error());
        const QString coverPath = m_source.filePath(QStringLiteral("cover.pdf"));
        QFile cover(coverPath);
        ASSERT_TRUE(cover.open(QIODevice::WriteOnly));
        cover.write("%PDF-1.4 the owner's cover " + QByteArray(3000, 'c'));
        // Closing flushes QFile's buffer. The save below is given only the path, so bytes still in
        // the buffer would be missing from the file it reads.
        cover.close();
        m_noteName = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        cloud::Record note(QStringLiteral("Note"), cloud::RecordID{m_noteName, cloud::RecordZoneID::myZone()});
        note.setValue(QStringLiteral("name"), cloud::RecordScalar{QStringLiteral("The owner's")});
        note.setValue(QStringLiteral("lastUpdate"), cloud::RecordScalar{QDateTime::currentDateTimeUtc()});
        note.setValue(QStringLiteral("coverpdf"), cloud::RecordScalar{cloud::Asset{coverPath}});
        auto save = std::make_shared<cloud::ModifyRecordsOperation>(ownerTransport, cloud::DatabaseScope::Private, QList<cloud::Record>{note},
                                                                    QList<cloud::RecordID>{});
        save->start();
        save->waitUntilFinished();
        ASSERT_FALSE(save->error()) << save->error()->message.toStdString();

        rsharness::HttpClient http(m_service->port());
        // The three requests depend on each other: create gives the share name that invite needs,
        // and invite gives the invitation that accept needs. The owner's token goes with the first
        // two, the participant's with the last. The null rootRecordName names no single record, as
        // the whole zone is shared.
        const auto share = http.post(QStringLiteral("/v1/shares/create"),
                                     {{QStringLiteral("zoneName"), QLatin1String(cloud::kMyZoneName)}, {QStringLiteral("rootRecordName"), QJsonValue()}},
                                     owner.token);
        const QString shareName = share.json().value(QLatin1String("share")).toObject().value(QLatin1String("shareName")).toString();
        ASSERT_FALSE(shareName.isEmpty()) << share.body.toStdString();
        const auto invited = http.post(QStringLiteral("/v1/shares/invite"),
                                       {{QStringLiteral("shareName"), shareName}, {QStringLiteral("userName"), participant.userName},
                                        {QStringLiteral("permission"), QStringLiteral("readOnly")}},
                                       owner.token);
        const QString invitation = invited.json().value(QLatin1String("invitation")).toString();
        ASSERT_FALSE(invitation.isEmpty()) << invited.body.toStdString();
        const auto accepted = http.post(QStringLiteral("/v1/shares/accept"), {{QStringLiteral("invitation"), invitation}}, participant.token);
        ASSERT_EQ(accepted.status, 200) << accepted.body.toStdString();
        // The same note as the participant addresses it: the zone ID now carries the owner's user
        // record name, which the owner's own save above could leave out.
        m_refused = {{cloud::RecordID{m_noteName, cloud::RecordZoneID::myZone(owner.userRecordName)}, QStringLiteral("Note")}};
    }

    // The restorer gets the manager as a raw pointer, so it must be gone before closeManager.
    // `run` decides how each operation is carried out and which error the restorer sees.
    RefusedEditRestorer restorer(RefusedEditRestorer::RunOperation run) const
    {
        return RefusedEditRestorer(m_participant, {m_manager.get(), QStringLiteral("device-A"), QString(), m_assets.path(), nullptr},
                                   std::move(run));
    }
    // Runs the operation without a queue and blocks until it ends; an empty result means success.
    static std::optional<cloud::CloudError> runToTheEnd(const std::shared_ptr<cloud::CloudOperation> &operation)
    {
        operation->start();
        operation->waitUntilFinished();
        return operation->error();
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be seen.
    // Subfolders are not.
    QStringList filesLeft() const { return QDir(m_assets.path()).entryList(QDir::Files | QDir::Hidden); }
    bool noteRestored()
    {
        bool found = false;
        // A new context, so that the answer comes from what was saved and not from objects another
        // context still holds. performAndWait returns after the block has run, which makes the
        // captured local usable.
        auto context = m_manager->newWritingContext();
        context->performAndWait([&] { found = bool(persistence::fetchObjectByRecordName<persistence::Note>(m_noteName, *context)); });
        return found;
    }

    // Kept apart from m_assets, so the owner's original cover never shows up in filesLeft.
    QTemporaryDir m_source;
    std::shared_ptr<cloud::ServiceTransport> m_participant;
    QString m_noteName;
    QList<RefusedEditRestorer::Refused> m_refused;
};

TEST_F(RefusedEditRestorerTest, NoDownloadedFileStaysWhateverWayTheRestoringEnds)
{
    // Another download's file in the same folder: still read by its own save, never taken.
    QFile other(QDir(m_assets.path()).filePath(QStringLiteral("another-download.bin")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("still read elsewhere");
    other.close();

    // The cases share one store and one folder. Written comes first, so no earlier case can have
    // put the note there when noteRestored looks for it.
    enum class End { Written, Discarded, FetchGivenUp };
    const struct {
        const char *name;
        End end;
    } cases[] = {
        {"written into the store", End::Written},
        {"fetched and then not written (the refused changes could not be acknowledged)", End::Discarded},
        {"the fetch given up after the records came (the uploader was stopped)", End::FetchGivenUp},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const bool givesUp = entry.end == End::FetchGivenUp;
        const RefusedEditRestorer restoring = restorer([givesUp](const std::shared_ptr<cloud::CloudOperation> &operation) {
            // The operation really runs to its end before the cancellation is reported, so the
            // download has happened and there is something to clean up. A real error is passed on
            // unchanged.
            auto error = runToTheEnd(operation);
            if (!error && givesUp)
                error = cloud::CloudError{cloud::ErrorCode::OperationCancelled, QStringLiteral("stopped"), {}, {}};
            return error;
        });
        const std::optional<cloudsync::FetchedChanges> fetched = restoring.fetch(m_refused);
        if (givesUp) {
            // With no result the caller has nothing to hand to write or discard, so fetch must
            // have removed the files itself.
            EXPECT_FALSE(fetched);
        } else {
            ASSERT_TRUE(fetched);
            // One refused note in m_refused, so one zone with one change in it.
            ASSERT_EQ(fetched->zones.size(), 1);
            ASSERT_EQ(fetched->zones[0].changes.size(), 1);
            const auto &record = fetched->zones[0].changes[0].record;
            ASSERT_TRUE(record);
            const auto *cover = cloud::scalarAs<cloud::Asset>(*record->value(QStringLiteral("coverpdf")));
            ASSERT_TRUE(cover);
            EXPECT_TRUE(QFile::exists(cover->filePath)) << "the write reads the downloaded file";
            if (entry.end == End::Written) {
                // A successful fetch leaves the files in place for its caller; either write or
                // discard then ends their stay, and the check after the branch holds for both.
                EXPECT_TRUE(restoring.write(*fetched));
                EXPECT_TRUE(noteRestored());
            } else {
                restoring.discard(*fetched);
            }
        }
        // Comparing the whole listing checks both directions: a downloaded file left behind adds a
        // name, and a removed neighbour leaves the string empty. It runs after each case, so a
        // leftover is reported under the case that made it.
        EXPECT_EQ(filesLeft().join(u' ').toStdString(), "another-download.bin");
    }
}

}  // namespace
