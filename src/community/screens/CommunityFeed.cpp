#include "community/screens/CommunityFeed.h"

#include "community/CommunityNames.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/FirstPageThumbnail.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>

namespace community::screens {

namespace {

QByteArray assetBytes(const cloud::Record &record, const QString &key)
{
    const auto value = record.value(key);
    const auto *asset = value ? cloud::scalarAs<cloud::Asset>(*value) : nullptr;
    if (!asset || asset->filePath.isEmpty())
        return {};
    QFile file(asset->filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace

CommunityFeed::CommunityFeed(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_alive(std::make_shared<int>(0))
{
    // Downloaded pictures go to a folder of this feed's own, removed with it.
    m_assetFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                        .filePath(QStringLiteral("community-feed-") + QUuid::createUuid().toString(QUuid::Id128));
    QDir().mkpath(m_assetFolder);
    m_retry.setInterval(3000);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CommunityFeed::retry);
}

CommunityFeed::~CommunityFeed()
{
    m_alive.reset();
    QDir(m_assetFolder).removeRecursively();
}

void CommunityFeed::postBack(const std::weak_ptr<int> &alive, CommunityFeed *feed, quint64 generation, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [feed, alive, generation, work = std::move(work)] {
            if (alive.expired() || generation != feed->m_generation)
                return;
            work();
        },
        Qt::QueuedConnection);
}

void CommunityFeed::start()
{
    ++m_generation;
    m_started = true;
    m_fetching = false;
    m_atEnd = false;
    m_pageFailed = false;
    m_cursor.clear();
    m_notes.clear();
    m_ownersWaiting.clear();
    m_thumbnailsWaiting.clear();
    emit listReset();
    fetchPage();
}

void CommunityFeed::loadNextPage()
{
    if (!m_started || m_fetching || m_atEnd || m_pageFailed)
        return;
    fetchPage();
}

void CommunityFeed::fetchPage()
{
    m_fetching = true;
    emit fetchingChanged();
    QJsonObject body{{QStringLiteral("resultsLimit"), kPageSize}};
    if (!m_cursor.isEmpty())
        body.insert(QStringLiteral("cursor"), m_cursor);
    if (m_editorsChoiceOnly)
        body.insert(QStringLiteral("editorsChoice"), true);
    auto operation = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(operations::kFeed), body);
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    operation->completionBlock = [this, alive, generation](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        postBack(alive, this, generation, [this, answer, error] {
            m_fetching = false;
            // Told last, once the rows and the problem are in place.
            const auto tell = qScopeGuard([this] { emit fetchingChanged(); });
            if (error) {
                m_pageFailed = true;
                failed(*error);
                return;
            }
            m_pageFailed = false;
            answered();
            const QJsonValue cursor = answer.value(QStringLiteral("cursor"));
            m_cursor = cursor.isString() ? cursor.toString() : QString();
            m_atEnd = m_cursor.isEmpty();
            const int first = int(m_notes.size());
            QStringList owners;
            QStringList added;
            for (const QJsonValue &value : answer.value(QStringLiteral("records")).toArray()) {
                const auto record = cloud::recordFromJson(value);
                const auto row = record ? noteShowingFromRecord(*record) : std::nullopt;
                // A list holds each note once, even when a page boundary moved under a new publish.
                if (!row || indexOf(row->noterecordname) >= 0)
                    continue;
                m_notes.append(*row);
                added.append(row->noterecordname);
                if (!row->userrecordname.isEmpty() && !owners.contains(row->userrecordname))
                    owners.append(row->userrecordname);
            }
            if (!added.isEmpty())
                emit rowsAppended(first, int(added.size()));
            fetchOwners(owners);
            for (const QString &note : added)
                fetchThumbnail(note);
        });
    };
    m_queue.addOperation(operation);
}

void CommunityFeed::fetchOwners(const QStringList &ownerRecordNames)
{
    if (ownerRecordNames.isEmpty())
        return;
    QList<cloud::RecordID> ids;
    for (const QString &name : ownerRecordNames)
        ids.append(cloud::RecordID{name, cloud::RecordZoneID::defaultZone()});
    auto operation = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Public, ids);
    operation->desiredKeys = {QStringLiteral("snusername"), QStringLiteral("snfirstname"), QStringLiteral("snlastname"),
                              QStringLiteral("snnotescount"), QStringLiteral("snstatus"), QStringLiteral("snphoto")};
    operation->assetDownloadFolder = m_assetFolder;
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    operation->perRecordCompletionBlock = [this, alive, generation](const cloud::RecordID &id, const std::optional<cloud::Record> &record,
                                                             const std::optional<cloud::CloudError> &error) {
        postBack(alive, this, generation, [this, name = id.recordName, record, error] {
            if (error && isServiceAway(*error)) {
                m_ownersWaiting.insert(name);
                failed(*error);
                return;
            }
            // A profile that is gone or refused counts as gone: its notes leave the list.
            applyOwner(name, error ? std::nullopt : record);
        });
    };
    operation->fetchRecordsCompletionBlock = [this, alive, generation, ownerRecordNames](const QList<cloud::Record> &,
                                                                                 const std::optional<cloud::CloudError> &error) {
        // A failure of the whole request reaches no record's own completion.
        if (!error || error->code == cloud::ErrorCode::PartialFailure)
            return;
        postBack(alive, this, generation, [this, ownerRecordNames, error] {
            if (isServiceAway(*error)) {
                for (const QString &name : ownerRecordNames)
                    m_ownersWaiting.insert(name);
                failed(*error);
            }
        });
    };
    m_queue.addOperation(operation);
}

void CommunityFeed::applyOwner(const QString &ownerRecordName, const std::optional<cloud::Record> &profile)
{
    answered();
    const bool active = profile && recordInteger(*profile, QStringLiteral("snstatus")) == 0;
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
        if (name.isEmpty())
            name = (recordText(*profile, QStringLiteral("snfirstname")) + u' ' + recordText(*profile, QStringLiteral("snlastname"))).trimmed();
        row.username = name;
        row.userposts = recordInteger(*profile, QStringLiteral("snnotescount"));
        QImage photo;
        photo.loadFromData(assetBytes(*profile, QStringLiteral("snphoto")));
        row.userphoto = photo;
        emit rowChanged(i);
    }
}

