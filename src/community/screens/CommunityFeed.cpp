/*
 * Keeps a list of note rows and fills it page by page from the service. A page goes from fetchPage
 * through one of three request routes to pageArrived, which appends the rows and then asks for
 * their owners and pictures, so a row appears first and is completed later. Completion blocks do
 * not touch the rows themselves: they hand their result to postBack, which drops it when the feed
 * is gone or start has begun another list. Failures that mean the service is away collect in the
 * waiting sets and m_pageFailed, and one timer asks for them again. The source has to be chosen
 * before start is called.
 */
#include "community/screens/CommunityFeed.h"

#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/FirstPageThumbnail.h"
#include "community/screens/ProfilePhoto.h"
#include "community/screens/PublishedThumbnail.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>

namespace community::screens {

CommunityFeed::CommunityFeed(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_alive(std::make_shared<int>(0))
{
    // Downloaded pictures go to a folder of this feed's own, removed with it.
    m_assetFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                        .filePath(QStringLiteral("community-feed-") + QUuid::createUuid().toString(QUuid::Id128));
    // Made up front, because the requests are handed only the path to write their assets to.
    QDir().mkpath(m_assetFolder);
    // In milliseconds; setRetryInterval replaces it. The timer fires once per start, and failed()
    // starts it again if the new attempt fails too.
    m_retry.setInterval(3000);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CommunityFeed::retry);
}

// Runs on the same thread as the work posted by postBack, so a posted answer runs either wholly
// before this or finds the token expired.
CommunityFeed::~CommunityFeed()
{
    // The blocks hold only weak references, so this drops the last strong one and every answer
    // still under way is discarded.
    m_alive.reset();
    QDir(m_assetFolder).removeRecursively();
}

// The generation is the value of m_generation when the request was made. It is passed in by the
// caller because the feed may already be gone when this runs.
void CommunityFeed::postBack(const std::weak_ptr<int> &alive, CommunityFeed *feed, quint64 generation, std::function<void()> work)
{
    // The application object is the context rather than the feed: it outlives the feed, and the
    // queued call then runs on the main thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [feed, alive, generation, work = std::move(work)] {
            // The order matters: feed may point to a deleted object, so m_generation is read only
            // after the token is known to be alive. An answer asked for in generation 3 is dropped
            // once start has made it 4.
            if (alive.expired() || generation != feed->m_generation)
                return;
            work();
        },
        Qt::QueuedConnection);
}

void CommunityFeed::start()
{
    // Requests under way are not cancelled; raising the number makes postBack ignore their
    // answers. That is why the flags and sets below can be reset at once, without waiting for
    // those answers.
    ++m_generation;
    m_started = true;
    m_fetching = false;
    m_atEnd = false;
    m_pageFailed = false;
    m_cursor.clear();
    m_notes.clear();
    // With these sets emptied, a retry timer still running from the earlier list does not ask for
    // rows that are no longer there.
    m_ownersWaiting.clear();
    m_thumbnailsWaiting.clear();
    m_pagesAsked.clear();
    emit listReset();
    fetchPage();
}

void CommunityFeed::loadNextPage()
{
    // A page that failed is left to retry(), so scrolling at the end of the list does not send the
    // same request over and over.
    if (!m_started || m_fetching || m_atEnd || m_pageFailed)
        return;
    fetchPage();
}

// Only notes the choice. The rows and the cursor still belong to the earlier list until start
// clears them, so start has to follow before another page is read; otherwise the old cursor would
// go out with the new query.
void CommunityFeed::setUserNotes(const QString &userRecordName)
{
    m_source = Source::userNotes;
    m_pageOf = userRecordName;
}

void CommunityFeed::setTagNotes(const QString &tag)
{
    m_source = Source::tagNotes;
    m_pageOf = tag;
}

void CommunityFeed::setOneNote(const QString &noteRecordName)
{
    m_source = Source::oneNote;
    m_pageOf = noteRecordName;
}

