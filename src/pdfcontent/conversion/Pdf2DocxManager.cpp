/*
 * Converts a PDF to a Word document through the account's service, one conversion at a time:
 * upload, convert, download, then save in the result folder. Each step sends a request whose reply
 * is queued to the matching "Finished" method, which clears m_inFlight, ends the run if it was
 * cancelled or timed out, and otherwise starts the next step. Ending a run and becoming free for a
 * new one are separate: m_finished marks the first, while m_running stays set until the remote
 * deletes are answered too and idle() is emitted.
 */
#include "pdfcontent/conversion/Pdf2DocxManager.h"

#include "platform/cloud/ServiceEndpoint.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/Document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

namespace pdfconversion {

namespace {

constexpr qint64 kMaximumPdfBytes = 64LL * 1024 * 1024;
constexpr qint64 kMaximumDocxBytes = 256LL * 1024 * 1024;

void log(const QString &line)
{
    // Flushed per line so that output to a pipe or file appears at once.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

}  // namespace

Pdf2DocxManager::Pdf2DocxManager(foundation::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_resultFolder(QDir::tempPath())
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Stopping the request calls its completion, which sees the time-out and deletes.
        m_timedOut = true;
        if (m_inFlight)
            m_inFlight->cancel();
    });
}

Pdf2DocxManager::~Pdf2DocxManager()
{
    // A continuation still queued at this point is dropped when QObject's destructor removes its
    // posted events.
    if (m_inFlight)
        m_inFlight->cancel();
}

QString Pdf2DocxManager::servicePath(const QString &suffix) const
{
    // All requests of a run are addressed by m_s3PDFName, so it must not change before the last
    // delete has been sent.
    return QStringLiteral("/v1/conversions/") + m_s3PDFName + suffix;
}

// Wraps a member function as a transport completion. The queued call makes it run from this
// object's event loop, never inside the transport's own call, and nothing happens if the object is
// gone by then.
cloud::ServiceTransport::Completion
Pdf2DocxManager::onMainThread(void (Pdf2DocxManager::*continuation)(const cloud::ServiceTransport::Reply &))
{
    QPointer<Pdf2DocxManager> self(this);
    return [self, continuation](cloud::ServiceTransport::Reply reply) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, continuation, reply = std::move(reply)] {
                if (self)
                    (self.data()->*continuation)(reply);
            },
            Qt::QueuedConnection);
    };
}

void Pdf2DocxManager::convertPDF(const QString &pdfPath, std::shared_ptr<cloud::ServiceTransport> transport, Completion completion)
{
    // Still true while the completion of the previous run is being called, so a new conversion
    // started from inside it is refused; wait for idle(). Refusals call the completion directly,
    // before started(), and leave the state untouched.
    if (m_running) {
        completion(std::nullopt, QStringLiteral("A conversion is still finishing. Try again in a moment."));
        return;
    }
    if (!transport || !transport->endpoint()->hasSession()) {
        completion(std::nullopt, QStringLiteral("Converting to Word is done by your account's service. Sign in under "
                                                "Settings › Sync first."));
        return;
    }
    QFile file(pdfPath);
    // The size is tested before reading, so an oversized file is never loaded; it leaves the bytes
    // empty, as an unreadable one does.
    const QByteArray bytes = file.size() <= kMaximumPdfBytes && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    auto document = pdf::Document::fromBytes(bytes);
    if (!document.ok()) {
        completion(std::nullopt, QStringLiteral("This is not PDF document."));
        return;
    }
    QuotaCheck quota = checkConversionQuota(document.value().pageCount(), m_defaults, QDateTime::currentDateTime());
    if (quota.message) {
        completion(std::nullopt, *quota.message);
        return;
    }
    // Kept until finishWithResult() stores it.
    m_quota = std::move(quota);
    m_transport = std::move(transport);
    m_completionHandler = std::move(completion);
    // All flags are set before started() is emitted, so a slot that calls cancel() at once is
    // honoured.
    m_cancelled = false;
    m_timedOut = false;
    m_finished = false;
    m_running = true;
    emit started();
    uploadPDF(pdfPath);
}

void Pdf2DocxManager::cancel()
{
    if (!m_running || m_finished)
        return;
    // Only marks the run. The request in flight goes on to its reply, where
    // endedByCancelOrTimeout() cleans up.
    m_cancelled = true;
    emit dismissed();
}

void Pdf2DocxManager::uploadPDF(const QString &pdfPath)
{
    emit stepChanged(QStringLiteral("Uploading..."));
    m_orgPDFFileName = QFileInfo(pdfPath).fileName();
    m_s3PDFName = makeUploadKey(QDateTime::currentDateTime());
    // Started once here and not restarted by later steps, so m_timeout covers the whole run.
    m_timer->start(m_timeout);
    QFile file(pdfPath);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    sent(transport().putBytes(servicePath(), bytes, onMainThread(&Pdf2DocxManager::uploadFinished)));
}

// Each continuation calls this first and must return when it gives true, since the run is then
// over. A time-out takes precedence over a cancel.
bool Pdf2DocxManager::endedByCancelOrTimeout()
{
    if (m_timedOut) {
        // Delete comes before finishing here and in the other failure paths: it raises
        // m_pendingDeletes, without which checkIdle() would report idle too early.
        deleteRemoteFiles();
        finishWithFailure(QStringLiteral("The conversion took too long and was stopped."));
        return true;
    }
    if (m_cancelled) {
        deleteRemoteFiles();
        endWithoutCompletion();
        return true;
    }
    return false;
}

