#pragma once

// Two accounts, each on its own machine as the application runs it (stores, settings, keyring, sync and
// its ShareSession), signed in to one record service the fixture starts; the owner has a folder with a
// note and a stroke, uploaded.
#include "SyncedMachine.h"
#include "mainwindow/SyncSetup.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "support/WaitHelpers.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/ShareSession.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace sharingtest {

using namespace std::chrono_literals;

inline const QString kSharingPassword = cloudtest::kTestPassword;

// One account's machine: its own stores, settings, keyring, sync and share session.
struct AccountMachine : mainwindowtest::SyncedMachine {
    AccountMachine() { withShares = true; }
};

// What a machine shows of the shared folder: plain values to compare.
struct FolderView {
    bool folderThere = false;
    QString noteName;
    QStringList strokes;
    QString owner;  // the note's owner, empty for the account's own
    bool operator==(const FolderView &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const FolderView &view)
{
    return out << "folder " << view.folderThere << ", note '" << view.noteName.toStdString() << "', strokes "
               << view.strokes.join(QLatin1Char(',')).toStdString() << ", owner '" << view.owner.toStdString() << "'";
}

class TwoAccountsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service = std::make_unique<cloudtest::LocalRecordService>();
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(10);
        m_owner = machine(QStringLiteral("olivia") + suffix);
        m_participant = machine(QStringLiteral("peter") + suffix);
        ASSERT_FALSE(HasFailure());
        m_ownerRecordName = QString::fromStdString(userRecordName(*m_owner));

