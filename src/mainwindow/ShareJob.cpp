#include "mainwindow/ShareJob.h"

#include "noteexport/NoteExport.h"
#include "platform/foundation/ClaimableWork.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

namespace mainwindow {

ShareJob::ShareJob(persistence::PersistenceManager &manager, QList<ShareSource> sources,
                   noteexport::ExportProtection protection, QString cacheFolder, QObject *parent)
    : QObject(parent), m_manager(manager), m_sources(std::move(sources)), m_protection(protection),
      m_cacheFolder(std::move(cacheFolder))
{
}

ShareJob::~ShareJob()
{
    m_cancelled = true;
    m_work.reset();
}

void ShareJob::start()
{
    if (m_state != State::Ready)
        return;
    if (!m_asksAboutProtection) {
        startExport();
        return;
    }
    // Every document is read to find protection: not on the window's thread.
    m_state = State::Checking;
    // Never claimed back: the job only needs its destruction to skip work not started yet and to wait
    // for work that is running (it reads the job's members).
    m_work = std::make_unique<foundation::ClaimableWork<bool>>(foundation::WorkPriority::Visible, [this] {
        const bool anyProtected = anySourceProtected(m_manager, m_sources, &m_cancelled);
        QMetaObject::invokeMethod(this, [this, anyProtected] { checked(anyProtected); }, Qt::QueuedConnection);
        return true;
    });
}

void ShareJob::checked(bool anyProtected)
{
    m_work.reset();
    if (m_cancelled) {
        ShareResult cancelled;
        cancelled.cancelled = true;
        finish(cancelled);
        return;
    }
    if (!anyProtected) {
        startExport();
        return;
    }
    m_state = State::Asking;
    emit protectionFound();
}

void ShareJob::answerProtection(noteexport::ExportProtection protection)
{
    if (m_state != State::Asking)
        return;
    m_protection = protection;
    startExport();
}

void ShareJob::startExport()
{
    m_state = State::Running;
    emit progressChanged();
    m_work = std::make_unique<foundation::ClaimableWork<bool>>(foundation::WorkPriority::Visible, [this] {
        ShareProgress progress;
        progress.cancelled = &m_cancelled;
        // Queued to this object's thread: a job destroyed meanwhile drops them with itself.
        progress.pages = [this](int document, int done, int total) {
            QMetaObject::invokeMethod(this, [this, document, done, total] { showProgress(document, done, total); },
                                      Qt::QueuedConnection);
        };
        const ShareResult result = exportShare(m_manager, m_sources, m_protection, m_cacheFolder, progress);
        QMetaObject::invokeMethod(this, [this, result] { finish(result); }, Qt::QueuedConnection);
        return true;
    });
}

void ShareJob::cancel()
{
    if (m_state == State::Ready || m_state == State::Asking) {
        m_cancelled = true;
        ShareResult cancelled;
        cancelled.cancelled = true;
        finish(cancelled);
        return;
    }
    if (m_state != State::Running && m_state != State::Checking)
        return;
    m_cancelled = true;
    m_state = State::Cancelling;
    emit progressChanged();
}

QString ShareJob::documentName() const
{
    if (m_document < 0 || m_document >= m_sources.size())
        return {};
    return noteexport::exportFileName(m_sources[m_document].name).chopped(4);  // ".pdf"
}

void ShareJob::showProgress(int document, int done, int total)
{
    if (m_state == State::Finished)
        return;
    m_document = document;
    m_pagesDone = done;
    m_pagesTotal = total;
    emit progressChanged();
}

void ShareJob::finish(const ShareResult &result)
{
    m_work.reset();
    m_result = result;
    // A cancel that came too late to stop the export still means the user wants nothing.
    if (m_cancelled && !m_result.cancelled) {
        if (!m_result.filePath.isEmpty())
            QDir(QFileInfo(m_result.filePath).path()).removeRecursively();
        m_result = ShareResult{};
        m_result.cancelled = true;
    }
    m_state = State::Finished;
    emit finished();
}

}  // namespace mainwindow