// Reads the page at m_cursor, or the first one when it is empty. Callers check m_fetching
// beforehand; it stays set until pageArrived, even when a page takes two requests.
void CommunityFeed::fetchPage()
{
    m_fetching = true;
    emit fetchingChanged();
    if (m_source == Source::oneNote) {
        // Read by its name: a single page, with no cursor to follow.
        fetchNotesNamed({m_pageOf}, QString());
        return;
    }
    if (m_source == Source::userNotes || m_source == Source::tagNotes) {
        fetchQueryPage();
        return;
    }
    // The latest notes and the editors' choices share one request, and differ only in the
    // editorsChoice key, which is left out for the latest.
    QJsonObject body{{QStringLiteral("resultsLimit"), kPageSize}};
    if (!m_cursor.isEmpty())
        body.insert(QStringLiteral("cursor"), m_cursor);
    if (m_source == Source::editorsChoice)
        body.insert(QStringLiteral("editorsChoice"), true);
    auto operation = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(operations::kFeed), body);
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    // Reading the answer into records happens here, before the hop, so the main thread gets
    // finished values. An entry that does not read as a record is skipped and the rest of the page
    // is kept.
    operation->completionBlock = [this, alive, generation](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        QList<cloud::Record> records;
        for (const QJsonValue &value : answer.value(QStringLiteral("records")).toArray())
            if (auto record = cloud::recordFromJson(value))
                records.append(*record);
        // A cursor that is missing or not a string becomes an empty string, which pageArrived
        // takes as the last page.
        const QJsonValue cursor = answer.value(QStringLiteral("cursor"));
        postBack(alive, this, generation, [this, records, cursor = cursor.isString() ? cursor.toString() : QString(), error] {
            pageArrived(records, cursor, error);
        });
    };
    m_queue.addOperation(operation);
}

// Pages of one user's notes or of one tag. The cursor follows the query itself, so for a tag it
// counts through the links and not through the notes they name.
void CommunityFeed::fetchQueryPage()
{
    // A user's notes are read as they are; a tag's page reads the tag's links, then their notes.
    const bool tagged = m_source == Source::tagNotes;
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public,
                                                         tagged ? queries::notesTagged(m_pageOf) : queries::notesOf(m_pageOf),
                                                         m_cursor.isEmpty() ? std::nullopt : std::optional<QString>(m_cursor));
    query->resultsLimit = kPageSize;
    // Shared by the two blocks below: one fills it record by record, the other reads it when the
    // query has ended.
    auto records = std::make_shared<QList<cloud::Record>>();
    query->recordFetchedBlock = [records](const cloud::Record &record) { records->append(record); };
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    query->queryCompletionBlock = [this, alive, generation, records, tagged](const std::optional<QString> &cursor,
                                                                             const std::optional<cloud::CloudError> &error) {
        postBack(alive, this, generation, [this, records, tagged, cursor = cursor.value_or(QString()), error] {
            // A failed link query goes straight to pageArrived, which looks at the error before
            // the records, so links are not mistaken for notes.
            if (!tagged || error) {
                pageArrived(*records, cursor, error);
                return;
            }
            QStringList notes;
            // Each note is asked for once, in the order of its first link: links to A, B, A give
            // the names A, B. Links without a note name are skipped.
            for (const cloud::Record &link : std::as_const(*records)) {
                const QString note = recordText(link, QStringLiteral("snnoteid"));
                if (!note.isEmpty() && !notes.contains(note))
                    notes.append(note);
            }
            fetchNotesNamed(notes, cursor);
        });
    };
    m_queue.addOperation(query);
}

// Reads notes by name and passes them on as one page. The cursor is only carried through: it
// belongs to the query that gave the names, and is empty for a single note.
void CommunityFeed::fetchNotesNamed(const QStringList &noteRecordNames, const QString &cursor)
{
    // No names still count as a page read: pageArrived moves on to the next one if there is a
    // cursor, or ends the list.
    if (noteRecordNames.isEmpty()) {
        pageArrived({}, cursor, std::nullopt);
        return;
    }
    QList<cloud::RecordID> ids;
    for (const QString &name : noteRecordNames)
        ids.append(cloud::RecordID{name, cloud::RecordZoneID::defaultZone()});
    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Public, ids);
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    fetch->fetchRecordsCompletionBlock = [this, alive, generation, noteRecordNames, cursor](const QList<cloud::Record> &fetched,
                                                                                          const std::optional<cloud::CloudError> &error) {
        // In the links' order; a note no longer active (its owner suspended, say) is left out.
        QList<cloud::Record> notes;
        // Going by name and not by fetched record gives the order of the names whatever order the
        // answer has. A name with no record adds nothing, so names A, B, C with B missing give A,
        // C.
        for (const QString &name : noteRecordNames)
            for (const cloud::Record &record : fetched)
                if (record.recordID().recordName == name && recordInteger(record, QStringLiteral("snstatus")) == 0)
                    notes.append(record);
        // A partial failure means that some names could not be read, for example a deleted note.
        // The others are still shown, and only a failure of the whole request is passed on as an
        // error.
        const bool whole = error && error->code != cloud::ErrorCode::PartialFailure;
        postBack(alive, this, generation, [this, notes, cursor, whole, error] {
            pageArrived(notes, cursor, whole ? error : std::nullopt);
        });
    };
    m_queue.addOperation(fetch);
}

