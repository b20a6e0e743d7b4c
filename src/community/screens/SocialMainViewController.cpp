/*
 * Puts the community screens together: a header of tools, a strip of users, a stack with the note
 * list and the search, and a side panel that shows one screen at a time. The note list, its row
 * actions, the search, the comments and the publisher exist from the start, while the profile,
 * requests, notifications and strip are made for one viewer and dropped at sign-out. Navigation
 * sets m_state, tells the shared feed what to read and then starts it; signal handlers test
 * m_state before they touch a page or a list. Screens hold references to the objects they show, so
 * a screen is deleted before its object.
 */
#include "community/screens/SocialMainViewController.h"

#include "community/screens/NotePublisher.h"
#include "community/screens/SocialUploadViewController.h"

#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunitySearch.h"
#include "community/screens/CommunityProfile.h"
#include "community/screens/FollowRequests.h"
#include "community/screens/CommunityComments.h"
#include "community/screens/SocialCommentsViewController.h"
#include "community/screens/SocialProfileViewController.h"
#include "community/screens/SocialRequestsViewController.h"
#include "community/screens/SocialSearchViewController.h"
#include "community/screens/SocialNoteViewController.h"
#include "community/screens/CommunitySignIn.h"
#include "community/screens/FeedRowActions.h"
#include "community/screens/CommunityNotifications.h"
#include "community/screens/SocialNotificationViewController.h"
#include "community/screens/SocialSignInViewController.h"
#include "community/screens/SocialUserViewController.h"
#include "community/screens/UserStrip.h"
#include "community/screens/InitialsAvatar.h"
#include "community/screens/CommunityPage.h"
#include "community/screens/SocialUserTableCell.h"

#include "community/CommunityQueries.h"
#include "community/screens/NoteShowing.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPainterPath>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace community::screens {

