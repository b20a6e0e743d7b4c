/*
 * Builds the dialog's widgets once in the constructor and from then on brings them in line with
 * the model in one method, refresh. A click calls a method of the model; the model emits changed
 * when a step begins and again when its answer arrives, and that signal runs refresh. The people
 * list is emptied and filled anew on such a pass, so the record name and permission a click needs
 * travel as item data on the rows. The constructor does not start the model and keeps a reference
 * to it, so the model must outlive the sheet.
 */
#include "mainwindow/sharing/SharingSheet.h"

#include "mainwindow/sharing/SharingSheetButton.h"
#include "mainwindow/sharing/SharingSheetModel.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

// Both roles are set on column 0 of participant rows. The owner's row has neither, so its record
// name reads back as an empty string, which is how refresh tells it from a participant.
constexpr int kUserRecordNameRole = Qt::UserRole;
constexpr int kPermissionRole = Qt::UserRole + 1;

}  // namespace

SharingSheet::SharingSheet(SharingSheetModel &model, QWidget *parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(tr("Share “%1”").arg(model.item().title));
    setObjectName(QStringLiteral("sharingSheet"));
    setMinimumWidth(520);
    auto *layout = new QVBoxLayout(this);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    layout->addWidget(new QLabel(tr("People"), this));
    m_people = new QTreeWidget(this);
    m_people->setHeaderLabels({tr("Name"), tr("Permission"), tr("State")});
    m_people->setRootIsDecorated(false);
    m_people->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_people->setMinimumHeight(120);
    layout->addWidget(m_people);

    auto *rowButtons = new QHBoxLayout;
    m_toggle = new SharingSheetButton(tr("Allow Editing"), this);
    m_remove = new SharingSheetButton(tr("Remove"), this);
    rowButtons->addStretch();
    rowButtons->addWidget(m_toggle);
    rowButtons->addWidget(m_remove);
    layout->addLayout(rowButtons);

    m_inviteRow = new QWidget(this);
    auto *invite = new QHBoxLayout(m_inviteRow);
    invite->setContentsMargins(0, 0, 0, 0);
    m_userName = new QLineEdit(m_inviteRow);
    m_userName->setPlaceholderText(tr("User name"));
    m_permission = new QComboBox(m_inviteRow);
    // The enum value travels as the entry's data, so the invite handler depends neither on the
    // translated label nor on the index. View-only is added first, which makes it the choice a new
    // sheet shows.
    m_permission->addItem(SharingSheetModel::permissionLabel(cloud::SharePermission::ReadOnly), int(cloud::SharePermission::ReadOnly));
    m_permission->addItem(SharingSheetModel::permissionLabel(cloud::SharePermission::ReadWrite), int(cloud::SharePermission::ReadWrite));
    m_invite = new SharingSheetButton(tr("Invite"), m_inviteRow);
    invite->addWidget(m_userName, 1);
    invite->addWidget(m_permission);
    invite->addWidget(m_invite);
    layout->addWidget(m_inviteRow);

    auto *copyRow = new QHBoxLayout;
    m_invitation = new QLineEdit(this);
    m_invitation->setReadOnly(true);
    m_invitation->setPlaceholderText(tr("The invitation appears here"));
    m_copy = new SharingSheetButton(tr("Copy Invitation"), this);
    copyRow->addWidget(m_invitation, 1);
    copyRow->addWidget(m_copy);
    layout->addLayout(copyRow);

    auto *buttons = new QDialogButtonBox(this);
    // The label can be fixed here because ownership comes from the item's joined flag, which the
    // model does not change.
    m_end = new SharingSheetButton(model.isOwner() ? tr("Stop Sharing") : tr("Leave Share"), buttons);
    buttons->addButton(m_end, QDialogButtonBox::DestructiveRole);
    QPushButton *done = buttons->addButton(QDialogButtonBox::Close);
    done->setText(tr("Done"));
    layout->addWidget(buttons);

    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_invite, &QPushButton::clicked, this, [this] {
        m_model.invite(m_userName->text(), cloud::SharePermission(m_permission->currentData().toInt()));
    });
    // click() does nothing on a disabled button, so Return cannot start an invitation while
    // another step runs.
    connect(m_userName, &QLineEdit::returnPressed, m_invite, &QPushButton::click);
    connect(m_copy, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(m_model.invitationText());
        // This text is the sheet's own, not the model's: the next refresh, even one caused by
        // selecting a row, replaces it with the model's status.
        m_status->setText(tr("The invitation is on the clipboard."));
    });
    connect(m_toggle, &QPushButton::clicked, this, &SharingSheet::changeSelectedPermission);
    connect(m_remove, &QPushButton::clicked, this, &SharingSheet::removeSelected);
    connect(m_people, &QTreeWidget::itemSelectionChanged, this, &SharingSheet::refresh);
    connect(m_end, &QPushButton::clicked, this, &SharingSheet::end);
    connect(&m_model, &SharingSheetModel::changed, this, &SharingSheet::refresh);
    refresh();
}

