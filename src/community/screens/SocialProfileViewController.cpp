/*
 * Shows one user's profile from CommunityProfile and, for the viewer's own, a form to edit it. The
 * model's changed signal runs show, which derives texts, button states and visibility from the
 * model and m_editing. The form works on its own copy: openEditing fills the fields, m_newPhoto
 * holds the pending photo, and Save hands both to the model. The form closes when the model
 * reports saved, on Cancel, or when the profile is no longer the viewer's own.
 */
#include "community/screens/SocialProfileViewController.h"

#include "community/screens/CommunityProfile.h"
#include "community/screens/FeedTexts.h"
#include "community/screens/InitialsAvatar.h"
#include "community/screens/ProfilePhoto.h"
#include "community/screens/PanelHeader.h"
#include "community/screens/ServiceProblemLabel.h"

#include "ui/components/views/CircleImageView.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QStandardPaths>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace community::screens {

SocialProfileViewController::SocialProfileViewController(CommunityProfile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    setObjectName(QStringLiteral("socialprofileviewcontroller"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_photo = new components::CircleImageView(this);
    m_photo->setObjectName(QStringLiteral("profilephoto"));
    m_photo->setFixedSize(kPhotoSize, kPhotoSize);
    m_name = new QLabel(this);
    QFont big = m_name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    m_name->setFont(big);
    m_fullName = new QLabel(this);
    m_fullName->setForegroundRole(QPalette::PlaceholderText);
    m_bio = new QLabel(this);
    m_bio->setWordWrap(true);
    m_counts = new QLabel(this);
    m_problem = makeServiceProblemLabel(this);
    m_follow = new QPushButton(this);
    m_signOut = new QPushButton(tr("Sign Out"), this);
    m_signOut->setObjectName(QStringLiteral("signout"));
    // Hidden until show knows whose profile this is.
    m_signOut->hide();
    m_edit = new QPushButton(tr("Edit Profile"), this);
    m_edit->setObjectName(QStringLiteral("editprofile"));
    m_edit->hide();

    m_form = new QWidget(this);
    m_userNameField = new QLineEdit(m_form);
    m_userNameField->setMaxLength(32);
    m_firstNameField = new QLineEdit(m_form);
    m_firstNameField->setMaxLength(64);
    m_lastNameField = new QLineEdit(m_form);
    m_lastNameField->setMaxLength(64);
    m_bioField = new QPlainTextEdit(m_form);
    m_bioField->setFixedHeight(90);
    m_choosePhoto = new QPushButton(tr("Choose Profile Photo…"), m_form);
    m_choosePhoto->setObjectName(QStringLiteral("choosephoto"));
    m_removePhoto = new QPushButton(tr("Remove Photo"), m_form);
    m_removePhoto->setObjectName(QStringLiteral("removephoto"));
    m_photoProblem = makeServiceProblemLabel(m_form);
    m_photoProblem->hide();
    m_private = new QCheckBox(tr("Private account: people ask before they follow"), m_form);
    m_save = new QPushButton(tr("Save"), m_form);
    m_save->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), m_form);
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(m_choosePhoto);
    photoButtons->addWidget(m_removePhoto);
    photoButtons->addStretch(1);
    auto *fields = new QFormLayout;
    fields->addRow(tr("Photo"), photoButtons);
    fields->addRow(QString(), m_photoProblem);
    fields->addRow(tr("User name"), m_userNameField);
    fields->addRow(tr("First name"), m_firstNameField);
    fields->addRow(tr("Last name"), m_lastNameField);
    fields->addRow(tr("Bio"), m_bioField);
    auto *formButtons = new QHBoxLayout;
    formButtons->addStretch(1);
    formButtons->addWidget(m_cancel);
    formButtons->addWidget(m_save);
    auto *formLayout = new QVBoxLayout(m_form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addLayout(fields);
    formLayout->addWidget(m_private);
    formLayout->addLayout(formButtons);
    m_form->hide();

    QHBoxLayout *top = makePanelHeader(this, QString(), &m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->addLayout(top);
    layout->addWidget(m_photo, 0, Qt::AlignLeft);
    layout->addWidget(m_name);
    layout->addWidget(m_fullName);
    layout->addWidget(m_counts);
    layout->addWidget(m_bio);
    layout->addWidget(m_follow);
    layout->addWidget(m_edit);
    layout->addWidget(m_form);
    layout->addWidget(m_signOut);
    layout->addWidget(m_problem);
    layout->addStretch(1);

    connect(m_close, &QPushButton::clicked, this, &SocialProfileViewController::closeRequested);
    connect(m_follow, &QPushButton::clicked, &m_profile, &CommunityProfile::follow);
    connect(m_signOut, &QPushButton::clicked, this, &SocialProfileViewController::signOutRequested);
    connect(m_edit, &QPushButton::clicked, this, &SocialProfileViewController::openEditing);
    // The typed text can stay in the hidden fields, since openEditing fills them again. The flag
    // and the pending photo are cleared before show, which reads both.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_editing = false;
        m_newPhoto.reset();
        show();
    });
    // The form is not closed here but on saved, so what was typed is still there if the save does
    // not succeed. The box says private while the model takes public, hence the negation.
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_profile.saveOwnProfile(m_userNameField->text(), m_firstNameField->text(), m_lastNameField->text(), m_bioField->toPlainText(),
                                 !m_private->isChecked(), m_newPhoto);
    });
    connect(&m_profile, &CommunityProfile::saved, this, [this] {
        m_editing = false;
        m_newPhoto.reset();
        show();
    });
    connect(m_choosePhoto, &QPushButton::clicked, this, &SocialProfileViewController::choosePhoto);
    connect(m_removePhoto, &QPushButton::clicked, this, [this] {
        // A null picture, not reset(): the optional then holds a value meaning "remove the photo",
        // whereas an empty optional means "leave it unchanged".
        m_newPhoto = QImage();
        showPhoto();
    });
    // The default picker, replaceable through setPhotoPicker. The dialog returns an empty string
    // on cancel, which choosePhoto takes as no choice.
    m_photoPicker = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, tr("Choose Profile Photo"),
                                            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                            tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    };
    connect(&m_profile, &CommunityProfile::changed, this, &SocialProfileViewController::show);
    show();
}

