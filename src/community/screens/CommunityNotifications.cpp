/*
 * Merges the likes, comments and follows a user has received into one list, newest first. load
 * starts three separately paged queries and a look-up of the follower count; each answer adds its
 * rows, sorts the whole list and lets fillIn ask for user names, note names, counts and pictures.
 * Those arrive later and find their rows by record name, since sorting and removal move them.
 * Answers check m_generation before they touch anything, so those of an earlier load are dropped.
 * m_waiting counts the list and row look-ups under way, but not the follower count or the drawing
 * of pictures.
 */
#include "community/screens/CommunityNotifications.h"

#include "community/CommunityQueries.h"
#include "community/screens/FirstPageThumbnail.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/PublishedThumbnail.h"
#include "community/screens/ServiceProblem.h"
#include "community/screens/UserNames.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace community::screens {

namespace {

// Looks the text up in the translations under the context "community".
QString said(const char *source)
{
    return QCoreApplication::translate("community", source);
}

}  // namespace

// Builds rich text, so the user's and the note's names are escaped before they go between the
// tags. A name that has not arrived yet shows as empty.
QString CommunityNotifications::Row::text() const
{
    const QString name = userName.value_or(QString()).toHtmlEscaped();
    // The count includes the named user: a count of 5 gives the name + 4 people, and a count of 1
    // or 0 gives the name alone.
    const QString who = count >= 2 ? said("<b>%1 + %2 people</b>").arg(name).arg(count - 1) : QStringLiteral("<b>%1</b>").arg(name);
    const QString note = QStringLiteral("<b>%1</b>").arg(noteName.toHtmlEscaped());
    switch (kind) {
    case Kind::like:
        return (count >= 2 ? said("%1 now liked your note %2") : said("%1 liked your note %2")).arg(who, note);
    case Kind::comment:
        return (count >= 2 ? said("%1 now commented on your note %2") : said("%1 commented on your note %2")).arg(who, note);
    case Kind::follow:
        return (count >= 2 ? said("%1 now followed you") : said("%1 followed you")).arg(who);
    }
    return {};
}

CommunityNotifications::CommunityNotifications(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                                               QString viewerUserRecordName, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_viewer(std::move(viewerUserRecordName)),
      m_alive(std::make_shared<int>(0))
{
}

CommunityNotifications::~CommunityNotifications() = default;

// True as long as one source can go on, even if the other two have ended.
bool CommunityNotifications::hasMorePages() const
{
    return std::any_of(m_sources.begin(), m_sources.end(), [](const Source &source) { return !source.done; });
}

// Starts over: forgets the rows, cursors and pictures and asks for the first page of every source.
// Nothing is requested until this is called.
void CommunityNotifications::load()
{
    ++m_generation;
    m_rows.clear();
    m_problem.clear();
    m_noteThumbnails.clear();
    // Can go straight to zero because answers of the earlier load return before they count down.
    m_waiting = 0;
    // The position in this list identifies a source in fetch, and the empty cursor makes it start
    // from its first page.
    m_sources = {{Row::Kind::like, {}, false}, {Row::Kind::comment, {}, false}, {Row::Kind::follow, {}, false}};
    // The follow rows count the viewer's followers.
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    auto own = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Public,
                                                              QList<cloud::RecordID>{{m_viewer, cloud::RecordZoneID::defaultZone()}});
    own->desiredKeys = {QStringLiteral("snfollowerscount")};
    own->fetchRecordsCompletionBlock = [this, alive, generation](const QList<cloud::Record> &records, const std::optional<cloud::CloudError> &) {
        // A failed look-up or a missing record counts as no followers, which leaves the follow
        // rows with the name alone.
        const qint64 followers = records.isEmpty() ? 0 : recordInteger(records.first(), QStringLiteral("snfollowerscount"));
        onMainThread(alive, [this, generation, followers] {
            if (generation != m_generation)
                return;
            m_followers = followers;
            // This answer and the follow rows may come in either order: rows already there are set
            // here, and later ones take m_followers in fetch.
            for (Row &row : m_rows)
                if (row.kind == Row::Kind::follow)
                    row.count = followers;
            emit changed();
        });
    };
    m_queue.addOperation(own);
    for (int i = 0; i < m_sources.size(); ++i)
        fetch(i);
    emit changed();
}

