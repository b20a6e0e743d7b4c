/*
 * Carries out the feed rows' actions and keeps what the viewer sees on each row up to date in the
 * feed. Appended rows, a new viewer and a new library lead to lookUpRows, which fills in what is
 * known locally and queues queries for likes and follows. Like, follow and download set a busy
 * flag on the row until their answer comes. Completion blocks hand their work to onMainThread
 * together with a weak copy of m_alive, then find their rows again by record name or owner, so no
 * row pointer is kept across a wait.
 */
#include "community/screens/FeedRowActions.h"

#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/DownloadNoteOperation.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunityLibrary.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

namespace community::screens {

namespace {

// The source text is itself the lookup key, so the constants passed in must match the translations
// of the "community" context.
QString rowText(const char *source)
{
    return QCoreApplication::translate("community", source);
}

}  // namespace

// The feed and the queue are held by reference and must outlive this object. Of m_alive only the
// lifetime matters, not the number in it: callbacks hold it weakly, so it expires with this
// object.
FeedRowActions::FeedRowActions(CommunityFeed &feed, std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                               QObject *parent)
    : QObject(parent), m_feed(feed), m_transport(std::move(transport)), m_queue(queue), m_alive(std::make_shared<int>(0))
{
    // Once the table has its new rows.
    connect(&m_feed, &CommunityFeed::rowsAppended, this, &FeedRowActions::lookUpRows, Qt::QueuedConnection);
}

FeedRowActions::~FeedRowActions() = default;

// Look-ups still out for the previous viewer are not cancelled; their answers are dropped because
// each one carries the viewer it was asked for.
void FeedRowActions::setViewer(const QString &viewerUserRecordName, bool isAdmin)
{
    m_viewer = viewerUserRecordName;
    // Reads m_viewer, so the name has to be set first. An empty name with isAdmin true still gives
    // false, which lets canMarkAsOurFavs test this flag alone.
    m_isAdmin = !m_viewer.isEmpty() && isAdmin;
    // The rows shown already learn what this viewer did with them.
    lookUpRows(0, int(m_feed.notes().size()));
}

// The library is not owned, and null is allowed: every row then counts as not in the library and
// getOrOpen does nothing. For a signed-in viewer this also asks for likes and follows again.
void FeedRowActions::setLibrary(CommunityLibrary *library)
{
    m_library = library;
    lookUpRows(0, int(m_feed.notes().size()));
}

// Works in two passes: names and owners are copied out first, then the rows are updated by name,
// so nothing depends on positions in the list while rows change. The range is cut to the feed's
// present size, as the queued signal can arrive late: first 20 and count 10 with 25 notes covers
// rows 20 to 24.
void FeedRowActions::lookUpRows(int first, int count)
{
    QStringList names;
    QStringList owners;
    for (int i = first; i < first + count && i < m_feed.notes().size(); ++i) {
        names.append(m_feed.notes().at(i).noterecordname);
        const QString &owner = m_feed.notes().at(i).userrecordname;
        // Each owner is asked about once, however many rows they have: ten notes of one owner cost
        // one follow query. The viewer's own name is left out.
        if (!owner.isEmpty() && owner != m_viewer && !owners.contains(owner))
            owners.append(owner);
    }
    for (const QString &name : names) {
        // When someone is signed in, the follow state of other people's rows is left alone here;
        // lookUpFollow's answer sets it.
        m_feed.updateRow(name, [&](NoteShowing &row) {
            row.isOwnNote = !m_viewer.isEmpty() && row.userrecordname == m_viewer;
            row.isInLibrary = !libraryNoteOf(row).isEmpty();
            if (m_viewer.isEmpty())
                row.noteisLiked.reset();
            // Signed out, every owner may be followed (after signing in); one's own notes offer nothing.
            if (row.isOwnNote)
                row.isfollowed = NoteShowing::kOwnNote;
            else if (m_viewer.isEmpty())
                row.isfollowed = NoteShowing::kNotFollowing;
        });
        // Likes belong to a note, not an owner, so this is one query per row.
        if (!m_viewer.isEmpty())
            lookUpLike(name);
    }
    if (!m_viewer.isEmpty())
        for (const QString &owner : owners)
            lookUpFollow(owner);
}

// Finds the viewer's follow record for one owner and writes its status to all of that owner's
// rows. One record decides, hence the limit of 1.
void FeedRowActions::lookUpFollow(const QString &ownerUserRecordName)
{
    // Shared by the two blocks below, which run after this function has returned. If no record is
    // fetched the value stays as set here, so an empty result means not following.
    auto status = std::make_shared<int>(NoteShowing::kNotFollowing);
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, queries::followOf(m_viewer, ownerUserRecordName));
    query->resultsLimit = 1;
    query->desiredKeys = {QStringLiteral("snstatus")};
    query->recordFetchedBlock = [status](const cloud::Record &record) { *status = int(recordInteger(record, QStringLiteral("snstatus"))); };
    const std::weak_ptr<int> alive = m_alive;
    const QString viewer = m_viewer;
    query->queryCompletionBlock = [this, alive, status, viewer, ownerUserRecordName](const std::optional<QString> &,
                                                                                     const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, status, viewer, ownerUserRecordName, error] {
            // If the viewer changed while the query was out, the answer describes somebody else's
            // follow.
            if (viewer != m_viewer)
                return;
            // A look-up that failed offers no follow: the row cannot tell where the follow stands.
            m_feed.updateRowsOfOwner(ownerUserRecordName, [&](NoteShowing &row) {
                // While a follow is on its way, its own answer or its undoing sets the state, so a
                // look-up that ends in between must not overwrite it.
                if (!row.isFollowBusy)
                    row.isfollowed = error ? std::optional<int>(NoteShowing::kOwnNote) : std::optional<int>(*status);
            });
        });
    };
    m_queue.addOperation(query);
}