// Brings the widgets in line with the model and can be called at any time; it does not put the
// panel on screen, as the name hides QWidget::show within this class. It leaves the form's fields
// alone, so a change signalled during editing does not overwrite what the user has typed.
void SocialProfileViewController::show()
{
    const auto &fields = m_profile.fields();
    m_name->setText(m_profile.isLoaded() ? fields.userName : tr("Loading…"));
    m_fullName->setText(fields.fullName);
    m_fullName->setVisible(!fields.fullName.isEmpty());
    m_bio->setText(fields.bio);
    m_bio->setVisible(!fields.bio.isEmpty());
    // Until the profile is loaded the counts stay blank, so that unread values are not shown as
    // real ones.
    m_counts->setText(m_profile.isLoaded() ? QStringList{countOf(fields.notesCount, tr("note"), tr("notes")),
                                                         countOf(fields.followersCount, tr("follower"), tr("followers")),
                                                         countOf(fields.followingsCount, tr("following"), tr("following"))}
                                                 .join(QStringLiteral(" · "))
                                           : QString());
    m_problem->setText(m_profile.problem());
    m_problem->setVisible(!m_profile.problem().isEmpty());

    // The button says where the follow stands; it is pressable only when a follow can be asked for.
    QString text = tr("Follow");
    // The follow status comes before privacy: a private account that declined reads "Ask Again",
    // and "Ask to Follow" appears only when none of the three states applies. A public account
    // without a state keeps "Follow".
    if (fields.followStatus == CommunityProfile::kFollowing)
        text = tr("Following");
    else if (fields.followStatus == CommunityProfile::kRequested)
        text = tr("Requested");
    else if (fields.followStatus == CommunityProfile::kDeclined)
        text = tr("Ask Again");
    else if (!fields.isPublic)
        text = tr("Ask to Follow");
    m_follow->setText(text);
    m_follow->setEnabled(m_profile.canFollow());
    m_follow->setVisible(m_profile.isLoaded() && !m_profile.isOwnProfile());
    // Unlike editing, signing out does not wait for the profile to load, so it is also offered
    // while loading is under way or has failed.
    m_signOut->setVisible(m_profile.isOwnProfile());
    // Editing is for one's own profile, once it is read; another profile shown closes it.
    if (!m_profile.isOwnProfile())
        m_editing = false;
    // The edit button and the form replace each other: m_editing hides the one and shows the
    // other.
    m_edit->setVisible(m_profile.isOwnProfile() && m_profile.isLoaded() && !m_editing);
    m_form->setVisible(m_editing);
    // Locked while the model is busy, so a second Save cannot be pressed during the first.
    m_form->setEnabled(!m_profile.isBusy());
    showPhoto();
}

