// Sharing in real windows on an X server: two main windows (two accounts, each with its own stores and
// settings) and one record service. The owner opens the sharing sheet of a note, types the other
// account's user name with the keyboard, invites with the mouse and copies the invitation; the other
// window accepts it through File › Accept Invitation…, pasted with the keyboard; the note arrives in its
// store, and an edit by the owner follows it. Screenshots (`sharingwindow-*`) of the real sheet, light
// and dark.
#include "SharingWindowFixture.h"

namespace mainwindow {
namespace {

using namespace sharingwindow;

class SharingWindowTest : public SharingWindowFixture {};

TEST_F(SharingWindowTest, AnInvitationTypedAndCopiedInOneWindowIsAcceptedInTheOther)
{
    // The owner's note at the top of its library, in its own store.
    QString noteName;
    store::ObjectID noteID;
    m_owner.write([&](store::ManagedObjectContext &context) {
        auto &factories = m_owner.manager->factories();
        auto note = factories.createNote(factories.availableFolderGroup(nullptr, context, false, m_owner.manager->cloudPersistentStore()), context, false);
        note->setName(QStringLiteral("Day 1"));
        noteName = *note->recordName();
    });
    m_owner.read([&](store::ManagedObjectContext &context) {
        auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {noteName}),
                                               context, m_owner.manager->cloudPersistentStore());
        if (found.size() == 1)
            noteID = found.first()->objectID();
    });
    // Sharing moves it into the shared store under a marked name.
    const QString sharedName = noteName + QStringLiteral("@S");

    // "Add People" opens the sharing sheet; the user name is typed, "Can edit" chosen, Invite clicked.
    m_owner.window->addPeople(noteID);
    const QString invitation = inviteInOpenSheet(m_owner, m_participant.userName, true);
    shoot(m_owner.window->peopleSharingAdapter()->openSheet(), QStringLiteral("owner-sheet"));

    // The other window: File › Accept Invitation…, the invitation pasted with the keyboard, OK clicked.
    acceptInWindow(m_participant, invitation);

    // The shared note arrives in the participant's store, owned by the other account.
    const QString ownerRecordName = m_owner.window->syncSetup().manager().userRecordID()->recordName;
    auto participantNote = [&] {
        QString seen;
        m_participant.read([&](store::ManagedObjectContext &context) {
            if (auto note = m_participant.note(context, sharedName))
                seen = note->name().value_or(QString()) + u'|' + note->ownername().value_or(QString());
        });
        return seen;
    };
    EXPECT_TRUE(test::spinUntil([&] { return participantNote() == QStringLiteral("Day 1|") + ownerRecordName; }, 60000)) << participantNote().toStdString();
    EXPECT_TRUE(test::spinUntil([&] { return m_participant.alerts.size() == 1; }, 10000));
    EXPECT_TRUE(m_participant.alerts.value(0).contains(m_owner.userName)) << m_participant.alerts.value(0).toStdString();

    // An edit by the owner follows by push.
    m_owner.write([&](store::ManagedObjectContext &context) {
        auto note = m_owner.note(context, sharedName);
        ASSERT_TRUE(note);
        note->setName(QStringLiteral("Day 1, edited"));
        note->setLastUpdate(QDateTime::currentDateTimeUtc());
    });
    EXPECT_TRUE(test::spinUntil([&] { return participantNote() == QStringLiteral("Day 1, edited|") + ownerRecordName; }, 60000)) << participantNote().toStdString();
}

}  // namespace
}  // namespace mainwindow