// Marks all rows of the owner busy, not just the one clicked, so a second click on another note of
// the same owner sends no second request.
void FeedRowActions::follow(const QString &noteRecordName)
{
    const NoteShowing *row = m_feed.note(noteRecordName);
    if (!row || row->isFollowBusy || row->isOwnNote || row->userrecordname.isEmpty())
        return;
    if (m_viewer.isEmpty()) {
        emit alertRequested(rowText(kPleaseSignInText));
        return;
    }
    // Copied out of the row because the callbacks run later, when the pointer may no longer lead
    // to it.
    const QString owner = row->userrecordname;
    const std::optional<int> before = row->isfollowed;
    m_feed.updateRowsOfOwner(owner, [](NoteShowing &shown) { shown.isFollowBusy = true; });
    request(
        QLatin1String(operations::kFollow), {{QStringLiteral("userRecordName"), owner}},
        [this, owner](const QJsonObject &answer) {
            // An answer without a numeric status counts as not following.
            const int status = answer.value(QStringLiteral("status")).toInt(NoteShowing::kNotFollowing);
            m_feed.updateRowsOfOwner(owner, [&](NoteShowing &shown) {
                shown.isFollowBusy = false;
                shown.isfollowed = status;
            });
            emit followChanged(owner, status);
        },
        [this, owner, before] {
            m_feed.updateRowsOfOwner(owner, [&](NoteShowing &shown) {
                shown.isFollowBusy = false;
                shown.isfollowed = before;
            });
        });
}

// The mere existence of a record is the like; none of its fields are read. A query that ends
// without one sets the row to false, which differs from the unset value of a like not yet known.
void FeedRowActions::lookUpLike(const QString &noteRecordName)
{
    auto found = std::make_shared<bool>(false);
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, queries::likeOf(m_viewer, noteRecordName));
    query->resultsLimit = 1;
    query->recordFetchedBlock = [found](const cloud::Record &) { *found = true; };
    const std::weak_ptr<int> alive = m_alive;
    const QString viewer = m_viewer;
    query->queryCompletionBlock = [this, alive, found, viewer, noteRecordName](const std::optional<QString> &,
                                                                               const std::optional<cloud::CloudError> &error) {
        if (error)
            return;  // unknown stays unknown; a like then counts the note as not liked yet
        onMainThread(alive, [this, found, viewer, noteRecordName] {
            if (viewer != m_viewer)
                return;
            m_feed.updateRow(noteRecordName, [&](NoteShowing &row) {
                // A like or unlike under way already shows its intended state, which this older
                // answer would turn back.
                if (!row.isLiking)
                    row.noteisLiked = *found;
            });
        });
    };
    m_queue.addOperation(query);
}