// Moves all unfinished sources on by one page together, so one call can add up to three times
// kPageSize rows. A call while loading does nothing, which keeps two requests from using the same
// cursor.
void CommunityNotifications::loadNextPage()
{
    if (isLoading())
        return;
    for (int i = 0; i < m_sources.size(); ++i)
        if (!m_sources[i].done)
            fetch(i);
}

// Reads one page of one source. The source must not be done: a finished one has no cursor and
// would begin again at its first page.
void CommunityNotifications::fetch(int source)
{
    const Row::Kind kind = m_sources[source].kind;
    const cloud::Query query = kind == Row::Kind::like      ? queries::likesOnNotesOf(m_viewer)
                               : kind == Row::Kind::comment ? queries::commentsOnNotesOf(m_viewer)
                                                            : queries::followersOf(m_viewer);
    auto records = std::make_shared<QList<cloud::Record>>();
    auto operation = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, query, m_sources[source].cursor);
    operation->resultsLimit = kPageSize;
    operation->recordFetchedBlock = [records](const cloud::Record &record) { records->append(record); };
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    operation->queryCompletionBlock = [this, alive, generation, source, kind, records](const std::optional<QString> &cursor,
                                                                                     const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, source, kind, records, cursor, error] {
            if (generation != m_generation)
                return;
            // Counted down only after the generation check; otherwise an answer of an earlier load
            // would lower the count of the current one.
            --m_waiting;
            // A source that failed reads no further; what it said is shown.
            m_sources[source].cursor = error ? std::nullopt : cursor;
            // An answer without a cursor was the last page.
            m_sources[source].done = error || !cursor;
            if (error)
                m_problem = serviceProblemText(*error);
            QList<Row> added;
            // Also runs after an error, so records that came in before the failure are still
            // shown.
            for (const cloud::Record &record : *records) {
                Row row;
                row.kind = kind;
                row.recordName = record.recordID().recordName;
                // A follow row is dated by the last change of its record, a like or a comment by
                // its creation.
                row.date = kind == Row::Kind::follow ? record.modified().timestamp : record.created().timestamp;
                if (kind == Row::Kind::follow) {
                    row.userRecordName = recordText(record, QStringLiteral("snfirst_userid"));
                    row.count = m_followers;
                } else {
                    row.userRecordName = recordText(record, QStringLiteral("snuserid"));
                    row.noteRecordName = recordText(record, QStringLiteral("snnoteid"));
                    // A note seen on an earlier page has its picture in the map already; otherwise
                    // this is a null image until one arrives.
                    row.noteThumbnail = m_noteThumbnails.value(row.noteRecordName);
                }
                added.append(row);
            }
            m_rows.append(added);
            // Sorts everything, not just the new rows, because a page of one source can hold
            // entries newer than rows already shown from another. Rows with equal dates keep their
            // order.
            std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.date > b.date; });
            fillIn(added);
            emit changed();
        });
    };
    // Raised before the operation is queued, so the count covers the request from the start.
    ++m_waiting;
    m_queue.addOperation(operation);
}

