/*
 * Keeps the state behind the header of one user's or tag's page and carries out its follow,
 * privacy and account actions. A user's page is delegated to a CommunityProfile, whose signals are
 * copied into m_showing by showProfile(); a tag's page is read here by two requests counted in
 * m_tagWaiting. Showing or clearing a page raises m_generation, and answers that carry an older
 * number are dropped. Until the follow state is set and nothing is pending, menuEntries() is
 * empty, and run() accepts just what that list offers. State is changed on the main thread, and
 * changed() tells the row to read it again.
 */
#include "community/screens/CommunityPage.h"

#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/CommunityProfile.h"
#include "community/screens/FeedRowActions.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

namespace community::screens {

// The operations' callbacks hold m_alive weakly, so the token expires with the page and a late
// answer can be told from a timely one. The int's value has no meaning.
CommunityPage::CommunityPage(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_alive(std::make_shared<int>(0))
{
}

// Defined here, where CommunityProfile is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
CommunityPage::~CommunityPage() = default;

void CommunityPage::setViewer(const QString &viewerUserRecordName, bool isAdmin)
{
    // The same viewer and role again would otherwise throw away the page shown and repeat its
    // requests.
    if (viewerUserRecordName == m_viewer && isAdmin == m_isAdmin)
        return;
    m_viewer = viewerUserRecordName;
    m_isAdmin = isAdmin;
    // The follow state and the menu depend on who looks: the page is read again for them.
    reload();
}

void CommunityPage::reload()
{
    // With no page shown, the new viewer and role are just kept; the next showUser() or showTag()
    // uses them.
    if (!m_shown)
        return;
    // Copies: showing a page starts from an empty header.
    if (m_showing.isTagView)
        showTag(QString(m_showing.tag));
    else
        showUser(QString(m_showing.userrecordname));
}

bool CommunityPage::isBusy() const
{
    // Either kind of page may be waiting: a tag's requests are counted here, a user's by the
    // profile, and there is no profile on a tag's page.
    return m_tagWaiting > 0 || (m_profile && m_profile->isBusy());
}

void CommunityPage::clear()
{
    // Answers still on their way belong to the old number and will be dropped, so they cannot fill
    // the emptied header.
    ++m_generation;
    m_shown = false;
    m_showing = UserShowing{};
    m_problem.clear();
    m_profile.reset();
    m_tagWaiting = 0;
    emit changed();
}

void CommunityPage::showUser(const QString &userRecordName)
{
    // Raising the number makes a tag's pending answers stale. They return before counting down,
    // which is why m_tagWaiting has to be set to 0 by hand here.
    ++m_generation;
    m_shown = true;
    m_tagWaiting = 0;
    m_problem.clear();
    m_showing = UserShowing{};
    m_showing.userrecordname = userRecordName;
    // Each showing gets a new profile, built with the viewer of this moment. A later change of
    // viewer reaches it only by way of reload(), which builds another.
    m_profile = std::make_unique<CommunityProfile>(m_transport, m_queue, m_viewer);
    // Set before load(), so that it is in force when the record's status is judged: an
    // administrator sees a suspended user, others get a problem text.
    m_profile->setShowsInactive(m_isAdmin);
    connect(m_profile.get(), &CommunityProfile::changed, this, &CommunityPage::showProfile);
    connect(m_profile.get(), &CommunityProfile::saved, this, &CommunityPage::showProfile);
    connect(m_profile.get(), &CommunityProfile::followed, this, &CommunityPage::followed);
    connect(m_profile.get(), &CommunityProfile::statusChanged, this, &CommunityPage::userStatusChanged);
    m_profile->load(userRecordName);
    emit changed();
}

// Runs at every change of the profile, also while it is still reading, so the text and counts may
// arrive ahead of the photo and the follow state.
void CommunityPage::showProfile()
{
    if (!m_profile)
        return;
    const CommunityProfile::Fields &fields = m_profile->fields();
    m_problem = m_profile->problem();
    m_showing.username = fields.userName;
    m_showing.userBio = fields.bio;
    m_showing.userposts = fields.notesCount;
    m_showing.userfollowers = fields.followersCount;
    m_showing.userfollowings = fields.followingsCount;
    m_showing.userispublic = fields.isPublic;
    m_showing.userstatus = fields.status;
    // Both conditions are needed. The profile's record can arrive before the query for the follow;
    // reading followStatus then would find it empty and show a followed user as not followed, with
    // Follow on offer.
    if (m_profile->isLoaded() && !m_profile->isBusy()) {
        m_showing.userphoto = fields.photo;
        if (m_profile->isOwnProfile())
            m_showing.isfollowing = UserShowing::kOwnPage;
        else
            m_showing.isfollowing = fields.followStatus.value_or(UserShowing::kNotFollowing);
    } else if (!m_profile->isBusy() && !m_problem.isEmpty()) {
        // A user who is gone: the row stops loading and says so.
        m_showing.userphoto = QImage();
        // Gives the follow state a value, so it no longer counts as unread. isOwnPage() compares
        // record names and ignores this value, so it does not turn another user's page into the
        // viewer's own.
        m_showing.isfollowing = UserShowing::kOwnPage;
    }
    emit changed();
}

// The name and bio need no request and are set at once; the counts and the follow state come from
// loadTag().
void CommunityPage::showTag(const QString &tag)
{
    ++m_generation;
    m_shown = true;
    m_problem.clear();
    m_profile.reset();
    m_showing = UserShowing{};
    m_showing.isTagView = true;
    m_showing.tag = tag;
    m_showing.username = QStringLiteral("#") + tag;
    m_showing.userBio = QCoreApplication::translate("community", kTagPageBio);
    loadTag();
    emit changed();
}

void CommunityPage::loadTag()
{
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    const QString tag = m_showing.tag;
    // One wait for the tag's record and one for the viewer's follow. It is assigned, not added,
    // because requests of an earlier page are stale and never count down.
    m_tagWaiting = 2;
    // Called once by each current answer. When the second one finds no problem and no picture yet,
    // it stores a null image: a value that says reading is over, while setTagPicture() may still
    // replace it.
    auto done = [this] {
        if (--m_tagWaiting == 0 && m_problem.isEmpty() && !m_showing.userphoto)
            m_showing.userphoto = QImage();
        emit changed();
    };
    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(
        m_transport, cloud::DatabaseScope::Public, QList<cloud::RecordID>{{QStringLiteral("Tags.") + tag, cloud::RecordZoneID::defaultZone()}});
    // Only the two counts shown are asked for; sntag comes along but is not read below.
    fetch->desiredKeys = {QStringLiteral("sntag"), QStringLiteral("snnotescount"), QStringLiteral("snfollowerscount")};
    fetch->fetchRecordsCompletionBlock = [this, alive, generation, tag, done](const QList<cloud::Record> &records,
                                                                              const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, tag, records, error, done] {
            if (generation != m_generation)
                return;
            // A PartialFailure is not reported as such. With a single record asked for, it falls
            // through to the next test, where the missing record gives the clearer text about the
            // tag.
            if (error && error->code != cloud::ErrorCode::PartialFailure) {
                m_problem = serviceProblemText(*error);
            } else if (records.isEmpty() || records.first().recordType() != QLatin1String("Tags")) {
                m_problem = tr("No published note carries #%1.").arg(tag);
            } else {
                m_showing.userposts = recordInteger(records.first(), QStringLiteral("snnotescount"));
                m_showing.userfollowers = recordInteger(records.first(), QStringLiteral("snfollowerscount"));
            }
            if (!m_problem.isEmpty())
                m_showing.userphoto = QImage();
            done();
        });
    };
    m_queue.addOperation(fetch);