// The end of every route. On an error the cursor and the rows stay as they were, so a retry reads
// the same page again.
void CommunityFeed::pageArrived(const QList<cloud::Record> &records, const QString &cursor, const std::optional<cloud::CloudError> &error)
{
    // Cleared before any signal goes out, so a slot that calls loadNextPage on rowsAppended is not
    // turned away.
    m_fetching = false;
    // Told last, once the rows and the problem are in place.
    auto tell = qScopeGuard([this] { emit fetchingChanged(); });
    if (error) {
        m_pageFailed = true;
        failed(*error);
        return;
    }
    m_pageFailed = false;
    answered();
    // The cursor and the end flag are in place before rowsAppended, so a page asked for from a
    // slot starts after this one.
    m_cursor = cursor;
    m_atEnd = m_cursor.isEmpty();
    // With 5 rows already there and 5 records arriving, one of them a repeat, the signal below
    // says first 5, count 4.
    const int first = int(m_notes.size());
    QStringList owners;
    QStringList added;
    QHash<QString, QImage> published;  // first pages the records carry
    for (const cloud::Record &record : records) {
        const auto row = noteShowingFromRecord(record);
        // A list holds each note once, even when a page boundary moved under a new publish.
        if (!row || indexOf(row->noterecordname) >= 0)
            continue;
        m_notes.append(*row);
        added.append(row->noterecordname);
        if (const QImage thumbnail = publishedThumbnailOf(record); !thumbnail.isNull())
            published.insert(row->noterecordname, thumbnail);
        // Collected once per page, so five notes of one user cost one profile look-up; applyOwner
        // then fills all five rows.
        if (!row->userrecordname.isEmpty() && !owners.contains(row->userrecordname))
            owners.append(row->userrecordname);
    }
    if (!added.isEmpty())
        emit rowsAppended(first, int(added.size()));
    fetchOwners(owners);
    // A note published without a picture of its first page (or with bytes that are no picture) has
    // that page drawn from its slices.
    for (const QString &note : added) {
        if (const auto thumbnail = published.constFind(note); thumbnail != published.constEnd())
            applyThumbnail(note, *thumbnail);
        else
            fetchThumbnail(note);
    }
    // Nothing to show from this page but more to come: the table would not ask, so ask now.
    if (added.isEmpty() && !m_atEnd) {
        // fetchPage sets m_fetching again and tells of it itself, so the guard's signal would only
        // repeat it.
        tell.dismiss();
        fetchPage();
    }
}