void Pdf2DocxManager::uploadFinished(const cloud::ServiceTransport::Reply &reply)
{
    // Cleared before anything can finish the run, because checkIdle() does not report idle while a
    // request is held.
    m_inFlight.reset();
    if (endedByCancelOrTimeout())
        return;
    if (reply.error) {
        const QString message = QStringLiteral("Upload failed with error: (") + reply.error->message + u')';
        log(message);
        // A failed upload may still have left the file there.
        deleteRemoteFiles();
        finishWithFailure(message);
        return;
    }
    log(QStringLiteral("Uploaded to:") + transport().endpoint()->urlFor(servicePath()).toString());
    emit stepChanged(QStringLiteral("Processing..."));
    invokeConverter();
}

void Pdf2DocxManager::invokeConverter()
{
    sent(transport().post(servicePath(QStringLiteral("/convert")), QJsonObject{}, onMainThread(&Pdf2DocxManager::invocationFinished)));
}

void Pdf2DocxManager::invocationFinished(const cloud::ServiceTransport::Reply &reply)
{
    m_inFlight.reset();
    if (endedByCancelOrTimeout())
        return;
    if (reply.error) {
        log(reply.error->message);
        deleteRemoteFiles();
        finishWithFailure(reply.error->message);
        return;
    }
    // A reply without a transport error can still report a failed conversion in its body. A
    // message that is not a string gives a failure without text.
    if (reply.body.contains(QLatin1String("errorMessage"))) {
        const QJsonValue message = reply.body.value(QLatin1String("errorMessage"));
        deleteRemoteFiles();
        finishWithFailure(message.isString() ? std::optional<QString>(message.toString()) : std::nullopt);
        return;
    }
    emit stepChanged(QStringLiteral("Downloading..."));
    downloadDocx();
}

void Pdf2DocxManager::downloadDocx()
{
    sent(transport().getBytes(servicePath(QStringLiteral("/result")), kMaximumDocxBytes, onMainThread(&Pdf2DocxManager::downloadFinished)));
}

void Pdf2DocxManager::downloadFinished(const cloud::ServiceTransport::Reply &reply)
{
    m_inFlight.reset();
    if (endedByCancelOrTimeout())
        return;
    if (reply.error) {
        const QString message = QStringLiteral("Download failed with error: (") + reply.error->message + u')';
        log(message);
        deleteRemoteFiles();
        finishWithFailure(message);
        return;
    }
    // The result is already in reply.bytes, so the remote copies can go before the local save,
    // whether or not that succeeds.
    deleteRemoteFiles();
    // The result is named after the PDF (never a path from elsewhere): Report.pdf gives Report.docx.
    QString base = QFileInfo(m_orgPDFFileName).completeBaseName();
    // A file named just ".pdf" has an empty base name.
    if (base.isEmpty())
        base = QStringLiteral("Document");
    const QString docxPath = QDir(m_resultFolder).filePath(base + QStringLiteral(".docx"));
    QSaveFile file(docxPath);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier document
    // of that name intact. An empty result counts as a failure.
    if (reply.bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(reply.bytes) != reply.bytes.size() || !file.commit()) {
        log(QStringLiteral("Download failed with nil"));
        finishWithFailure(QStringLiteral("Download failed with nil"));
        return;
    }
    log(QStringLiteral("Downloaded to:") + docxPath);
    finishWithResult(docxPath);
}

void Pdf2DocxManager::deleteRemoteFiles()
{
    ++m_pendingDeletes;
    QPointer<Pdf2DocxManager> self(this);
    // This reply does not go through onMainThread(), so its outcome is logged even when the
    // manager no longer exists.
    transport().post(servicePath(QStringLiteral("/delete")), QJsonObject{}, [self](cloud::ServiceTransport::Reply reply) {
        log(reply.error ? QStringLiteral("Error occurred: ") + reply.error->message : QStringLiteral("Deleted successfully."));
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (!self)
                    return;
                --self->m_pendingDeletes;
                self->checkIdle();
            },
            Qt::QueuedConnection);
    });
}

void Pdf2DocxManager::finishWithFailure(const std::optional<QString> &message)
{
    // Set before dismissed() so that a slot calling cancel() has no effect.
    m_finished = true;
    m_timer->stop();
    emit dismissed();
    // Moved out and cleared before the call, so the handler runs at most once.
    auto completion = std::move(m_completionHandler);
    m_completionHandler = nullptr;
    if (completion)
        completion(std::nullopt, message);
    checkIdle();
}

void Pdf2DocxManager::finishWithResult(const QString &docxPath)
{
    m_finished = true;
    m_timer->stop();
    // The only place where pages are counted; failed and cancelled runs cost nothing.
    recordConvertedPages(m_quota, m_defaults);
    emit dismissed();
    auto completion = std::move(m_completionHandler);
    m_completionHandler = nullptr;
    if (completion)
        completion(docxPath, std::nullopt);
    checkIdle();
}

// Emits no dismissed(), as cancel() has already done so.
void Pdf2DocxManager::endWithoutCompletion()
{
    m_finished = true;
    m_timer->stop();
    m_completionHandler = nullptr;
    checkIdle();
}

// Called after each event that could be the last: the run's end and every answered delete.
// Whichever comes last emits idle().
void Pdf2DocxManager::checkIdle()
{
    if (!m_finished || m_inFlight || m_pendingDeletes > 0 || !m_running)
        return;
    // Cleared before the signal so that a slot of idle() can start the next conversion.
    m_running = false;
    emit idle();
}

}  // namespace pdfconversion
