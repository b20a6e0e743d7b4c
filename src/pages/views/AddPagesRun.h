#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace foundation {
class ScheduledWork;
class WorkScheduler;
}  // namespace foundation

namespace pages {

// One add of a picked file's pages (addedPagesPdf) as visible work of the scheduler, for the page grid's progress
// overlay: its title ("Recognizing PDF..." while a PDF's pages are drawn for recognition, then "Adding
// pages..."), the pages recognised so far, and a cancel that stops the recognition at the next page.
// Made, and its progress and result delivered, on the main thread. A cancelled run never brings pages,
// even when its work had ended before the cancel; one cancelled while it waits for a worker never reads
// the file.
class AddPagesRun : public QObject {
    Q_OBJECT
public:
    AddPagesRun(QByteArray bytes, QString fileName, bool recognizeText, QObject *parent = nullptr);
    AddPagesRun(QByteArray bytes, QString fileName, bool recognizeText, foundation::WorkScheduler &scheduler,
                QObject *parent = nullptr);
    // Stops the work at its next step; it has no use for the result any more.
    ~AddPagesRun() override;

    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    bool isRunning() const { return m_running; }

    QString title() const { return m_title; }
    // Pictures recognised and their number; the total is 0 until known (no recognition, or a PDF's
    // pages still being drawn).
    int recognised() const { return m_recognised; }
    int total() const { return m_total; }

signals:
    void progressChanged();
    // The PDF of the pages to add; none when the file gave no pages or the run was cancelled.
    // `unrecognisable` names the PDF pages that went in as placeholders.
    void finished(const std::optional<QByteArray> &pdf, const QStringList &unrecognisable);

private:
    QByteArray m_bytes;
    QString m_fileName;
    bool m_recognizeText;
    bool m_running = false;
    QString m_title;
    int m_recognised = 0;
    int m_total = 0;
    bool m_cancelled = false;
    foundation::WorkScheduler &m_scheduler;
    std::shared_ptr<foundation::ScheduledWork> m_work;
};

}  // namespace pages