// Asks for all the given profiles in one request but handles each as it arrives. An empty list is
// allowed, as retry() passes one when no profile is waiting.
void CommunityFeed::fetchOwners(const QStringList &ownerRecordNames)
{
    if (ownerRecordNames.isEmpty())
        return;
    QList<cloud::RecordID> ids;
    for (const QString &name : ownerRecordNames)
        ids.append(cloud::RecordID{name, cloud::RecordZoneID::defaultZone()});
    auto operation = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Public, ids);
    // Limits the answer to what applyOwner and the photo need.
    operation->desiredKeys = {QStringLiteral("snusername"), QStringLiteral("snfirstname"), QStringLiteral("snlastname"),
                              QStringLiteral("snnotescount"), QStringLiteral("snstatus"), QStringLiteral("snphoto")};
    operation->assetDownloadFolder = m_assetFolder;
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    operation->perRecordCompletionBlock = [this, alive, generation](const cloud::RecordID &id, const std::optional<cloud::Record> &record,
                                                             const std::optional<cloud::CloudError> &error) {
        // The photo is decoded here, before the hop, to keep that work off the main thread.
        const QImage photo = record && !error ? decodeProfilePhoto(recordAssetBytes(*record, QStringLiteral("snphoto"))) : QImage();
        postBack(alive, this, generation, [this, name = id.recordName, record, photo, error] {
            // While the service is away nothing is known about the profile, so the name is kept
            // for retry() and the rows stay.
            if (error && isServiceAway(*error)) {
                m_ownersWaiting.insert(name);
                failed(*error);
                return;
            }
            // A profile that is gone or refused counts as gone: its notes leave the list.
            applyOwner(name, error ? std::nullopt : record, photo);
        });
    };
    operation->fetchRecordsCompletionBlock = [this, alive, generation, ownerRecordNames](const QList<cloud::Record> &,
                                                                                 const std::optional<cloud::CloudError> &error) {
        // A failure of the whole request reaches no record's own completion.
        if (!error || error->code == cloud::ErrorCode::PartialFailure)
            return;
        postBack(alive, this, generation, [this, ownerRecordNames, error] {
            if (isServiceAway(*error)) {
                // Inserting into a set, so a name that is already waiting is not asked for twice.
                for (const QString &name : ownerRecordNames)
                    m_ownersWaiting.insert(name);
                failed(*error);
            }
        });
    };
    m_queue.addOperation(operation);
}

// Fills in every row of one owner, or removes them all when there is no profile or its status is
// not 0. Rows from later pages get their own look-up.
void CommunityFeed::applyOwner(const QString &ownerRecordName, const std::optional<cloud::Record> &profile, const QImage &photo)
{
    answered();
    const bool active = profile && recordInteger(*profile, QStringLiteral("snstatus")) == 0;
    // Runs from the end because rows are removed on the way: taking out row 4 and then row 2
    // leaves the lower indexes right, and each rowRemoved gives the position the table has at that
    // moment.
    for (int i = int(m_notes.size()) - 1; i >= 0; --i) {
        NoteShowing &row = m_notes[i];
        if (row.userrecordname != ownerRecordName)
            continue;
        if (!active) {
            m_notes.removeAt(i);
            emit rowRemoved(i);
            continue;
        }
        QString name = recordText(*profile, QStringLiteral("snusername"));
        // Without a user name the first and last names are used. The trim removes the joining
        // space when one is missing: "Ann" and an empty last name give "Ann".
        if (name.isEmpty())
            name = (recordText(*profile, QStringLiteral("snfirstname")) + u' ' + recordText(*profile, QStringLiteral("snlastname"))).trimmed();
        row.username = name;
        row.userposts = recordInteger(*profile, QStringLiteral("snnotescount"));
        row.userphoto = photo;
        emit rowChanged(i);
    }
}

// Draws page 0 of a note and sets it through applyThumbnail. Only a service that is away puts the
// note in the waiting set; after another error the row still gets the image, null or not, and
// stops waiting.
void CommunityFeed::fetchThumbnail(const QString &noteRecordName)
{
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    fetchPageThumbnail(m_transport, m_queue, noteRecordName, 0, m_assetFolder, kThumbnailWidth,
                            [this, alive, generation, noteRecordName](const QImage &image, const std::optional<cloud::CloudError> &error) {
                                postBack(alive, this, generation, [this, noteRecordName, image, error] {
                                    if (error && isServiceAway(*error)) {
                                        m_thumbnailsWaiting.insert(noteRecordName);
                                        failed(*error);
                                        return;
                                    }
                                    applyThumbnail(noteRecordName, image);
                                });
                            });
}

void CommunityFeed::requestPageImage(const QString &noteRecordName, int page)
{
    const int index = indexOf(noteRecordName);
    // Pages count from 0 and page 0 comes with the row, so a note of 4 pages accepts 1 to 3. The
    // index test comes before m_notes[index] is read.
    if (page <= 0 || index < 0 || page >= m_notes[index].notepagecount || m_pagesAsked.contains({noteRecordName, page}))
        return;
    // Marked before the request goes out, so moving the slider back and forth does not ask twice
    // while the page is on its way.
    m_pagesAsked.insert({noteRecordName, page});
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    fetchPageThumbnail(m_transport, m_queue, noteRecordName, page, m_assetFolder, kThumbnailWidth,
                       [this, alive, generation, noteRecordName, page](const QImage &image, const std::optional<cloud::CloudError> &error) {
                           postBack(alive, this, generation, [this, noteRecordName, page, image, error] {
                               // A page that failed may be asked for again when the row comes to it once more.
                               if (error) {
                                   m_pagesAsked.remove({noteRecordName, page});
                                   return;
                               }
                               // The row is looked up again by name, since rows may have been
                               // added or removed in the meantime; if it is gone, nothing happens.
                               updateRow(noteRecordName, [&](NoteShowing &row) { row.pageImages.insert(page, image); });
                           });
                       });
}