// Sends one service call and runs either done or failed with its outcome. The failed callback may
// be left out, as marking and deleting do, but done is called unchecked and must be given. On an
// error failed runs before the alert is emitted, so the row is already restored when the message
// appears.
void FeedRowActions::request(const QString &operation, const QJsonObject &body, std::function<void(const QJsonObject &)> done,
                             std::function<void()> failed)
{
    auto call = std::make_shared<CommunityRequestOperation>(m_transport, operation, body);
    const std::weak_ptr<int> alive = m_alive;
    call->completionBlock = [this, alive, done, failed](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, done, failed, answer, error] {
            if (error) {
                if (failed)
                    failed();
                emit alertRequested(serviceProblemText(*error));
                return;
            }
            done(answer);
        });
    };
    m_queue.addOperation(call);
}

// Changes the row before the service answers, then takes over the service's numbers or puts the
// old ones back.
void FeedRowActions::like(const QString &noteRecordName)
{
    const NoteShowing *row = m_feed.note(noteRecordName);
    // One's own note is not liked; a like on its way is let finish first.
    if (!row || row->isLiking || (!m_viewer.isEmpty() && row->userrecordname == m_viewer))
        return;
    if (m_viewer.isEmpty()) {
        emit alertRequested(rowText(kPleaseSignInText));
        return;
    }
    // Shown at once; the service's count follows. A like whose state is not known yet counts as a like.
    const bool wasLiked = row->noteisLiked.value_or(false);
    const qint64 countBefore = row->notelikescount;
    m_feed.updateRow(noteRecordName, [&](NoteShowing &shown) {
        shown.noteisLiked = !wasLiked;
        // A count of 12 becomes 11 on an unlike and 13 on a like. An outdated count of 0 stays 0
        // on an unlike, which is why a failure restores countBefore instead of adding one back.
        shown.notelikescount = std::max<qint64>(0, countBefore + (wasLiked ? -1 : 1));
        shown.isLiking = true;
    });
    request(
        QLatin1String(operations::kLike), {{QStringLiteral("noteRecordName"), noteRecordName}, {QStringLiteral("liked"), !wasLiked}},
        [this, noteRecordName](const QJsonObject &answer) {
            m_feed.updateRow(noteRecordName, [&](NoteShowing &shown) {
                shown.isLiking = false;
                // An answer without "liked" reads as not liked, while one without "likesCount"
                // keeps the count already shown.
                shown.noteisLiked = answer.value(QStringLiteral("liked")).toBool();
                shown.notelikescount = answer.value(QStringLiteral("likesCount")).toInteger(shown.notelikescount);
            });
        },
        // Not taken: the row shows again what the service holds.
        [this, noteRecordName, wasLiked, countBefore] {
            m_feed.updateRow(noteRecordName, [&](NoteShowing &shown) {
                shown.isLiking = false;
                shown.noteisLiked = wasLiked;
                shown.notelikescount = countBefore;
            });
        });
}

