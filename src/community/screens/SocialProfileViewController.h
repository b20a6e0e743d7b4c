#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace components {
class CircleImageView;
}

namespace community::screens {

class CommunityProfile;

// The profile screen of the side panel: the user's names, bio and counts, and the follow button with
// the viewer's follow state ("Follow", "Requested", "Following"; a declined request may ask again).
class SocialProfileViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPhotoSize = 96;

    explicit SocialProfileViewController(CommunityProfile &profile, QWidget *parent = nullptr);

    QPushButton *followButton() const { return m_follow; }
    QLabel *countsLabel() const { return m_counts; }
    QLabel *problemLabel() const { return m_problem; }
    QPushButton *closeButton() const { return m_close; }
    // On one's own profile only.
    QPushButton *signOutButton() const { return m_signOut; }
    // Editing one's own profile: Edit Profile opens the fields, Save sends them, Cancel closes them.
    QPushButton *editButton() const { return m_edit; }
    QWidget *editForm() const { return m_form; }
    QLineEdit *userNameField() const { return m_userNameField; }
    QLineEdit *firstNameField() const { return m_firstNameField; }
    QLineEdit *lastNameField() const { return m_lastNameField; }
    QPlainTextEdit *bioField() const { return m_bioField; }
    QCheckBox *privateBox() const { return m_private; }
    QPushButton *saveButton() const { return m_save; }
    // The photo: shown round (initials while it loads or when there is none); while editing, chosen
    // from a picture file or removed, and sent with Save.
    components::CircleImageView *photoView() const { return m_photo; }
    QPushButton *choosePhotoButton() const { return m_choosePhoto; }
    QPushButton *removePhotoButton() const { return m_removePhoto; }
    // Where a picture is chosen (a file dialog on the pictures folder by default); an empty path is a
    // choice cancelled.
    void setPhotoPicker(std::function<QString(QWidget *)> picker) { m_photoPicker = std::move(picker); }

signals:
    void closeRequested();
    void signOutRequested();

private:
    void show();
    void openEditing();
    void choosePhoto();
    void showPhoto();

    CommunityProfile &m_profile;
    QLabel *m_name = nullptr;
    QLabel *m_fullName = nullptr;
    QLabel *m_bio = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_follow = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_signOut = nullptr;
    QPushButton *m_edit = nullptr;
    QWidget *m_form = nullptr;
    QLineEdit *m_userNameField = nullptr;
    QLineEdit *m_firstNameField = nullptr;
    QLineEdit *m_lastNameField = nullptr;
    QPlainTextEdit *m_bioField = nullptr;
    QCheckBox *m_private = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    components::CircleImageView *m_photo = nullptr;
    QPushButton *m_choosePhoto = nullptr;
    QPushButton *m_removePhoto = nullptr;
    QLabel *m_photoProblem = nullptr;
    std::function<QString(QWidget *)> m_photoPicker;
    std::optional<QImage> m_newPhoto;  // while editing: none unchanged, a null picture removed
    bool m_editing = false;
};

}  // namespace community::screens