void CommunityFeed::fetchThumbnail(const QString &noteRecordName, const QString &cursor, int pagesRead)
{
    // The tree comes in record-name order, so a note with many annotations lists them before its slices:
    // pages are read until one holds slices (a bounded number of them). The slice of the lowest order
    // among those is fetched with its bytes and drawn on the network thread.
    constexpr int kTreePageSize = 400;
    constexpr int kMaximumTreePages = 25;
    QJsonObject arguments{{QStringLiteral("noteRecordName"), noteRecordName}, {QStringLiteral("resultsLimit"), kTreePageSize}};
    if (!cursor.isEmpty())
        arguments.insert(QStringLiteral("cursor"), cursor);
    auto operation = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(operations::kNoteRecords), arguments);
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    // The first answer arrives on the network thread, where `this` may be gone: the second request is
    // made from copies.
    operation->completionBlock = [this, alive, generation, noteRecordName, pagesRead, transport = m_transport, folder = m_assetFolder,
                                  queue = &m_queue](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        if (error) {
            postBack(alive, this, generation, [this, noteRecordName, error] {
                if (isServiceAway(*error)) {
                    m_thumbnailsWaiting.insert(noteRecordName);
                    failed(*error);
                    return;
                }
                applyThumbnail(noteRecordName, {});
            });
            return;
        }
        const auto slice = firstPageSliceIn(answer);
        if (!slice) {
            const QJsonValue next = answer.value(QStringLiteral("cursor"));
            const QString nextCursor = next.isString() ? next.toString() : QString();
            postBack(alive, this, generation, [this, noteRecordName, nextCursor, pagesRead] {
                if (!nextCursor.isEmpty() && pagesRead + 1 < kMaximumTreePages)
                    fetchThumbnail(noteRecordName, nextCursor, pagesRead + 1);
                else
                    applyThumbnail(noteRecordName, {});
            });
            return;
        }
        auto fetch = std::make_shared<cloud::FetchRecordsOperation>(transport, cloud::DatabaseScope::Public, QList<cloud::RecordID>{*slice});
        fetch->desiredKeys = {QLatin1String(kSlicePagesKey)};
        fetch->assetDownloadFolder = folder;
        fetch->fetchRecordsCompletionBlock = [this, alive, generation, noteRecordName](const QList<cloud::Record> &fetched,
                                                                                const std::optional<cloud::CloudError> &fetchError) {
            QImage image;
            if (!fetched.isEmpty())
                image = drawFirstPage(assetBytes(fetched.first(), QLatin1String(kSlicePagesKey)), kThumbnailWidth);
            postBack(alive, this, generation, [this, noteRecordName, image, fetchError] {
                if (fetchError && isServiceAway(*fetchError)) {
                    m_thumbnailsWaiting.insert(noteRecordName);
                    failed(*fetchError);
                    return;
                }
                applyThumbnail(noteRecordName, image);
            });
        };
        queue->addOperation(fetch);
    };
    m_queue.addOperation(operation);
}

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

void CommunityFeed::failed(const cloud::CloudError &error)
{
    const QString text = serviceProblemText(error);
    if (text != m_problem) {
        m_problem = text;
        emit serviceProblemChanged();
    }
    if (isServiceAway(error) && !m_retry.isActive())
        m_retry.start();
}

void CommunityFeed::answered()
{
    if (m_problem.isEmpty())
        return;
    m_problem.clear();
    emit serviceProblemChanged();
}

void CommunityFeed::retry()
{
    if (m_pageFailed && !m_fetching)
        fetchPage();
    const QStringList owners(m_ownersWaiting.begin(), m_ownersWaiting.end());
    m_ownersWaiting.clear();
    fetchOwners(owners);
    const QSet<QString> thumbnails = std::exchange(m_thumbnailsWaiting, {});
    for (const QString &note : thumbnails)
        fetchThumbnail(note);
}

void CommunityFeed::setCommentsCount(const QString &noteRecordName, qint64 count)
{
    const int index = indexOf(noteRecordName);
    if (index < 0 || count < 0)
        return;
    m_notes[index].notecommentscount = count;
    emit rowChanged(index);
}

void CommunityFeed::updateRow(const QString &noteRecordName, const std::function<void(NoteShowing &)> &change)
{
    const int index = indexOf(noteRecordName);
    if (index < 0)
        return;
    change(m_notes[index]);
    emit rowChanged(index);
}

void CommunityFeed::removeNote(const QString &noteRecordName)
{
    const int index = indexOf(noteRecordName);
    if (index < 0)
        return;
    m_notes.removeAt(index);
    emit rowRemoved(index);
}

const NoteShowing *CommunityFeed::note(const QString &noteRecordName) const
{
    const int index = indexOf(noteRecordName);
    return index < 0 ? nullptr : &m_notes[index];
}

int CommunityFeed::indexOf(const QString &noteRecordName) const
{
    for (int i = 0; i < m_notes.size(); ++i)
        if (m_notes[i].noterecordname == noteRecordName)
            return i;
    return -1;
}

}  // namespace community::screens