    // With no viewer there is no follow to look up, so the second wait is taken back (2 becomes 1)
    // and the tag's own answer completes the page.
    if (m_viewer.isEmpty()) {
        // Signed out: nobody follows; Follow asks to sign in.
        m_showing.isfollowing = UserShowing::kNotFollowing;
        --m_tagWaiting;
        return;
    }
    // Shared by the two blocks below: the first sets it when a record arrives, the second reads it
    // at the end. One record proves the follow, hence the limit of 1.
    auto found = std::make_shared<bool>(false);
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, queries::tagFollowOf(m_viewer, tag));
    query->resultsLimit = 1;
    query->recordFetchedBlock = [found](const cloud::Record &) { *found = true; };
    query->queryCompletionBlock = [this, alive, generation, found, done](const std::optional<QString> &, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, found, error, done] {
            if (generation != m_generation)
                return;
            if (error)
                m_problem = serviceProblemText(*error);
            // Set after an error too, so that the state has a value in either case; the problem
            // text then tells why it may not be right.
            m_showing.isfollowing = *found ? 0 : UserShowing::kNotFollowing;
            done();
        });
    };
    m_queue.addOperation(query);
}

void CommunityPage::setTagPicture(const QImage &picture)
{
    // The first real picture wins: one is taken while userphoto is unset or holds a null image,
    // and later ones are ignored until the page is shown anew.
    if (!m_shown || !m_showing.isTagView || picture.isNull() || (m_showing.userphoto && !m_showing.userphoto->isNull()))
        return;
    m_showing.userphoto = picture;
    emit changed();
}

void CommunityPage::follow()
{
    if (!m_shown || isBusy())
        return;
    // Asked before the state is looked at, so a signed-out viewer gets the sign-in text whatever
    // the page shows.
    if (m_viewer.isEmpty()) {
        emit alertRequested(QCoreApplication::translate("community", kPleaseSignInText));
        return;
    }
    const std::optional<int> state = m_showing.isfollowing;
    // An unset state is still being read. A user already followed (0) or already asked (1) stops
    // here, so no second request goes out for them.
    if (!state || (*state != UserShowing::kNotFollowing && *state != 2))
        return;
    if (m_showing.isTagView)
        changeTagFollow(true);
    else if (m_profile)
        m_profile->follow();
}