        // The owner's folder with a note and a stroke, uploaded.
        m_owner->write([&](store::ManagedObjectContext &context) {
            auto &factories = m_owner->persistence->factories();
            auto folder = factories.createFolder(nullptr, QStringLiteral("Trip"), context, false, QStringLiteral("folder"), 1, 2);
            ASSERT_TRUE(context.assignObject(folder, m_owner->persistence->sharedPersistentStore()).ok());
            m_folder = *folder->recordName();
            auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, m_owner->persistence->sharedPersistentStore()),
                                             context, false);
            note->setName(QStringLiteral("Day 1"));
            note->setIsNotebook(false);  // a document, listed by its name
            m_note = *note->recordName();
            m_strokes << addStroke(*m_owner, context, note);
        });
        // Uploaded: nothing left in the change log. An idle queue alone is no proof, as the save reaches
        // the upload's countdown a moment after its own completion (longer on a loaded machine).
        ASSERT_TRUE(test::waitUntil([&] {
            test::spinOnce();
            return m_owner->idle() && unsentCount(*m_owner) == 0;
        }, 60s)) << recordTraces(*m_owner);
    }

    // How many changes the "Shared" store's change log holds that the service has not acknowledged.
    static qsizetype unsentCount(AccountMachine &machine)
    {
        const auto unsent = store::ChangeLog(machine.persistence->coordinator(), machine.persistence->sharedPersistentStore()).entriesAfter(0);
        return unsent.ok() ? unsent.value().size() : -1;
    }

    void TearDown() override
    {
        m_participant.reset();
        m_owner.reset();
        if (m_service)
            m_service->stop();
    }

    std::unique_ptr<AccountMachine> machine(const QString &userName)
    {
        auto made = std::make_unique<AccountMachine>();
        EXPECT_TRUE(made->open(userName));
        signIn(*made, true);
        return made;
    }

    void signIn(AccountMachine &existing, bool signUp) { EXPECT_TRUE(existing.signIn(*m_service, existing.userName, signUp, kSharingPassword)); }

    static std::string userRecordName(AccountMachine &machine)
    {
        const auto id = machine.sync->manager().userRecordID();
        return id ? id->recordName.toStdString() : std::string();
    }

    static QString addStroke(AccountMachine &machine, store::ManagedObjectContext &context, const std::shared_ptr<persistence::Note> &note)
    {
        auto &factories = machine.persistence->factories();
        auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(note, context, false, false, false), context, false);
        stroke->setType(QStringLiteral("/BeautyInk"));
        stroke->setColor(QStringLiteral("0.100@@0.200@@0.300@@1.000"));
        return *stroke->recordName();
    }

    FolderView view(AccountMachine &machine)
    {
        FolderView seen;
        machine.read([&](store::ManagedObjectContext &context) {
            seen.folderThere = bool(machine.find<persistence::Folder>(context, m_folder));
            auto note = machine.find<persistence::Note>(context, m_note);
            if (!note)
                return;
            seen.noteName = note->name().value_or(QString());
            // The owner's own objects: no owner name, or the current user's marker.
            const QString owner = note->ownername().value_or(QString());
            seen.owner = cloud::isCurrentUserOwnerName(owner) ? QString() : owner;
            for (const auto &group : note->annotationgroups())
                for (const auto &annotation : group->annotations())
                    seen.strokes << annotation->recordName().value_or(QString());
        });
        seen.strokes.sort();
        return seen;
    }

    ::testing::AssertionResult showsEventually(AccountMachine &machine, const FolderView &expected, std::chrono::seconds most = 60s)
    {
        FolderView last;
        const bool shown = test::waitUntil([&] {
            test::spinOnce();
            last = view(machine);
            return last == expected && machine.idle();
        }, most);
        if (shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows " << last << "\nexpected " << expected;
    }

    // What the "Shared" store still keeps of records: the base tags of the service's versions, and the
    // local changes not yet sent. "tags N, unsent N".
    static std::string recordTraces(AccountMachine &machine)
    {
        store::PersistentStore *shared = machine.persistence->sharedPersistentStore();
        int tags = 0;
        const auto metadata = store::readSaveMetadataWithPrefix(machine.persistence->coordinator(), shared, QString());
        for (auto it = metadata.ok() ? metadata.value().cbegin() : QHash<QString, QString>::const_iterator{};
             metadata.ok() && it != metadata.value().cend(); ++it)
            tags += it.key().contains(QLatin1String("/tag/"));
        return "tags " + std::to_string(tags) + ", unsent " + std::to_string(unsentCount(machine));
    }

    // Waits for a share session's answer on the main thread.
    template <class Answer> static Answer await(const std::function<void(std::function<void(Answer)>)> &ask)
    {
        std::optional<Answer> answer;
        ask([&](Answer given) { answer = std::move(given); });
        EXPECT_TRUE(test::waitUntil([&] {
            test::spinOnce();
            return answer.has_value();
        }, 60s));
        return answer.value_or(Answer{});
    }

    struct ShareAnswer {
        std::optional<cloud::Share> share;
        QString error;
    };
    struct TokenAnswer {
        QString token;
        QString error;
    };

    ShareAnswer shareFolder()
    {
        return await<ShareAnswer>([&](auto done) {
            m_owner->shares->shareRecord(m_folder, [done](const std::optional<cloud::Share> &share, const QString &error) { done({share, error}); });
        });
    }
    TokenAnswer invite(const QString &shareName, cloud::SharePermission permission)
    {
        return await<TokenAnswer>([&](auto done) {
            m_owner->shares->invite(shareName, m_participant->userName, permission,
                                    [done](const QString &token, const QString &error) { done({token, error}); });
        });
    }
    ShareAnswer accept(AccountMachine &who, const QString &token)
    {
        return await<ShareAnswer>([&](auto done) {
            who.shares->accept(token, [done](const std::optional<cloud::Share> &share, const QString &error) { done({share, error}); });
        });
    }
    QString stop(const QString &shareName)
    {
        return await<QString>([&](auto done) { m_owner->shares->stopSharing(shareName, [done](const QString &error) { done(error); }); });
    }

    // Shares the folder with the participant, who accepts and has the folder.
    QString joined(cloud::SharePermission permission)
    {
        const ShareAnswer made = shareFolder();
        EXPECT_TRUE(made.error.isEmpty()) << made.error.toStdString();
        const TokenAnswer invitation = invite(made.share ? made.share->shareName : QString(), permission);
        EXPECT_TRUE(invitation.error.isEmpty()) << invitation.error.toStdString();
        const ShareAnswer accepted = accept(*m_participant, invitation.token);
        EXPECT_TRUE(accepted.error.isEmpty()) << accepted.error.toStdString();
        EXPECT_TRUE(showsEventually(*m_participant, {true, QStringLiteral("Day 1"), m_strokes, m_ownerRecordName}));
        return made.share ? made.share->shareName : QString();
    }

    std::unique_ptr<cloudtest::LocalRecordService> m_service;
    std::unique_ptr<AccountMachine> m_owner;
    std::unique_ptr<AccountMachine> m_participant;
    QString m_ownerRecordName;
    QString m_folder;
    QString m_note;
    QStringList m_strokes;
};

}  // namespace sharingtest
