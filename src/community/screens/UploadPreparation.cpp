#include "community/screens/UploadPreparation.h"

#include "community/screens/LibraryFirstPage.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/PublishedThumbnail.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/WorkScheduler.h"

#include <QCoreApplication>

namespace community::screens {

std::optional<PublicNoteCopy> preparedPublicCopy(persistence::PersistenceManager &manager, const store::ObjectID &note,
                                                 const QString &deviceID, const QString &assetFolder,
                                                 const PublicCopyWatch &watch)
{
    std::optional<PublicNoteCopy> copy = publicCopyOfNote(manager, note, deviceID, assetFolder, watch);
    if (!copy || copy->records.isEmpty())
        return std::nullopt;
    // The note's first page goes with it, drawn as its owner sees it, so that every screen that lists it
    // shows its ink and text whatever its PDF holds.
    if (!(watch.cancelled && watch.cancelled->load()))
        setPublishedThumbnail(copy->records.first(), libraryFirstPage(manager, note, kPublishedThumbnailWidth));
    if (watch.cancelled && watch.cancelled->load()) {
        removePublicCopyFiles(copy->records, assetFolder);
        return std::nullopt;
    }
    return copy;
}

// What the worker tells the main thread: the latest count, and whether a look at it is already on its way
// (so that a note of thousands of records posts one look per turn of the main thread, not one per record).
struct UploadPreparation::Progress {
    std::atomic<qsizetype> written{0};
    std::atomic<qsizetype> total{0};
    std::atomic<bool> posted{false};
};

UploadPreparation::UploadPreparation(std::shared_ptr<persistence::PersistenceManager> manager, const store::ObjectID &note,
                                     QString title, QString deviceID, QString assetFolder, QObject *parent)
    : QObject(parent), m_manager(std::move(manager)), m_note(note), m_title(std::move(title)), m_deviceID(std::move(deviceID)),
      m_assetFolder(std::move(assetFolder)), m_progress(std::make_shared<Progress>()), m_alive(std::make_shared<int>(0))
{
}

UploadPreparation::~UploadPreparation()
{
    // The worker holds the manager and everything else it reads: it is not waited for, only stopped.
    if (m_work)
        m_work->cancel();
}

void UploadPreparation::start()
{
    if (m_state != State::Ready)
        return;
    if (!m_manager) {
        finish(std::nullopt);
        return;
    }
    m_state = State::Preparing;
    const std::weak_ptr<int> alive = m_alive;
    auto progress = m_progress;
    auto look = [this, alive, progress] {
        onMainThread(alive, [this, progress] {
            progress->posted = false;
            if (m_state != State::Preparing)
                return;
            m_written = progress->written;
            m_total = progress->total;
            emit changed();
        });
    };
    auto work = [manager = m_manager, note = m_note, deviceID = m_deviceID, assetFolder = m_assetFolder, progress,
                 look](const std::atomic<bool> &cancelled) {
        PublicCopyWatch watch;
        watch.cancelled = &cancelled;
        watch.progress = [progress, look](qsizetype written, qsizetype total) {
            progress->written = written;
            progress->total = total;
            if (!progress->posted.exchange(true))
                look();
        };
        return preparedPublicCopy(*manager, note, deviceID, assetFolder, watch);
    };
    // The user waits for it with the panel in front of them: visible work.
    m_work = foundation::WorkScheduler::shared().schedule<std::optional<PublicNoteCopy>>(
        foundation::WorkPriority::Visible, QStringLiteral("community upload"), std::move(work),
        [this, alive, assetFolder = m_assetFolder](std::optional<std::optional<PublicNoteCopy>> copy) {
            // A copy made just before the preparation was cancelled or dropped is never published: the
            // files it wrote go with it.
            const bool taken = !alive.expired() && m_state == State::Preparing;
            if (!taken && copy && *copy)
                removePublicCopyFiles((*copy)->records, assetFolder);
            if (alive.expired())
                return;
            finish(copy ? std::move(*copy) : std::nullopt);
        });
    emit changed();
}

void UploadPreparation::cancel()
{
    if (m_state != State::Ready && m_state != State::Preparing)
        return;
    if (m_work)
        m_work->cancel();
    m_state = State::Cancelled;
    emit changed();
}

void UploadPreparation::finish(std::optional<PublicNoteCopy> copy)
{
    if (m_state == State::Cancelled)
        return;
    m_work.reset();
    if (copy) {
        m_copy = std::move(*copy);
        m_written = m_total = m_copy.records.size();
        m_state = State::Prepared;
    } else {
        m_problem = QCoreApplication::translate("community", kNoteNotPreparedText);
        m_state = State::Failed;
    }
    emit changed();
}

}  // namespace community::screens
