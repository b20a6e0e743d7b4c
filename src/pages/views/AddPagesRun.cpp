/*
 * Runs addedPagesPdf on a worker of the scheduler and brings its progress and result back to the
 * thread of the run. The worker gets copies of the bytes, name and choice, and reaches the run
 * only through queued calls guarded by a QPointer, so the run may be deleted while the work goes
 * on. cancel() sets a flag that the main-thread callbacks check and also tells the work to stop.
 */
#include "pages/views/AddPagesRun.h"

#include "pages/views/AddedPages.h"
#include "platform/foundation/WorkScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace pages {

namespace {

const QString kRecognizingPdf = QStringLiteral("Recognizing PDF...");
const QString kAddingPages = QStringLiteral("Adding pages...");

// What the worker hands over: no `pdf` when the file gave no pages, and the names of pages that
// went in as placeholders.
struct Added {
    std::optional<QByteArray> pdf;
    QStringList unrecognisable;
};

}  // namespace

AddPagesRun::AddPagesRun(QByteArray bytes, QString fileName, bool recognizeText, QObject *parent)
    : AddPagesRun(std::move(bytes), std::move(fileName), recognizeText, foundation::WorkScheduler::shared(), parent)
{
}

// The title reads m_fileName, not the parameter, which has been moved from by then; this relies on
// m_fileName being declared before m_title.
AddPagesRun::AddPagesRun(QByteArray bytes, QString fileName, bool recognizeText, foundation::WorkScheduler &scheduler,
                         QObject *parent)
    : QObject(parent), m_bytes(std::move(bytes)), m_fileName(std::move(fileName)), m_recognizeText(recognizeText),
      m_title(recognizeText && isPdfFileName(m_fileName) ? kRecognizingPdf : kAddingPages), m_scheduler(scheduler)
{
}

AddPagesRun::~AddPagesRun()
{
    if (m_work)
        m_work->cancel();
}

void AddPagesRun::cancel()
{
    m_cancelled = true;
    if (m_work)
        m_work->cancel();
}

void AddPagesRun::start()
{
    // A second start while the work runs does nothing, so one run has at most one work at a time.
    if (m_running)
        return;
    m_running = true;
    QPointer<AddPagesRun> self(this);
    // Posted to the main thread, where the run lives, through the application (which outlives any run);
    // dropped there once the run is gone.
    const auto post = [self](std::function<void(AddPagesRun &)> call) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, call = std::move(call)] {
                if (self)
                    call(*self);
            },
            Qt::QueuedConnection);
    };
    // The user waits for these pages, with the progress in front of them: visible work.
    m_work = m_scheduler.schedule<Added>(
        foundation::WorkPriority::Visible, QStringLiteral("add pages"),
        [post, bytes = m_bytes, fileName = m_fileName, recognizeText = m_recognizeText](const std::atomic<bool> &cancelled) {
            Added added;
            const auto recognised = [&](int done, int total) {
                post([done, total](AddPagesRun &run) {
                    // Progress already queued when the user cancels is dropped here.
                    if (run.isCancelled())
                        return;
                    run.m_title = kAddingPages;
                    run.m_recognised = done;
                    run.m_total = total;
                    emit run.progressChanged();
                });
            };
            added.pdf = addedPagesPdf(bytes, fileName, recognizeText, &cancelled, &added.unrecognisable,
                                      library::kRecognitionPageBudget, recognised);
            return added;
        },
        [self](std::optional<Added> added) {
            if (!self)
                return;
            // Cleared before the signal, so a slot of finished() sees a run that is no longer
            // running.
            self->m_running = false;
            self->m_work.reset();
            if (self->isCancelled() || !added)
                emit self->finished(std::nullopt, {});
            else
                emit self->finished(added->pdf, added->unrecognisable);
        });
}

}  // namespace pages
