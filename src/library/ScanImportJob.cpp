/*
 * Runs one import on a scheduler worker and sends its progress and result back as queued calls to
 * the job. Both factories fill an Input and start the job before returning it. The worker body
 * gathers pages, recognises their text if asked, and builds the PDF; each of its returns goes
 * through `finish`, which emits the result and then schedules the job's deletion. The cancel flag
 * is shared between job and worker.
 */
#include "library/ScanImportJob.h"

#include "library/ScanPdf.h"
#include "platform/foundation/WorkScheduler.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

namespace library {

ScanImportJob *ScanImportJob::fromImages(const QList<QImage> &images, bool recognizeText, QObject *parent)
{
    Input input;
    input.images = images;
    input.recognizeText = recognizeText;
    auto *job = new ScanImportJob(std::move(input), parent);
    job->start();
    return job;
}

ScanImportJob *ScanImportJob::fromFile(const QByteArray &bytes, const QString &fileName, bool recognizeText,
                                       QObject *parent, std::chrono::milliseconds pageBudget)
{
    Input input;
    input.recognizeText = recognizeText;
    input.pageBudget = pageBudget;
    if (QFileInfo(fileName).suffix().toLower() == QLatin1String("pdf")) {
        input.fileBytes = bytes;
        input.fileIsPdf = true;
    } else {
        // Bytes that decode to no picture leave the list empty; the run still starts and reports
        // the failure through `finished` with empty bytes.
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull())
            input.images.append(image);
    }
    auto *job = new ScanImportJob(std::move(input), parent);
    job->start();
    return job;
}

ScanImportJob::ScanImportJob(Input input, QObject *parent) : QObject(parent), m_input(std::move(input)) {}

void ScanImportJob::cancel()
{
    // The running body ignores the scheduler's own flag and reads this one, so both must be set:
    // this for a run under way, the other for one still waiting.
    m_cancelled->store(true);
    if (m_work)
        m_work->cancel();
}

void ScanImportJob::start()
{
    QPointer<ScanImportJob> self(this);
    auto cancelled = m_cancelled;
    // The worker gets its own copies of the input and of the flag's shared pointer, so it doesn't
    // depend on the job staying alive.
    const Input input = m_input;
    auto post = [self](std::function<void(ScanImportJob &)> call) {
        QMetaObject::invokeMethod(
            self.data(), [self, call] { if (self) call(*self); }, Qt::QueuedConnection);
    };
    // The user waits for the new document, with its progress in front of them: visible work.
    m_work = foundation::WorkScheduler::shared().run(foundation::WorkPriority::Visible, QStringLiteral("scan import"),
                                                     [=](const std::atomic<bool> &) {
        auto report = [&](int done, int total, const QString &title) {
            // Captured by value because the queued call may run after the worker body has returned
            // and its locals are gone.
            post([=](ScanImportJob &job) { emit job.progress(done, total, title); });
        };
        QStringList unrecognisable;
        auto finish = [&](const QByteArray &bytes, const QString &name) {
            post([=](ScanImportJob &job) {
                // Messages about undrawn pages travel only with a finished PDF; an empty result
                // drops them.
                emit job.finished(bytes, name, bytes.isEmpty() ? QStringList() : unrecognisable);
                job.deleteLater();
            });
        };

        QList<OcrPage> pages;
        if (input.fileIsPdf) {
            report(0, 1, QStringLiteral("Recognizing PDF..."));
            auto rendered = renderPdfPagesForRecognition(input.fileBytes, cancelled.get(), &unrecognisable,
                                                         input.pageBudget);
            if (!rendered)
                return finish({}, {});
            pages = *rendered;
        } else {
            for (const auto &image : input.images)
                pages.append(OcrPage{image, std::nullopt, std::nullopt});
        }
        // Reached with no pages when the picked picture could not be decoded or the PDF has none.
        if (pages.isEmpty())
            return finish({}, {});

        const int total = int(pages.size());
        report(0, total, QStringLiteral("Creating PDF..."));
        std::optional<QByteArray> pdf;
        QString prefix;
        if (input.recognizeText) {
            // Several pages at once, one engine per core; an image the engine cannot read is a page
            // without text.
            if (!recognizeOcrPages(pages, cancelled.get(), [&](int finished, int all) {
                    report(finished, all, QStringLiteral("Creating PDF..."));
                }))
                return finish({}, {});
            pdf = buildTextPdf(pages);
            prefix = QStringLiteral("OCR ");
        } else {
            QList<QImage> images;
            for (const auto &page : pages)
                images.append(page.image);
            pdf = buildPicturePdf(images);
            prefix = QStringLiteral("Scan ");
        }
        // The PDF builders are not given the flag, so a cancel during building is noticed here and
        // the built bytes are dropped.
        if (cancelled->load() || !pdf)
            return finish({}, {});
        finish(*pdf, scanDocumentName(prefix, QDateTime::currentDateTime()));
    }, [self](bool ran) {
        // Cancelled before a worker took it: it still finishes, with nothing.
        if (!ran && self) {
            emit self->finished({}, {}, {});
            self->deleteLater();
        }
    });
}

}  // namespace library