// Takes pictures published with the note as well as drawn ones. The row may have left the list
// while its picture was on the way.
void CommunityFeed::applyThumbnail(const QString &noteRecordName, const QImage &image)
{
    answered();
    const int index = indexOf(noteRecordName);
    if (index < 0)
        return;
    // Set whatever the look-up found, so the row stops showing as loading.
    m_notes[index].firstPageThumbDownloaded = !image.isNull();
    m_notes[index].firstPageThumbnail = image;
    emit rowChanged(index);
}

// Shows the problem and, only when the service is away, arranges a new attempt. Other errors start
// no timer.
void CommunityFeed::failed(const cloud::CloudError &error)
{
    const QString text = serviceProblemText(error);
    // Several requests often fail together with the same text; the signal goes out only when the
    // text changes.
    if (text != m_problem) {
        m_problem = text;
        emit serviceProblemChanged();
    }
    // A running timer is left alone, so a series of failures leads to one retry and does not keep
    // pushing it back.
    if (isServiceAway(error) && !m_retry.isActive())
        m_retry.start();
}

// Clears the problem but not the timer: rows still in the waiting sets need the retry that is
// already due.
void CommunityFeed::answered()
{
    if (m_problem.isEmpty())
        return;
    m_problem.clear();
    emit serviceProblemChanged();
}

// Asks again for the failed page and for the waiting rows. m_pageFailed stays set until the page
// is read, so another failure brings it back here.
void CommunityFeed::retry()
{
    if (m_pageFailed && !m_fetching)
        fetchPage();
    const QStringList owners(m_ownersWaiting.begin(), m_ownersWaiting.end());
    // Emptied before asking, so names that fail once more are gathered afresh for the next round.
    m_ownersWaiting.clear();
    fetchOwners(owners);
    const QSet<QString> thumbnails = std::exchange(m_thumbnailsWaiting, {});
    for (const QString &note : thumbnails)
        fetchThumbnail(note);
}

void CommunityFeed::setCommentsCount(const QString &noteRecordName, qint64 count)
{
    const int index = indexOf(noteRecordName);
    // A negative count is ignored and the row keeps the one it has.
    if (index < 0 || count < 0)
        return;
    m_notes[index].notecommentscount = count;
    emit rowChanged(index);
}

// The change works on the row in place, so it must not add or remove rows of this feed.
void CommunityFeed::updateRow(const QString &noteRecordName, const std::function<void(NoteShowing &)> &change)
{
    const int index = indexOf(noteRecordName);
    if (index < 0)
        return;
    change(m_notes[index]);
    emit rowChanged(index);
}

void CommunityFeed::updateRowsOfOwner(const QString &ownerUserRecordName, const std::function<void(NoteShowing &)> &change)
{
    for (int i = 0; i < m_notes.size(); ++i) {
        if (m_notes[i].userrecordname != ownerUserRecordName)
            continue;
        change(m_notes[i]);
        emit rowChanged(i);
    }
}

void CommunityFeed::removeNote(const QString &noteRecordName)
{
    const int index = indexOf(noteRecordName);
    if (index < 0)
        return;
    // Removed before the signal, which gives the index the row had until now.
    m_notes.removeAt(index);
    emit rowRemoved(index);
}

// The pointer leads into the list: use it at once, as adding or removing rows can make it invalid.
const NoteShowing *CommunityFeed::note(const QString &noteRecordName) const
{
    const int index = indexOf(noteRecordName);
    return index < 0 ? nullptr : &m_notes[index];
}

// A plain search through the rows, giving -1 for a name that is not there. Callers look up the
// index each time and do not keep it, because removals shift it.
int CommunityFeed::indexOf(const QString &noteRecordName) const
{
    for (int i = 0; i < m_notes.size(); ++i)
        if (m_notes[i].noterecordname == noteRecordName)
            return i;
    return -1;
}

}  // namespace community::screens
