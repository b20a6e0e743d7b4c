#pragma once

#include "library/IconItems.h"
#include "library/ScanPdf.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>

namespace foundation {
class ScheduledWork;
}

namespace library {

// One run of the page-images-to-PDF pipeline as visible work of the shared scheduler: optional rendering of a picked PDF's
// pages, then a picture PDF, or text recognition page by page and a text PDF. Whether text is recognised
// is decided per run when it starts, so one run never changes the next. Progress and the result come
// back on the main thread, to this run's own job only. The job deletes itself after `finished`.
class ScanImportJob : public QObject {
    Q_OBJECT
public:
    // Pages from images (camera, photos, a picture file).
    static ScanImportJob *fromImages(const QList<QImage> &images, bool recognizeText, QObject *parent = nullptr);
    // A picked file: a ".pdf" has its pages rendered first (each given `pageBudget` to draw); anything
    // else is read as one picture.
    static ScanImportJob *fromFile(const QByteArray &bytes, const QString &fileName, bool recognizeText,
                                   QObject *parent = nullptr,
                                   std::chrono::milliseconds pageBudget = kRecognitionPageBudget);

    // Stops at the next page (a run still waiting for a worker never starts); `finished` then brings no
    // bytes.
    void cancel();

signals:
    // `title` is "Recognizing PDF..." while a picked PDF is rendered, then "Creating PDF...".
    void progress(int done, int total, const QString &title);
    // The new PDF and its name ("Scan …" or "OCR …"); empty bytes when nothing was made (cancelled,
    // unreadable input). `unrecognisable` names the picked PDF's pages that could not be drawn and went
    // in as placeholders ("Page 3 cannot be recognised: ..."), for the user to be told.
    void finished(const QByteArray &pdf, const QString &name, const QStringList &unrecognisable);

private:
    struct Input {
        QList<QImage> images;
        QByteArray fileBytes;
        bool fileIsPdf = false;
        bool recognizeText = false;
        std::chrono::milliseconds pageBudget = kRecognitionPageBudget;
    };
    ScanImportJob(Input input, QObject *parent);
    void start();

    Input m_input;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<foundation::ScheduledWork> m_work;
};

}  // namespace library