void SharingSheet::refresh()
{
    const bool owner = m_model.isOwner();
    // False while a step runs, so the buttons that would start another one are off from begin
    // until finish.
    const bool ready = m_model.ready() && !m_model.busy();
    m_status->setText(m_model.status());
    // The selection is remembered by record name because clear() deletes the row objects, and a
    // pointer to one would dangle.
    const QString selected = m_people->currentItem() ? m_people->currentItem()->data(0, kUserRecordNameRole).toString() : QString();
    {
        // Clearing the tree and restoring the selection would emit itemSelectionChanged, which is
        // connected to this very method; without the blocker, refresh would re-enter itself while
        // filling the rows.
        const QSignalBlocker blocker(m_people);
        m_people->clear();
        if (const auto &share = m_model.share(); share && !m_model.ended()) {
            auto *ownerRow = new QTreeWidgetItem(m_people, {share->ownerUserName, tr("Owner"), QString()});
            // Without the selectable flag the owner cannot be picked for a permission change or
            // removal.
            ownerRow->setFlags(Qt::ItemIsEnabled);
            for (const cloud::ShareParticipant &participant : share->participants) {
                auto *row = new QTreeWidgetItem(m_people, {participant.userName, SharingSheetModel::permissionLabel(participant.permission),
                                                           participant.accepted ? tr("Joined") : tr("Invited")});
                row->setData(0, kUserRecordNameRole, participant.userRecordName);
                row->setData(0, kPermissionRole, int(participant.permission));
                if (participant.userRecordName == selected)
                    m_people->setCurrentItem(row);
            }
        }
    }
    QTreeWidgetItem *current = m_people->currentItem();
    const bool participantSelected = current && !current->data(0, kUserRecordNameRole).toString().isEmpty();
    m_toggle->setVisible(owner);
    m_remove->setVisible(owner);
    m_toggle->setEnabled(ready && participantSelected);
    m_remove->setEnabled(ready && participantSelected);
    // The button names the step it would take, the opposite of the present state: a row holding
    // ReadWrite gives “Make View Only”. With no participant selected the previous text stays on
    // the disabled button.
    if (participantSelected)
        m_toggle->setText(cloud::SharePermission(current->data(0, kPermissionRole).toInt()) == cloud::SharePermission::ReadWrite ? tr("Make View Only")
                                                                                                                                : tr("Allow Editing"));
    m_inviteRow->setVisible(owner);
    m_inviteRow->setEnabled(ready);
    m_invitation->setVisible(owner);
    m_copy->setVisible(owner);
    // A new invitation: the name it was made for has been dealt with.
    if (m_invitation->text() != m_model.invitation() && !m_model.invitation().isEmpty())
        m_userName->clear();
    // Must follow the comparison above, which needs the previous invitation still in the field. On
    // later refreshes field and model hold the same text, so a name being typed for the next
    // invitation is kept.
    m_invitation->setText(m_model.invitation());
    m_copy->setEnabled(!m_model.invitation().isEmpty() && !m_model.ended());
    m_end->setEnabled(ready);
}

void SharingSheet::changeSelectedPermission()
{
    QTreeWidgetItem *current = m_people->currentItem();
    if (!current)
        return;
    // Read everything needed from the row before the model's method runs: its begin emits changed,
    // refresh then clears the tree, and current is deleted before the call returns.
    const auto now = cloud::SharePermission(current->data(0, kPermissionRole).toInt());
    m_model.setPermission(current->data(0, kUserRecordNameRole).toString(),
                          now == cloud::SharePermission::ReadWrite ? cloud::SharePermission::ReadOnly : cloud::SharePermission::ReadWrite);
}

void SharingSheet::removeSelected()
{
    if (QTreeWidgetItem *current = m_people->currentItem())
        m_model.removeParticipant(current->data(0, kUserRecordNameRole).toString());
}

void SharingSheet::end()
{
    const bool owner = m_model.isOwner();
    const QString question = owner ? tr("Stop sharing “%1”? The people it is shared with lose their copy; yours stays.").arg(m_model.item().title)
                                   : tr("Leave the share of “%1”? Its copy is removed from this computer; the owner keeps everything.").arg(m_model.item().title);
    QMessageBox ask(QMessageBox::Question, windowTitle(), question, QMessageBox::Cancel, this);
    QPushButton *confirm = ask.addButton(owner ? tr("Stop Sharing") : tr("Leave"), QMessageBox::DestructiveRole);
    ask.setObjectName(QStringLiteral("sharingConfirm"));
    // exec runs its own event loop, so the model may change while the question is open;
    // stopSharing and leave therefore check its state again. Closing the box or pressing Escape
    // counts as Cancel.
    ask.exec();
    if (ask.clickedButton() != confirm)
        return;
    if (owner)
        m_model.stopSharing();
    else
        m_model.leave();
}

}  // namespace mainwindow
