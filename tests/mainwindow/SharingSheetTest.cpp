// The sharing sheet as people use it, on two accounts and one record service: the owner invites by user
// name and copies the invitation, the participant accepts it and sees the share in its own sheet, then
// leaves; a bad user name is refused before anything is sent. Screenshots in light and dark.
#include "FocusOrder.h"
#include "Screenshot.h"
#include "SharingFixture.h"
#include "mainwindow/sharing/SharingSheet.h"
#include "mainwindow/sharing/SharingSheetModel.h"
#include "platform/ui/AppearanceSetting.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

using namespace sharingtest;
using mainwindow::SharingItem;
using mainwindow::SharingSheet;
using mainwindow::SharingSheetModel;

class SharingSheetTest : public TwoAccountsFixture {
protected:
    static bool settled(SharingSheetModel &model)
    {
        return test::waitUntil([&] {
            test::spinOnce();
            return !model.busy();
        }, 60s);
    }

    static QStringList rows(QTreeWidget *people)
    {
        QStringList out;
        for (int i = 0; i < people->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = people->topLevelItem(i);
            out << item->text(0).left(5) + u'|' + item->text(1) + u'|' + item->text(2);
        }
        return out;
    }

    static void screenshots(QWidget *sheet, const QString &name)
    {
        for (const auto look : {ui::Appearance::Light, ui::Appearance::Dark}) {
            ui::setAppearance(look);
            testsupport::saveScreenshot(sheet, name + (look == ui::Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        ui::setAppearance(ui::Appearance::Light);
    }

    // Where a shown button of the sheet has less than a little room between its text and an edge, in
    // either look: "text: room" for each, nothing when every text stands clear.
    static std::string crampedButtons(QWidget *sheet)
    {
        QStringList cramped;
        for (const auto look : {ui::Appearance::Light, ui::Appearance::Dark}) {
            ui::setAppearance(look);
            testsupport::settleLayout(sheet);
            for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
                if (!button->isVisible() || button->text().isEmpty())
                    continue;
                int content = button->fontMetrics().horizontalAdvance(button->text());
                if (!button->icon().isNull())
                    content += button->iconSize().width();
                const int room = (button->width() - content) / 2;  // the text is centred
                if (room < 10)
                    cramped << QStringLiteral("%1: %2 px").arg(button->text()).arg(room);
            }
        }
        ui::setAppearance(ui::Appearance::Light);
        return cramped.join(QStringLiteral("; ")).toStdString();
    }

    // Answers the confirmation the sheet asks before stopping or leaving.
    static void confirmSoon(const QString &buttonText)
    {
        QTimer::singleShot(200, [buttonText] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == buttonText)
                        button->click();
                }
            }
        });
    }
};

// What is typed is trimmed and folded, then must be a user name to the last character.
TEST(SharingUserNameTest, ATypedNameIsTrimmedThenCheckedWhole)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("Ada.L-2"), QStringLiteral("ada.l-2")},
        {QStringLiteral("  ada\n"), QStringLiteral("ada")},
        {QStringLiteral("ada\r\n"), QStringLiteral("ada")},
        {QStringLiteral("ada\nbob"), std::nullopt},
        {QStringLiteral("ada") + QChar(u'\0'), std::nullopt},
        {QStringLiteral("ad"), std::nullopt},
        {QString(65, u'a'), std::nullopt},
    };
    for (const auto &[typed, checked] : cases)
        EXPECT_EQ(SharingSheetModel::checkedUserName(typed), checked) << qPrintable(typed.toUtf8().toHex());
}