// Chooses among three cases while editing: no pending photo shows the profile's own, a pending
// picture shows that one, and a pending null picture shows the initials. Outside editing a pending
// photo is ignored.
void SocialProfileViewController::showPhoto()
{
    const auto &fields = m_profile.fields();
    // While editing, the photo shown is the one Save will send.
    const QImage photo = m_editing && m_newPhoto ? *m_newPhoto : fields.photo;
    // The initials come from the user name, or from the full name when that is empty. Before
    // loading, an empty name is passed instead.
    const QString name = fields.userName.isEmpty() ? fields.fullName : fields.userName;
    // Initials are drawn at 192 pixels for the 96 wide view, to stay sharp on dense screens.
    m_photo->setImage(photo.isNull() ? initialsAvatar(m_profile.isLoaded() ? name : QString(), kPhotoSize * 2) : photo);
    m_photo->layoutSubviews();
    m_photo->update();
    // Follows the photo on display, not the saved one: after Remove Photo the remove button
    // disappears and the other offers to choose again, before anything is saved.
    const bool hasPhoto = !photo.isNull();
    m_choosePhoto->setText(hasPhoto ? tr("Change Profile Photo") : tr("Choose Profile Photo…"));
    m_removePhoto->setVisible(hasPhoto);
}

// Reads the chosen file into m_newPhoto and previews it; nothing is sent before Save. A cancelled
// choice changes nothing, not even an earlier problem text.
void SocialProfileViewController::choosePhoto()
{
    const QString path = m_photoPicker ? m_photoPicker(this) : QString();
    if (path.isEmpty())
        return;
    QString problem;
    const QImage photo = readProfilePhotoFile(path, &problem);
    // Set before the null check, so that the reason is visible when the file gives no picture. In
    // that case an earlier pending photo is kept.
    m_photoProblem->setText(problem);
    m_photoProblem->setVisible(!problem.isEmpty());
    if (photo.isNull())
        return;
    m_newPhoto = photo;
    showPhoto();
}

// Starts from the model's current values and drops any photo or problem left over from an earlier
// round of editing.
void SocialProfileViewController::openEditing()
{
    const auto &fields = m_profile.fields();
    m_userNameField->setText(fields.userName);
    m_firstNameField->setText(fields.firstName);
    m_lastNameField->setText(fields.lastName);
    m_bioField->setPlainText(fields.bio);
    m_private->setChecked(!fields.isPublic);
    m_newPhoto.reset();
    m_photoProblem->hide();
    // Must be set before show, which reads it to reveal the form; the focus is given afterwards,
    // when the field is no longer hidden.
    m_editing = true;
    show();
    m_userNameField->setFocus();
}

}  // namespace community::screens