// Builds what works without a viewer and connects it. No list is started here: the feed first runs
// when showList, a user's page or a tag's page asks for it.
SocialMainViewController::SocialMainViewController(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                                                   QWidget *parent)
    : QWidget(parent), m_feed(std::make_unique<CommunityFeed>(transport, queue)),
      m_search(std::make_unique<CommunitySearch>(transport, queue)), m_transport(transport), m_queue(queue)
{
    setObjectName(QStringLiteral("socialmainviewcontroller"));
    auto makeTool = [this](const QString &text) {
        auto *tool = new QToolButton(this);
        tool->setText(text);
        tool->setCheckable(true);
        tool->setAutoRaise(true);
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return tool;
    };
    auto *title = new QLabel(tr("Community"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    m_toolLatest = makeTool(tr("Latest"));
    m_toolOurFavs = makeTool(tr("Our Favs"));
    m_toolSearch = makeTool(tr("Search"));
    // A button group is exclusive by default: checking one tool unchecks the others, and clicking
    // the checked one does not uncheck it. Pages and single notes need no tool checked, which is
    // what uncheckTools is for.
    auto *group = new QButtonGroup(this);
    group->addButton(m_toolLatest);
    group->addButton(m_toolOurFavs);
    group->addButton(m_toolSearch);
    m_toolLatest->setChecked(true);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 6);
    header->addWidget(title);
    header->addSpacing(16);
    header->addWidget(m_toolLatest);
    header->addWidget(m_toolOurFavs);
    header->addWidget(m_toolSearch);
    header->addStretch(1);
    // Shown once the signed-in user is known.
    m_toolRequests = new QToolButton(this);
    m_toolRequests->setText(tr("Requests"));
    m_toolRequests->setAutoRaise(true);
    m_toolRequests->hide();
    m_toolOwnProfile = new QToolButton(this);
    m_toolOwnProfile->setText(tr("My Profile"));
    m_toolOwnProfile->setAutoRaise(true);
    m_toolOwnProfile->hide();
    m_toolSignIn = new QToolButton(this);
    m_toolSignIn->setObjectName(QStringLiteral("signin"));
    m_toolSignIn->setText(tr("Sign In"));
    m_toolSignIn->setAutoRaise(true);
    m_toolSignIn->hide();
    m_toolNotifications = new QToolButton(this);
    m_toolNotifications->setObjectName(QStringLiteral("notifications"));
    m_toolNotifications->setText(tr("Notifications"));
    m_toolNotifications->setAutoRaise(true);
    m_toolNotifications->hide();
    header->addWidget(m_toolNotifications);
    header->addWidget(m_toolRequests);
    header->addWidget(m_toolOwnProfile);
    header->addWidget(m_toolSignIn);

    m_pages = new QStackedWidget(this);
    m_noteView = new SocialNoteViewController(*m_feed, m_pages);
    m_searchView = new SocialSearchViewController(*m_search, m_pages);
    m_pages->addWidget(m_noteView);
    m_rowActions = std::make_unique<FeedRowActions>(*m_feed, m_transport, m_queue);
    // The view gets a plain pointer; the actions stay owned here and are destroyed after the view.
    m_noteView->setRowActions(m_rowActions.get());
    m_page = std::make_unique<CommunityPage>(m_transport, m_queue);
    // One header row serves the pages of users and tags alike. It stays hidden until showPageTools
    // hands it to the note view, and showPageRow fills it whenever m_page reports a change.
    m_pageRow = new SocialUserTableCell(m_noteView);
    m_pageRow->hide();
    connect(m_page.get(), &CommunityPage::changed, this, &SocialMainViewController::showPageRow);
    connect(m_page.get(), &CommunityPage::alertRequested, m_noteView, &SocialNoteViewController::showAlert);
    connect(m_pageRow, &SocialUserTableCell::followClicked, m_page.get(), &CommunityPage::follow);
    connect(m_pageRow, &SocialUserTableCell::menuClicked, this, &SocialMainViewController::showPageMenu);
    // A follow from the header: every row of that user shows it, and the strip reads whom one follows.
    connect(m_page.get(), &CommunityPage::followed, this, [this](const QString &user, int status) {
        m_feed->updateRowsOfOwner(user, [status](NoteShowing &row) { row.isfollowed = status; });
        if (m_userStrip)
            m_userStrip->reloadUsers();
    });
    // An administrator's suspension or restoring takes the user's notes off the lists or back.
    connect(m_page.get(), &CommunityPage::userStatusChanged, this, [this] {
        if (m_state == NoteDisplayState::profile)
            m_feed->start();
    });
    // The feed asks again while the service is away; once it answers, a page that failed is read again.
    connect(m_feed.get(), &CommunityFeed::serviceProblemChanged, this, [this] {
        if (m_state == NoteDisplayState::profile && m_feed->serviceProblem().isEmpty() && !m_page->problem().isEmpty())
            m_page->reload();
    });
    // A tag's page takes its picture from the first drawn page of its notes.
    connect(m_feed.get(), &CommunityFeed::rowChanged, this, [this](int index) {
        // The signal carries only a position, so it is checked against the notes as they are now
        // before one is read.
        if (m_state == NoteDisplayState::profile && m_page->showing().isTagView && index >= 0 && index < m_feed->notes().size())
            m_page->setTagPicture(m_feed->notes().at(index).firstPageThumbnail);
    });
    m_pages->addWidget(m_searchView);
    auto *layout = new QVBoxLayout(this);
    m_layout = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    // The panel is a stack of fixed width beside the pages. Opening a screen means making it
    // current and showing the stack, so a newly opened screen replaces the one before it.
    m_panel = new QStackedWidget(this);
    m_panel->setFixedWidth(340);
    m_panel->hide();
    // Comments are read by anyone; writing one needs a profile, which the service checks.
    m_comments = std::make_unique<CommunityComments>(m_transport, m_queue);
    m_commentsView = new SocialCommentsViewController(*m_comments, m_panel);
    m_panel->addWidget(m_commentsView);
    connect(m_commentsView, &SocialCommentsViewController::closeRequested, this, &SocialMainViewController::closePanel);
    connect(m_comments.get(), &CommunityComments::commentsCountChanged, m_feed.get(), &CommunityFeed::setCommentsCount);
    // The publisher starts without a user; setViewerUserRecordName and clearViewer keep its name
    // in step with the viewer.
    m_publisher = std::make_unique<NotePublisher>(m_transport, m_queue, QString());
    m_uploadView = new SocialUploadViewController(*m_publisher, m_panel);
    m_panel->addWidget(m_uploadView);
    connect(m_uploadView, &SocialUploadViewController::closeRequested, this, &SocialMainViewController::closePanel);
    // A note just published belongs at the top of the latest notes, and its first page on "Your Shares".
    connect(m_uploadView, &SocialUploadViewController::published, this, [this] {
        // Only the latest list is read again, so someone looking at a page, a search or another
        // list is not moved away from it.
        if (m_state == NoteDisplayState::latest)
            showList(NoteDisplayState::latest);
        if (m_userStrip)
            m_userStrip->reloadUsers();
    });
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(m_pages, 1);
    body->addWidget(m_panel);
    layout->addLayout(body, 1);

    connect(m_toolLatest, &QToolButton::clicked, this, [this] { showList(NoteDisplayState::latest); });
    connect(m_toolOurFavs, &QToolButton::clicked, this, [this] { showList(NoteDisplayState::ourfavs); });
    connect(m_toolSearch, &QToolButton::clicked, this, [this] { showList(NoteDisplayState::search); });
    connect(m_toolRequests, &QToolButton::clicked, this, &SocialMainViewController::showRequestsPanel);
    connect(m_toolOwnProfile, &QToolButton::clicked, this, &SocialMainViewController::showOwnProfile);
    connect(m_toolSignIn, &QToolButton::clicked, this, &SocialMainViewController::showSignInPanel);
    connect(m_toolNotifications, &QToolButton::clicked, this, &SocialMainViewController::showNotificationsPanel);
    connect(m_noteView, &SocialNoteViewController::userProfileRequested, this, &SocialMainViewController::showUserProfile);
    connect(m_noteView, &SocialNoteViewController::tagPageRequested, this, &SocialMainViewController::showTagProfile);
    connect(m_searchView, &SocialSearchViewController::userChosen, this, &SocialMainViewController::showUserProfile);
    connect(m_searchView, &SocialSearchViewController::tagChosen, this, &SocialMainViewController::showTagProfile);
    connect(m_searchView, &SocialSearchViewController::noteChosen, this, &SocialMainViewController::showNote);
    connect(m_noteView, &SocialNoteViewController::commentsRequested, this, &SocialMainViewController::showCommentsPanel);
    // A follow from a row changes whom the strip shows.
    connect(m_rowActions.get(), &FeedRowActions::followChanged, this, [this](const QString &user) {
        if (m_userStrip)
            m_userStrip->reloadUsers();
        // The page of that user shows the follow and the counts as the service now holds them.
        if (m_state == NoteDisplayState::profile && !m_page->showing().isTagView && m_page->showing().userrecordname == user)
            m_page->showUser(user);
    });
}

// Member objects are destroyed before the QWidget base deletes its children. Without these deletes
// the screens would outlive the feed, comments and other lists they refer to.
SocialMainViewController::~SocialMainViewController()
{
    // The screens go before the lists they show.
    delete m_userView;
    // Takes the note and search screens with it, and the header row as the note screen's child;
    // deleting the panel does the same for the side screens.
    delete m_pages;
    delete m_panel;
}

void SocialMainViewController::setLibrary(CommunityLibrary *library)
{
    m_rowActions->setLibrary(library);
}

// Makes everything that belongs to one signed-in user. An empty name is ignored, since signing out
// is the work of clearViewer. The same name again updates only the administrator flag here and in
// the row actions and the page; a different name replaces the side screens and the strip.
void SocialMainViewController::setViewerUserRecordName(const QString &userRecordName, bool isAdmin)
{
    if (userRecordName.isEmpty())
        return;
    m_isAdmin = isAdmin;
    m_rowActions->setViewer(userRecordName, isAdmin);
    m_page->setViewer(userRecordName, isAdmin);
    if (userRecordName == m_viewer)
        return;
    closePanel();
    // The old screens go first, because the assignments further down destroy the objects they
    // refer to. On the first sign-in the pointers are null and deleting them does nothing.
    delete m_profileView;
    delete m_requestsView;
    delete m_notificationsView;
    m_viewer = userRecordName;
    m_notifications = std::make_unique<CommunityNotifications>(m_transport, m_queue, m_viewer);
    m_notificationsView = new SocialNotificationViewController(*m_notifications, m_panel);
    m_panel->addWidget(m_notificationsView);
    connect(m_notificationsView, &SocialNotificationViewController::closeRequested, this, &SocialMainViewController::closePanel);
    // Likes and comments others made since the feed was read: its rows of those notes show the new counts.
    connect(m_notifications.get(), &CommunityNotifications::noteCountsRead, m_feed.get(),
            [this](const QString &note, qint64 likes, qint64 comments) {
                // Changes the counts in the feed's row for that note in place, without starting
                // the feed again.
                m_feed->updateRow(note, [likes, comments](NoteShowing &row) {
                    row.notelikescount = likes;
                    row.notecommentscount = comments;
                });
            });
    m_profile = std::make_unique<CommunityProfile>(m_transport, m_queue, m_viewer);
    m_requests = std::make_unique<FollowRequests>(m_transport, m_queue, m_viewer);
    m_profileView = new SocialProfileViewController(*m_profile, m_panel);
    m_requestsView = new SocialRequestsViewController(*m_requests, m_panel);
    m_panel->addWidget(m_profileView);
    m_panel->addWidget(m_requestsView);
    m_publisher->setViewerUserRecordName(m_viewer);
    // The connections made in this method have senders that are new for each viewer. They end with
    // those objects, so a change of viewer leaves no doubled handlers.
    connect(m_profileView, &SocialProfileViewController::closeRequested, this, &SocialMainViewController::closePanel);
    connect(m_requestsView, &SocialRequestsViewController::closeRequested, this, &SocialMainViewController::closePanel);
    connect(m_profile.get(), &CommunityProfile::saved, this, [this] {
        if (m_signIn)
            m_signIn->refreshRemembered();
    });
    connect(m_profileView, &SocialProfileViewController::signOutRequested, this, [this] {
        if (m_signIn)
            m_signIn->signOut();
        else
            clearViewer();
    });
    // Following from a profile, or answering requests, changes the strip and the count of requests.
    connect(m_profile.get(), &CommunityProfile::followed, this, [this] {
        if (m_userStrip)
            m_userStrip->reloadUsers();
    });
    connect(m_requests.get(), &FollowRequests::requestsCountUpdated, this, [this] {
        if (m_userStrip)
            m_userStrip->refreshRequestsCount();
    });

    // The strip's screen is deleted before the next line replaces the strip it shows.
    delete m_userView;
    m_userStrip = std::make_unique<UserStrip>(m_transport, m_queue, m_viewer);
    m_userView = new SocialUserViewController(*m_userStrip, this);
    // Index 0 of the layout is the header, so index 1 puts the strip between it and the body.
    m_layout->insertWidget(1, m_userView);
    // An empty name from the strip means no single user, and brings back the latest notes in place
    // of a page.
    connect(m_userView, &SocialUserViewController::openRequested, this, [this](const QString &user) {
        if (user.isEmpty())
            showList(NoteDisplayState::latest);
        else
            showUserProfile(user);
    });
    connect(m_userStrip.get(), &UserStrip::requestsCountChanged, this, &SocialMainViewController::showRequestsCount);
    connect(m_userStrip.get(), &UserStrip::changed, this, &SocialMainViewController::showOwnPhoto);
    // One's own profile saved: its photo and name on the strip and the header.
    connect(m_profile.get(), &CommunityProfile::saved, m_userStrip.get(), &UserStrip::reloadUsers);
    // Hands over the photo the sign-in already has before the strip is asked to read its users.
    if (m_signIn)
        m_userStrip->setOwnPhoto(m_signIn->currentUserPhoto());
    m_userStrip->reloadUsers();
    m_toolNotifications->show();
    m_toolRequests->show();
    m_toolOwnProfile->show();
    m_toolSignIn->hide();
}

// Undoes setViewerUserRecordName: first the screens, then the objects they show. It also sets the
// starting state when setSignIn finds nobody signed in, so it has to work with nothing to remove;
// deleting a null pointer and resetting an empty unique_ptr do nothing.
void SocialMainViewController::clearViewer()
{
    closePanel();
    delete m_profileView;
    delete m_requestsView;
    delete m_notificationsView;
    // The next setViewerUserRecordName deletes these pointers again before it sets them, so they
    // must be null in between.
    m_profileView = nullptr;
    m_requestsView = nullptr;
    m_notificationsView = nullptr;
    m_profile.reset();
    m_requests.reset();
    m_notifications.reset();
    m_toolNotifications->hide();
    delete m_userView;
    m_userView = nullptr;
    m_userStrip.reset();
    m_toolRequests->setText(tr("Requests"));
    m_toolOwnProfile->setIcon(QIcon());
    // Emptied so that the same user signing in again is not taken for the current viewer, which
    // would return early and leave the screens unmade.
    m_viewer.clear();
    m_isAdmin = false;
    m_rowActions->setViewer(QString(), false);
    m_page->setViewer(QString(), false);
    // Signed out, a page of one's own is nobody's: back to the latest notes.
    if (m_state == NoteDisplayState::profile)
        showList(NoteDisplayState::latest);
    m_publisher->setViewerUserRecordName(QString());
    m_toolRequests->hide();
    m_toolOwnProfile->hide();
    // Sign In is offered only when there is a sign-in object to serve it; without one the tool
    // would open nothing.
    m_toolSignIn->setVisible(m_signIn != nullptr);
}

void SocialMainViewController::setSignIn(CommunitySignIn *signIn)
{
    m_signIn = signIn;
    delete m_signInView;
    m_signInView = nullptr;
    if (!signIn)
        return;
    m_signInView = new SocialSignInViewController(*signIn, m_panel);
    m_panel->addWidget(m_signInView);
    connect(m_signInView, &SocialSignInViewController::closeRequested, this, &SocialMainViewController::closePanel);
    connect(signIn, &CommunitySignIn::signedIn, this, [this](const QString &viewer) {
        // The viewer is set before the list starts again, so the row actions and the page already
        // know who is asking.
        setViewerUserRecordName(viewer, m_signIn && m_signIn->isAdmin());
        // The lists asked before the sign-in may have been refused: read them again.
        if (m_state != NoteDisplayState::search && m_state != NoteDisplayState::profile)
            showList(m_state);
    });
    connect(signIn, &CommunitySignIn::signedOut, this, &SocialMainViewController::clearViewer);
    connect(signIn, &CommunitySignIn::ownProfileChanged, this, [this] {
        if (m_userStrip && m_signIn)
            m_userStrip->setOwnPhoto(m_signIn->currentUserPhoto());
    });
    // A sign-in completed before this call sent its signal before the connection above existed, so
    // the present state is read once here.
    if (signIn->isSignedIn())
        setViewerUserRecordName(signIn->viewerUserRecordName(), signIn->isAdmin());
    else
        clearViewer();
}

void SocialMainViewController::showOwnPhoto()
{
    // The signed-in user's photo, round, on My Profile; initials without one.
    const QImage photo = m_userStrip ? m_userStrip->ownPhoto() : QImage();
    constexpr int kSide = 22;
    // Drawn at twice the shown side: 22 gives 44, so a square photo of 256 pixels is scaled to 44
    // by 44 and stays sharp on a dense screen. KeepAspectRatioByExpanding makes the shorter side
    // 44, so the image leaves no gap.
    QImage round = photo.isNull() ? initialsAvatar(m_userStrip ? m_userStrip->ownUserName() : QString(), kSide * 2)
                                  : photo.scaled(kSide * 2, kSide * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (!photo.isNull()) {
        // The transparent fill leaves the corners outside the circle clear, so the header's own
        // colour shows through in either look.
        QImage clipped(round.size(), QImage::Format_ARGB32_Premultiplied);
        clipped.fill(Qt::transparent);
        QPainter painter(&clipped);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(QPointF(0, 0), QSizeF(round.size())));
        painter.setClipPath(circle);
        painter.drawImage(0, 0, round);
        // Ended before the copy below, since an image with an active painter is copied in full
        // instead of shared.
        painter.end();
        round = clipped;
    }
    m_toolOwnProfile->setIcon(QIcon(QPixmap::fromImage(round)));
    m_toolOwnProfile->setIconSize(QSize(kSide, kSide));
    m_toolOwnProfile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void SocialMainViewController::showRequestsCount()
{
    const auto count = m_userStrip ? m_userStrip->requestsCount() : std::nullopt;
    // The test is on the optional, not on its number: an unknown count shows the plain word, while
    // a known zero shows as "Requests · 0".
    m_toolRequests->setText(count ? tr("Requests · %1").arg(*count) : tr("Requests"));
}

void SocialMainViewController::showSignInPanel()
{
    if (!m_signInView)
        return;
    // Brought up to date at each opening, before it can be seen.
    m_signInView->refresh();
    m_panel->setCurrentWidget(m_signInView);
    m_panel->show();
}

void SocialMainViewController::uncheckTools()
{
    for (QToolButton *tool : {m_toolLatest, m_toolOurFavs, m_toolSearch}) {
        // An exclusive group refuses to uncheck its checked button, so the rule is lifted for the
        // moment of the change and put back at once. Turning it on again checks nothing by itself.
        tool->group()->setExclusive(false);
        tool->setChecked(false);
        tool->group()->setExclusive(true);
    }
}

void SocialMainViewController::showPageTools()
{
    // No tool is chosen while a page is shown.
    uncheckTools();
    // Set before the callers fill the page and start the feed, because the handlers of both
    // objects' signals act only in the profile state.
    m_state = NoteDisplayState::profile;
    m_pages->setCurrentWidget(m_noteView);
    m_noteView->setHeaderRow(m_pageRow);
}

void SocialMainViewController::showNote(const QString &noteRecordName)
{
    if (noteRecordName.isEmpty())
        return;
    // The note is chosen first, as showList starts the feed in the note state without telling it
    // what to read.
    m_feed->setOneNote(noteRecordName);
    showList(NoteDisplayState::note);
}

void SocialMainViewController::showUserProfile(const QString &userRecordName)
{
    if (userRecordName.isEmpty())
        return;
    // A page has two sources: m_page reads the header row's data and the feed reads the notes
    // below it. The feed must be pointed at the user before start, or it would read what it was
    // last set to.
    showPageTools();
    m_page->showUser(userRecordName);
    m_feed->setUserNotes(userRecordName);
    m_feed->start();
}

void SocialMainViewController::showTagProfile(const QString &tag)
{
    // Brings the spellings of a tag to one form: " #Chess " is trimmed to "#Chess", lowered to
    // "#chess" and stripped to "chess". A "#" alone becomes empty and opens no page.
    const QString name = tag.trimmed().toLower().remove(QLatin1Char('#'));
    if (name.isEmpty())
        return;
    showPageTools();
    m_page->showTag(name);
    m_feed->setTagNotes(name);
    m_feed->start();
}

void SocialMainViewController::showOwnProfile()
{
    if (m_viewer.isEmpty())
        return;
    // Opens both views of oneself: the public page in the middle and the profile screen at the
    // side.
    showUserProfile(m_viewer);
    showProfilePanel(m_viewer);
}

void SocialMainViewController::showPageRow()
{
    // The last argument tells the row whether the page has any menu entries at the moment.
    m_pageRow->configure(m_page->showing(), m_page->problem(), m_page->isBusy(), !m_page->menuEntries().isEmpty());
}

void SocialMainViewController::showPageMenu(QWidget *anchor)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("usermenu"));
    for (const CommunityPage::MenuEntry entry : m_page->menuEntries())
        menu->addAction(menuEntryText(entry), this, [this, entry] { confirmPageEntry(int(entry)); });
    // A menu that is not shown does not close, so WA_DeleteOnClose would not delete an empty one;
    // it is deleted by hand.
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    // The menu opens at the anchor's lower left corner, or at the pointer when there is no anchor.
    // popup returns at once, and a chosen entry arrives later through its action.
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void SocialMainViewController::confirmPageEntry(int entry)
{
    const auto chosen = CommunityPage::MenuEntry(entry);
    const bool deleting = chosen == CommunityPage::MenuEntry::deleteAccount;
    // Every entry but deletion and suspension runs at once, including the one that restores an
    // account.
    if (!deleting && chosen != CommunityPage::MenuEntry::suspendAccount) {
        m_page->run(chosen);
        return;
    }
    // Destructive entries are asked about first; only their own button goes on.
    auto *question = new QMessageBox(QMessageBox::NoIcon, QString(),
                                     QCoreApplication::translate("community", deleting ? kConfirmDeleteAccountText : kConfirmSuspendAccountText),
                                     QMessageBox::NoButton, this);
    question->setObjectName(QStringLiteral("confirmaccount"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *go = question->addButton(deleting ? tr("Delete") : tr("Suspend"), QMessageBox::DestructiveRole);
    question->addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter out of habit does not delete or suspend an account.
    question->setDefaultButton(QMessageBox::Cancel);
    connect(question, &QMessageBox::buttonClicked, this, [this, go, chosen](QAbstractButton *button) {
        if (button == go)
            m_page->run(chosen);
    });
    // open returns without waiting, so the answer comes through buttonClicked; the lambda holds
    // copies of the button pointer and the entry because this call is over by then.
    question->open();
}

void SocialMainViewController::showProfilePanel(const QString &userRecordName)
{
    // The profile and its screen are made and dropped together, so this one test covers both
    // pointers. Requests and notifications follow the same rule.
    if (!m_profile || userRecordName.isEmpty())
        return;
    m_profile->load(userRecordName);
    m_panel->setCurrentWidget(m_profileView);
    m_panel->show();
}

void SocialMainViewController::showRequestsPanel()
{
    if (!m_requests)
        return;
    // Read anew at each opening, so requests that came in since the last one are asked for.
    m_requests->load();
    m_panel->setCurrentWidget(m_requestsView);
    m_panel->show();
}

void SocialMainViewController::showNotificationsPanel()
{
    if (!m_notifications)
        return;
    m_notifications->load();
    m_panel->setCurrentWidget(m_notificationsView);
    m_panel->show();
}

void SocialMainViewController::showCommentsPanel(const QString &noteRecordName)
{
    if (!m_comments || noteRecordName.isEmpty())
        return;
    // Comments need no viewer, so this panel opens signed out too. One comments object serves all
    // notes, and loading points it at the chosen note before the panel shows.
    m_comments->load(noteRecordName);
    m_panel->setCurrentWidget(m_commentsView);
    m_panel->show();
}

void SocialMainViewController::showUploadPanel()
{
    if (!m_uploadView)
        return;
    // Once the view has tags they are kept; while it has none, each opening asks again, so a
    // failed request is made up for later.
    if (!m_uploadView->hasPopularTags())
        fetchPopularTags();
    m_panel->setCurrentWidget(m_uploadView);
    m_panel->show();
}

void SocialMainViewController::fetchPopularTags()
{
    // The most used tags, for the description's suggestions; without an answer the list stays empty.
    auto names = std::make_shared<QStringList>();
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, queries::popularTags());
    // The completion block ignores the cursor to further results, so this limit of 400 also bounds
    // the whole list.
    query->resultsLimit = 400;
    query->desiredKeys = {QStringLiteral("sntag")};
    query->recordFetchedBlock = [names](const cloud::Record &record) { names->append(recordText(record, QStringLiteral("sntag"))); };
    // The view may be deleted before the answer arrives; a QPointer then becomes null, where a
    // plain pointer would dangle.
    QPointer<SocialUploadViewController> view(m_uploadView);
    query->queryCompletionBlock = [names, view](const std::optional<QString> &, const std::optional<cloud::CloudError> &error) {
        if (error)
            return;
        // The block may run on a worker thread, and widgets may be touched only on the
        // application's thread. The call is queued there, and the view is tested at that point,
        // not before.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [names, view] {
                if (view)
                    view->setPopularTags(*names);
            },
            Qt::QueuedConnection);
    };
    m_queue.addOperation(query);
}