// The library is asked before the sign-in check, so a signed-out user can still open a note
// downloaded earlier.
void FeedRowActions::getOrOpen(const QString &noteRecordName)
{
    const NoteShowing *row = m_feed.note(noteRecordName);
    if (!row || row->isDownloading || !m_library)
        return;
    if (const QString inLibrary = libraryNoteOf(*row); !inLibrary.isEmpty()) {
        m_library->openNote(inLibrary);
        return;
    }
    if (m_viewer.isEmpty()) {
        emit alertRequested(rowText(kSignInToDownloadText));
        return;
    }
    m_feed.updateRow(noteRecordName, [](NoteShowing &shown) { shown.isDownloading = true; });
    // The save block uses this local pointer, not m_library, so a download saves into the library
    // it began with even if setLibrary is called meanwhile. That library must live until the
    // operation ends.
    CommunityLibrary *library = m_library;
    auto download = std::make_shared<DownloadNoteOperation>(m_transport, noteRecordName, library->assetFolder(),
                                                            [library](const QList<cloud::Record> &records) { return library->saveDownloadedNote(records); });
    const std::weak_ptr<int> alive = m_alive;
    download->downloadCompletionBlock = [this, alive, noteRecordName](const QList<cloud::Record> &, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, noteRecordName, error] {
            // The operation ends without an error only once the library's save succeeded; a cancel can
            // come after that save, so then the library says.
            const bool cancelled = error && error->code == cloud::ErrorCode::OperationCancelled;
            // No error gives true, a cancel gives whatever the library holds now, and any other
            // error gives false.
            const bool saved = !error || (cancelled && m_library && m_library->hasNote(noteRecordName));
            m_feed.updateRow(noteRecordName, [&](NoteShowing &shown) {
                shown.isDownloading = false;
                shown.isInLibrary = saved;
            });
            // A cancel is the window closing (or the user's own doing): nothing to tell.
            if (error && !cancelled)
                emit alertRequested(serviceProblemText(*error));
        });
    };
    m_queue.addOperation(download);
}

// The published name is tried first, so a downloaded copy wins over the note it was published
// from.
QString FeedRowActions::libraryNoteOf(const NoteShowing &row) const
{
    if (!m_library)
        return {};
    if (m_library->hasNote(row.noterecordname))
        return row.noterecordname;
    // Publishing gives the public copy a name of its own; the note it came from keeps its name here.
    const bool own = !m_viewer.isEmpty() && row.userrecordname == m_viewer;
    // Limited to the viewer's own rows: another user's row never leads to a local note through its
    // original name.
    if (own && !row.originalrecordname.isEmpty() && m_library->hasNote(row.originalrecordname))
        return row.originalrecordname;
    return {};
}

bool FeedRowActions::canMarkAsOurFavs(const QString &noteRecordName) const
{
    const NoteShowing *row = m_feed.note(noteRecordName);
    return row && m_isAdmin && !row->isEditorsChoice;
}

// The viewer check is needed because a row without an owner name would otherwise equal the empty
// name of a signed-out viewer.
bool FeedRowActions::canDelete(const QString &noteRecordName) const
{
    const NoteShowing *row = m_feed.note(noteRecordName);
    return row && !m_viewer.isEmpty() && (m_isAdmin || row->userrecordname == m_viewer);
}

// The permission is tested again here, as the row or viewer may have changed since the menu was
// offered. The mark shows only after the answer, where a missing "editorsChoice" counts as true.
void FeedRowActions::markAsOurFavs(const QString &noteRecordName)
{
    if (!canMarkAsOurFavs(noteRecordName))
        return;
    request(QLatin1String(operations::kEditorsChoice), {{QStringLiteral("noteRecordName"), noteRecordName}, {QStringLiteral("editorsChoice"), true}},
            [this, noteRecordName](const QJsonObject &answer) {
                m_feed.updateRow(noteRecordName,
                                 [&](NoteShowing &shown) { shown.isEditorsChoice = answer.value(QStringLiteral("editorsChoice")).toBool(true); });
            });
}

// Asks for no confirmation itself. The row goes only once the service has agreed; after an error
// it stays and the alert is all that happens.
void FeedRowActions::deleteNote(const QString &noteRecordName)
{
    if (!canDelete(noteRecordName))
        return;
    request(QLatin1String(operations::kDeleteNote), {{QStringLiteral("noteRecordName"), noteRecordName}},
            [this, noteRecordName](const QJsonObject &) { m_feed.removeNote(noteRecordName); });
}

}  // namespace community::screens
