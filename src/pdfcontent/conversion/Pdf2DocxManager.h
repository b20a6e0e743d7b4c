#pragma once

#include "pdfcontent/conversion/ConversionQuota.h"
#include "platform/cloud/ServiceTransport.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace foundation {
class UserDefaults;
}

namespace pdfconversion {

// Converts a PDF file into a Word document through the record service (API.md, "Conversions"): the
// PDF is uploaded under a new key, converted there, the .docx downloaded into the result folder, and
// both remote files deleted. The service is reached with the signed-in session of the transport
// given: no key of any kind lives in the client, and the service keeps the limits that decide.
//
// The remote files are deleted whatever the end: success, failure, cancel or time-out. A cancel does
// not stop the request on its way; when it ends, the files are deleted and the conversion ends
// without calling the completion. The steps run on the main thread; the transport's answers come back
// to it. One conversion at a time.
class Pdf2DocxManager : public QObject {
    Q_OBJECT
public:
    // (Word file or none, message or none): exactly one is present, except for a reply whose error
    // message is not text (neither).
    using Completion = std::function<void(std::optional<QString> docxPath, std::optional<QString> message)>;

    Pdf2DocxManager(foundation::UserDefaults &defaults, QObject *parent = nullptr);
    ~Pdf2DocxManager() override;

    // Where Word documents are written (the temporary folder by default).
    void setResultFolder(const QString &folder) { m_resultFolder = folder; }
    // How long the whole conversion may take before it is stopped (900 seconds by default).
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Checks the file and this machine's page counts, then starts. A failed check calls `completion`
    // at once, before any step or sheet.
    void convertPDF(const QString &pdfPath, std::shared_ptr<cloud::ServiceTransport> transport, Completion completion);
    // The sheet's cancel button.
    void cancel();

    bool isRunning() const { return m_running; }
    bool isCancelled() const { return m_cancelled.load(); }
    QString uploadKey() const { return m_s3PDFName; }

signals:
    // A conversion passed its checks: its sheet goes up.
    void started();
    // "Uploading...", "Processing...", "Downloading...".
    void stepChanged(const QString &message);
    // The sheet comes down (before the completion runs).
    void dismissed();
    // Nothing of the conversion is on its way any more, the deletions included.
    void idle();

protected:
    // The steps that talk to the service, each ending in its continuation.
    virtual void invokeConverter();
    virtual void downloadDocx();
    virtual void deleteRemoteFiles();

    void invocationFinished(const cloud::ServiceTransport::Reply &reply);
    void downloadFinished(const cloud::ServiceTransport::Reply &reply);
    // The completion of a request: `continuation` runs on the main thread with the answer.
    cloud::ServiceTransport::Completion onMainThread(void (Pdf2DocxManager::*continuation)(const cloud::ServiceTransport::Reply &));
    // Keeps the request on its way, so that a time-out can stop it.
    void sent(std::shared_ptr<cloud::ServiceTransport::Request> request) { m_inFlight = std::move(request); }
    cloud::ServiceTransport &transport() { return *m_transport; }
    // "/v1/conversions/KEY" followed by `suffix`.
    QString servicePath(const QString &suffix = {}) const;

private:
    void uploadPDF(const QString &pdfPath);
    void uploadFinished(const cloud::ServiceTransport::Reply &reply);
    void finishWithFailure(const std::optional<QString> &message);
    void finishWithResult(const QString &docxPath);
    void endWithoutCompletion();
    // A step's answer arrived after a cancel or the time-out: delete and end as the cause says.
    bool endedByCancelOrTimeout();
    void checkIdle();

    foundation::UserDefaults &m_defaults;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    Completion m_completionHandler;
    QuotaCheck m_quota;
    QString m_s3PDFName = QStringLiteral("1.pdf");
    QString m_orgPDFFileName;
    QString m_resultFolder;
    std::chrono::milliseconds m_timeout{std::chrono::seconds(900)};
    QTimer *m_timer = nullptr;
    std::shared_ptr<cloud::ServiceTransport::Request> m_inFlight;
    std::atomic<bool> m_cancelled{false};
    bool m_timedOut = false;
    bool m_running = false;
    bool m_finished = false;
    int m_pendingDeletes = 0;
};

}  // namespace pdfconversion
