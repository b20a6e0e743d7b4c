#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace mainwindow {

class SharingSheetModel;

// The sharing sheet of one note or folder: the people it is shared with and their permission, inviting
// by user name, copying the invitation, stopping sharing (owner) or leaving (participant). A view of
// SharingSheetModel, which decides everything.
class SharingSheet : public QDialog {
    Q_OBJECT
public:
    SharingSheet(SharingSheetModel &model, QWidget *parent = nullptr);

    // For tests: the controls as a user finds them.
    QLineEdit *userNameField() const { return m_userName; }
    QComboBox *permissionChoice() const { return m_permission; }
    QPushButton *inviteButton() const { return m_invite; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *endButton() const { return m_end; }
    QTreeWidget *people() const { return m_people; }
    QLabel *statusLabel() const { return m_status; }

private:
    void refresh();
    void changeSelectedPermission();
    void removeSelected();
    void end();

    SharingSheetModel &m_model;
    QLabel *m_status = nullptr;
    QTreeWidget *m_people = nullptr;
    QPushButton *m_toggle = nullptr;
    QPushButton *m_remove = nullptr;
    QWidget *m_inviteRow = nullptr;
    QLineEdit *m_userName = nullptr;
    QComboBox *m_permission = nullptr;
    QPushButton *m_invite = nullptr;
    QLineEdit *m_invitation = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_end = nullptr;
};

}  // namespace mainwindow
