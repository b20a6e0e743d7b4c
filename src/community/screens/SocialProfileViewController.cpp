#include "community/screens/SocialProfileViewController.h"

#include "community/screens/CommunityProfile.h"
#include "community/screens/FeedTexts.h"
#include "community/screens/PanelHeader.h"
#include "community/screens/ServiceProblemLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace community::screens {

SocialProfileViewController::SocialProfileViewController(CommunityProfile &profile, QWidget *parent) : QWidget(parent), m_profile(profile)
{
    setObjectName(QStringLiteral("socialprofileviewcontroller"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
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
    m_signOut->hide();

    QHBoxLayout *top = makePanelHeader(this, QString(), &m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->addLayout(top);
    layout->addWidget(m_name);
    layout->addWidget(m_fullName);
    layout->addWidget(m_counts);
    layout->addWidget(m_bio);
    layout->addWidget(m_follow);
    layout->addWidget(m_signOut);
    layout->addWidget(m_problem);
    layout->addStretch(1);

    connect(m_close, &QPushButton::clicked, this, &SocialProfileViewController::closeRequested);
    connect(m_follow, &QPushButton::clicked, &m_profile, &CommunityProfile::follow);
    connect(m_signOut, &QPushButton::clicked, this, &SocialProfileViewController::signOutRequested);
    connect(&m_profile, &CommunityProfile::changed, this, &SocialProfileViewController::show);
    show();
}

void SocialProfileViewController::show()
{
    const auto &fields = m_profile.fields();
    m_name->setText(m_profile.isLoaded() ? fields.userName : tr("Loading…"));
    m_fullName->setText(fields.fullName);
    m_fullName->setVisible(!fields.fullName.isEmpty());
    m_bio->setText(fields.bio);
    m_bio->setVisible(!fields.bio.isEmpty());
    m_counts->setText(m_profile.isLoaded() ? QStringList{countOf(fields.notesCount, tr("note"), tr("notes")),
                                                         countOf(fields.followersCount, tr("follower"), tr("followers")),
                                                         countOf(fields.followingsCount, tr("following"), tr("following"))}
                                                 .join(QStringLiteral(" · "))
                                           : QString());
    m_problem->setText(m_profile.problem());
    m_problem->setVisible(!m_profile.problem().isEmpty());

    // The button says where the follow stands; it is pressable only when a follow can be asked for.
    QString text = tr("Follow");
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
    m_signOut->setVisible(m_profile.isOwnProfile());
}

}  // namespace community::screens
