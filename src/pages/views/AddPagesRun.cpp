#include "pages/views/AddPagesRun.h"

#include "pages/views/AddedPages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace pages {

namespace {

const QString kRecognizingPdf = QStringLiteral("Recognizing PDF...");
const QString kAddingPages = QStringLiteral("Adding pages...");

}  // namespace

AddPagesRun::AddPagesRun(QByteArray bytes, QString fileName, bool recognizeText, QObject *parent)
    : QObject(parent), m_bytes(std::move(bytes)), m_fileName(std::move(fileName)), m_recognizeText(recognizeText),
      m_title(recognizeText && isPdfFileName(m_fileName) ? kRecognizingPdf : kAddingPages)
{
}

AddPagesRun::~AddPagesRun()
{
    m_cancelled->store(true);
}

void AddPagesRun::cancel()
{
    m_cancelled->store(true);
}

void AddPagesRun::start()
{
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
    QThreadPool::globalInstance()->start(
        [post, cancelled = m_cancelled, bytes = m_bytes, fileName = m_fileName, recognizeText = m_recognizeText] {
            QStringList unrecognisable;
            const auto recognised = [&](int done, int total) {
                post([done, total](AddPagesRun &run) {
                    if (run.isCancelled())
                        return;
                    run.m_title = kAddingPages;
                    run.m_recognised = done;
                    run.m_total = total;
                    emit run.progressChanged();
                });
            };
            const std::optional<QByteArray> made = addedPagesPdf(bytes, fileName, recognizeText, cancelled.get(),
                                                                 &unrecognisable, library::kRecognitionPageBudget,
                                                                 recognised);
            post([made, unrecognisable](AddPagesRun &run) {
                run.m_running = false;
                if (run.isCancelled())
                    emit run.finished(std::nullopt, {});
                else
                    emit run.finished(made, unrecognisable);
            });
        });
}

}  // namespace pages
