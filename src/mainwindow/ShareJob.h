#pragma once

#include "mainwindow/DocumentSharing.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace foundation {
template <typename T>
class ClaimableWork;
}

namespace persistence {
class PersistenceManager;
}

namespace mainwindow {

// One share of documents, exported as visible work of the shared scheduler (exportShare) while the
// window stays responsive. Its state, progress and result are read on the thread that made it, which hears of changes
// through the signals; cancelling stops the export between pages and leaves no file behind.
//
// A job told to ask about protection first checks, on a worker, whether any document is protected
// (anySourceProtected; State::Checking). When one is, it waits in State::Asking and emits
// protectionFound: answerProtection goes on with the export, cancel ends the job as cancelled.
class ShareJob : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Checking, Asking, Running, Cancelling, Finished };

    ShareJob(persistence::PersistenceManager &manager, QList<ShareSource> sources,
             noteexport::ExportProtection protection, QString cacheFolder, QObject *parent = nullptr);
    // A job still running is cancelled and waited for; work of it no worker has started never runs.
    ~ShareJob() override;

    // Set before start: the protection passed in is then only the one used when no document is protected.
    void setAsksAboutProtection(bool ask) { m_asksAboutProtection = ask; }
    void start();
    // While Asking: exports with the protection the user chose.
    void answerProtection(noteexport::ExportProtection protection);
    // Stops the job: one not started yet, or waiting for an answer, finishes cancelled at once.
    void cancel();

    State state() const { return m_state; }
    // The document being exported (an index into the sources), and its pages done of its total (0 of 0
    // until its pages are known).
    int document() const { return m_document; }
    QString documentName() const;
    int pagesDone() const { return m_pagesDone; }
    int pagesTotal() const { return m_pagesTotal; }
    // Once finished: the file, the error, or that it was cancelled.
    const ShareResult &result() const { return m_result; }

signals:
    void progressChanged();
    // The check found a protected document; the job waits for answerProtection or cancel.
    void protectionFound();
    void finished();

private:
    void startExport();
    void checked(bool anyProtected);
    void showProgress(int document, int done, int total);
    void finish(const ShareResult &result);

    persistence::PersistenceManager &m_manager;
    const QList<ShareSource> m_sources;
    noteexport::ExportProtection m_protection;
    bool m_asksAboutProtection = false;
    const QString m_cacheFolder;
    std::atomic<bool> m_cancelled{false};
    // The check or the export under way; reset once it has reported.
    std::unique_ptr<foundation::ClaimableWork<bool>> m_work;
    State m_state = State::Ready;
    int m_document = 0;
    int m_pagesDone = 0;
    int m_pagesTotal = 0;
    ShareResult m_result;
};

}  // namespace mainwindow