void CommunityPage::changeTagFollow(bool follow)
{
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    // Makes the page busy, which closes follow() and empties the menu until the answer is in, so a
    // second tap cannot send the request twice.
    ++m_tagWaiting;
    auto operation = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(follow ? operations::kFollowTag : operations::kUnfollowTag),
                                                                 QJsonObject{{QStringLiteral("tag"), m_showing.tag}});
    operation->completionBlock = [this, alive, generation, follow](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, follow, answer, error] {
            if (generation != m_generation)
                return;
            // Counted down only after the generation test: a newer page has set its own count, and
            // a stale answer would lower that one.
            --m_tagWaiting;
            if (error) {
                emit alertRequested(serviceProblemText(*error));
            } else {
                // The count shown is the service's own.
                m_showing.isfollowing = follow ? 0 : UserShowing::kNotFollowing;
                // If the answer carries no followersCount, the number already shown is passed as
                // the default and stays.
                m_showing.userfollowers = answer.value(QStringLiteral("followersCount")).toInteger(m_showing.userfollowers);
                if (follow)
                    emit tagFollowed(m_showing.tag);
            }
            emit changed();
        });
    };
    m_queue.addOperation(operation);
    emit changed();
}

// Built afresh from the current state at each call, so the entries are only as good as the moment
// they were asked for.
QList<CommunityPage::MenuEntry> CommunityPage::menuEntries() const
{
    QList<MenuEntry> entries;
    if (!m_shown || isBusy() || !m_showing.isfollowing)
        return entries;
    if (isOwnPage()) {
        entries.append(m_showing.userispublic ? MenuEntry::makeMePrivate : MenuEntry::makeMePublic);
        return entries;
    }
    const int state = *m_showing.isfollowing;
    // A page with a problem, or a user whose status is not 0, cannot be newly followed; ending a
    // follow that exists is left open below.
    if (m_problem.isEmpty() && m_showing.userstatus == 0 && (state == UserShowing::kNotFollowing || state == 2))
        entries.append(MenuEntry::follow);
    // A user or a tag followed may be unfollowed.
    if (state == 0)
        entries.append(MenuEntry::unfollow);
    // An administrator's actions on another user; a deleted account stays deleted.
    if (m_isAdmin && !m_showing.isTagView && m_profile && m_profile->isLoaded()) {
        // For example, status 0 gives suspend and delete, -1 gives unsuspend and delete, and -2
        // gives neither.
        if (m_showing.userstatus == 0)
            entries.append(MenuEntry::suspendAccount);
        else if (m_showing.userstatus == -1)
            entries.append(MenuEntry::unsuspendAccount);
        if (m_showing.userstatus != -2)
            entries.append(MenuEntry::deleteAccount);
    }
    return entries;
}

void CommunityPage::run(MenuEntry entry)
{
    // The state may have moved while the menu was open. An entry that is no longer offered, or
    // chosen while a request is pending, does nothing.
    if (!menuEntries().contains(entry))
        return;
    switch (entry) {
    case MenuEntry::makeMePrivate:
    case MenuEntry::makeMePublic:
        if (m_profile)
            m_profile->savePublic(entry == MenuEntry::makeMePublic);
        break;
    case MenuEntry::follow:
        follow();
        break;
    case MenuEntry::unfollow:
        if (m_showing.isTagView)
            changeTagFollow(false);
        else if (m_profile)
            m_profile->unfollow();
        break;
    case MenuEntry::suspendAccount:
    case MenuEntry::unsuspendAccount:
    case MenuEntry::deleteAccount:
        if (m_profile)
            m_profile->saveUserStatus(entry == MenuEntry::suspendAccount ? -1 : entry == MenuEntry::deleteAccount ? -2 : 0);
        break;
    }
}

// The switch has no default, so a compiler can warn when a new entry lacks its text; the empty
// string after it serves values outside the enum.
QString menuEntryText(CommunityPage::MenuEntry entry)
{
    switch (entry) {
    case CommunityPage::MenuEntry::makeMePrivate:
        return QCoreApplication::translate("community", "Make me Private");
    case CommunityPage::MenuEntry::makeMePublic:
        return QCoreApplication::translate("community", "Make me Public");
    case CommunityPage::MenuEntry::follow:
        return QCoreApplication::translate("community", "Follow");
    case CommunityPage::MenuEntry::unfollow:
        return QCoreApplication::translate("community", "Unfollow");
    case CommunityPage::MenuEntry::suspendAccount:
        return QCoreApplication::translate("community", "Suspend this Account");
    case CommunityPage::MenuEntry::unsuspendAccount:
        return QCoreApplication::translate("community", "Unsuspend this Account");
    case CommunityPage::MenuEntry::deleteAccount:
        return QCoreApplication::translate("community", "Delete this Account");
    }
    return {};
}

}  // namespace community::screens