SocialUploadViewController *SocialMainViewController::uploadView() const
{
    // Gives the view only while the user can have it in front of them: isVisible is also false
    // while a parent is hidden, and the stack may be showing another screen.
    return m_uploadView && m_panel->isVisible() && m_panel->currentWidget() == m_uploadView ? m_uploadView : nullptr;
}

void SocialMainViewController::closePanel()
{
    // Only hides the stack: the current screen and whatever was typed in it stay for the next
    // opening.
    m_panel->hide();
}

QWidget *SocialMainViewController::panel() const
{
    return m_panel;
}

// The one way to a list, and the way out of a page: whatever comes next, the header row is taken
// off and the page cleared. The state is set first, so signals raised on the way no longer find
// the profile state.
void SocialMainViewController::showList(NoteDisplayState state)
{
    m_state = state;
    m_noteView->setHeaderRow(nullptr);
    m_page->clear();
    if (state == NoteDisplayState::profile)
        return;
    if (state == NoteDisplayState::search) {
        // Needed when the call comes from code and not from a click. setChecked does not emit
        // clicked, so this does not run showList a second time.
        m_toolSearch->setChecked(true);
        m_pages->setCurrentWidget(m_searchView);
        m_searchView->searchBar()->setFocus();
        return;
    }
    m_pages->setCurrentWidget(m_noteView);
    if (state == NoteDisplayState::note) {
        // The note chosen last stays the feed's one row; no tool is chosen while it shows.
        uncheckTools();
    } else {
        (state == NoteDisplayState::latest ? m_toolLatest : m_toolOurFavs)->setChecked(true);
        // Tells the feed which of the two lists to read: false for the latest notes, true for the
        // favourites. The note state skips this, as it would replace the note chosen in showNote.
        m_feed->setEditorsChoiceOnly(state == NoteDisplayState::ourfavs);
    }
    // Reached for the list already shown too, so a second click on Latest starts the feed again;
    // the handlers after publishing and signing in rely on that.
    m_feed->start();
}

}  // namespace community::screens