TEST_F(SharingSheetTest, TheOwnerInvitesTheParticipantAcceptsAndLeaves)
{
    SharingSheetModel ownerModel(*m_owner->shares, SharingItem{m_folder, QStringLiteral("Trip"), false});
    SharingSheet ownerSheet(ownerModel);
    ownerSheet.show();
    ownerModel.start();
    ASSERT_TRUE(settled(ownerModel));
    ASSERT_TRUE(ownerModel.ready()) << ownerModel.status().toStdString();
    EXPECT_EQ(ownerSheet.permissionChoice()->currentText(), QStringLiteral("Can view")) << "read-only is the default";
    EXPECT_FALSE(ownerSheet.copyButton()->isEnabled()) << "nothing to copy yet";

    // A user name the service cannot have is refused on the spot.
    ownerSheet.userNameField()->setText(QStringLiteral("a b"));
    ownerSheet.inviteButton()->click();
    EXPECT_TRUE(ownerSheet.statusLabel()->text().startsWith(QStringLiteral("Enter the user name")));
    EXPECT_TRUE(ownerModel.invitation().isEmpty());

    ownerSheet.userNameField()->setText(m_participant->userName.toUpper());
    ownerSheet.permissionChoice()->setCurrentIndex(1);
    ownerSheet.inviteButton()->click();
    ASSERT_TRUE(settled(ownerModel));
    ASSERT_FALSE(ownerModel.invitation().isEmpty()) << ownerModel.status().toStdString();
    EXPECT_EQ(rows(ownerSheet.people()), (QStringList{QStringLiteral("olivi|Owner|"), QStringLiteral("peter|Can edit|Invited")}));
    ownerSheet.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ownerModel.invitation());
    screenshots(&ownerSheet, QStringLiteral("sharing-sheet-owner"));

    // Every button's text stands clear of its edges, the permission button's in both its words.
    QPushButton *permission = nullptr;
    for (QPushButton *button : ownerSheet.findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Allow Editing"))
            permission = button;
    ASSERT_TRUE(permission);
    EXPECT_EQ(crampedButtons(&ownerSheet), "") << "nothing chosen";
    ownerSheet.people()->setCurrentItem(ownerSheet.people()->topLevelItem(1));
    ASSERT_EQ(permission->text(), QStringLiteral("Make View Only"));
    EXPECT_EQ(crampedButtons(&ownerSheet), "") << "a participant who can edit chosen";
    ownerSheet.people()->setCurrentItem(ownerSheet.people()->topLevelItem(0));
    testsupport::settleLayout(&ownerSheet);
    for (const auto &[before, next] : focusorder::outOfReadingOrder(&ownerSheet))
        ADD_FAILURE() << "Tab goes from " << before->metaObject()->className() << " " << before->objectName().toStdString()
                      << " back to " << next->metaObject()->className() << " " << next->objectName().toStdString();

    // The participant accepts what was copied; the folder arrives in its library.
    const ShareAnswer accepted = accept(*m_participant, QGuiApplication::clipboard()->text());
    ASSERT_TRUE(accepted.error.isEmpty()) << accepted.error.toStdString();
    EXPECT_TRUE(showsEventually(*m_participant, {true, QStringLiteral("Day 1"), m_strokes, m_ownerRecordName}));

    SharingSheetModel participantModel(*m_participant->shares, SharingItem{m_folder, QStringLiteral("Trip"), true});
    SharingSheet participantSheet(participantModel);
    participantSheet.show();
    participantModel.start();
    ASSERT_TRUE(settled(participantModel));
    ASSERT_TRUE(participantModel.ready()) << participantModel.status().toStdString();
    EXPECT_FALSE(participantSheet.inviteButton()->isVisible()) << "only the owner invites";
    EXPECT_EQ(participantSheet.endButton()->text(), QStringLiteral("Leave Share"));
    EXPECT_EQ(rows(participantSheet.people()), (QStringList{QStringLiteral("olivi|Owner|"), QStringLiteral("peter|Can edit|Joined")}));
    screenshots(&participantSheet, QStringLiteral("sharing-sheet-participant"));

    confirmSoon(QStringLiteral("Leave"));
    participantSheet.endButton()->click();
    ASSERT_TRUE(settled(participantModel));
    EXPECT_TRUE(participantModel.ended()) << participantModel.status().toStdString();
    EXPECT_TRUE(showsEventually(*m_participant, {}));
    EXPECT_EQ(m_participant->tombstones(), 0);
    screenshots(&participantSheet, QStringLiteral("sharing-sheet-left"));
}

}  // namespace