// Completes the rows of one page with at most two requests, one for users and one for notes. It
// uses the copied rows only to gather names; the answers work on m_rows.
void CommunityNotifications::fillIn(const QList<Row> &added)
{
    // Sets, so a user who liked three notes, or a note with ten likes, is asked for once per page.
    QSet<QString> users;
    QSet<QString> notes;
    for (const Row &row : added) {
        users.insert(row.userRecordName);
        if (!row.noteRecordName.isEmpty())
            notes.insert(row.noteRecordName);
    }
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    if (!users.isEmpty()) {
        ++m_waiting;
        fetchUserCards(m_transport, m_queue, QStringList(users.begin(), users.end()), m_assets.path(), alive,
                       [this, generation, users](const QHash<QString, UserCard> &cards) {
                           if (generation != m_generation)
                               return;
                           --m_waiting;
                           // Rows of users who are no longer in the community are left out.
                           for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
                               Row &row = m_rows[i];
                               // Only unnamed rows of the users asked for here are judged. Without
                               // the first test, rows whose own look-up is still under way would
                               // be removed for having no card in this answer.
                               if (!users.contains(row.userRecordName) || row.userName)
                                   continue;
                               if (const auto card = cards.constFind(row.userRecordName); card != cards.constEnd()) {
                                   row.userName = card->userName;
                                   row.userPhoto = card->photo;
                               } else {
                                   m_rows.removeAt(i);
                               }
                           }
                           emit changed();
                       });
    }
    // A page of follows names no notes and needs no second request.
    if (notes.isEmpty())
        return;
    QList<cloud::RecordID> ids;
    for (const QString &note : notes)
        ids.append(cloud::RecordID{note, cloud::RecordZoneID::defaultZone()});
    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Public, ids);
    fetch->desiredKeys = {QStringLiteral("snnotename"), QStringLiteral("snlikescount"), QStringLiteral("sncommentscount"),
                          QLatin1String(kThumbnailKey)};
    // The error is not looked at: notes that were read fill their rows, and rows of the others
    // stay without a note name.
    fetch->fetchRecordsCompletionBlock = [this, alive, generation](const QList<cloud::Record> &records, const std::optional<cloud::CloudError> &) {
        onMainThread(alive, [this, generation, records] {
            if (generation != m_generation)
                return;
            --m_waiting;
            for (const cloud::Record &note : records) {
                // Passes on the fresh counts, so that other views of the same note can show them
                // too.
                emit noteCountsRead(note.recordID().recordName, recordInteger(note, QStringLiteral("snlikescount")),
                                    recordInteger(note, QStringLiteral("sncommentscount")));
                for (Row &row : m_rows) {
                    if (row.noteRecordName != note.recordID().recordName)
                        continue;
                    row.noteName = recordText(note, QStringLiteral("snnotename"));
                    // Each row counts its own kind: for a note with 7 likes and 2 comments, its
                    // like rows get 7 and its comment rows 2.
                    row.count = recordInteger(note, row.kind == Row::Kind::like ? QStringLiteral("snlikescount") : QStringLiteral("sncommentscount"));
                }
                // The map also holds notes whose picture is still being drawn or was not found, so
                // a later page with the same note does not ask again.
                if (!m_noteThumbnails.contains(note.recordID().recordName))
                    fetchNoteThumbnail(note);
            }
            emit changed();
        });
    };
    ++m_waiting;
    m_queue.addOperation(fetch);
}

// A published picture is set at once, and the caller's changed signal covers it. A drawn one comes
// later and sends its own.
void CommunityNotifications::fetchNoteThumbnail(const cloud::Record &note)
{
    const QString name = note.recordID().recordName;
    // The picture the note was published with; one published without (or with bytes that are no
    // picture) has its first page drawn from its slices, as the feed's rows do.
    if (const QImage published = publishedThumbnailOf(note, kThumbnailWidth); !published.isNull()) {
        applyNoteThumbnail(name, published);
        return;
    }
    // Asked for once per note and load; the rows do not wait for it, and one not found keeps its place empty.
    m_noteThumbnails.insert(name, QImage());
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    fetchPageThumbnail(m_transport, m_queue, name, 0, m_assets.path(), kThumbnailWidth,
                       [this, alive, generation, name](const QImage &image, const std::optional<cloud::CloudError> &) {
                           onMainThread(alive, [this, generation, name, image] {
                               // A null image is dropped here, which leaves the empty entry made
                               // above in the map. m_waiting is not touched, as this request was
                               // not counted.
                               if (generation == m_generation && !image.isNull()) {
                                   applyNoteThumbnail(name, image);
                                   emit changed();
                               }
                           });
                       });
}

// Keeps the picture for rows of later pages and gives it to all present rows of the note. Sends no
// signal; that is left to the callers.
void CommunityNotifications::applyNoteThumbnail(const QString &noteRecordName, const QImage &picture)
{
    m_noteThumbnails.insert(noteRecordName, picture);
    for (Row &row : m_rows)
        if (row.noteRecordName == noteRecordName)
            row.noteThumbnail = picture;
}

}  // namespace community::screens
