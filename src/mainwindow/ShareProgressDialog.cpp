#include "mainwindow/ShareProgressDialog.h"

#include "mainwindow/ShareJob.h"

#include <QProgressBar>

namespace mainwindow {

ShareProgressDialog::ShareProgressDialog(ShareJob &job, QWidget *parent)
    : QProgressDialog(parent), m_job(job), m_bar(new QProgressBar(this))
{
    setBar(m_bar);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Share"));
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(500);
    setCancelButtonText(QStringLiteral("Cancel"));
    connect(this, &QProgressDialog::canceled, &m_job, &ShareJob::cancel);
    connect(&m_job, &ShareJob::progressChanged, this, &ShareProgressDialog::showJob);
    showJob();
}

void ShareProgressDialog::showJob()
{
    // Cancelling hid the dialog; the pages the export reports before it stops do not show it again.
    if (m_job.state() == ShareJob::State::Cancelling || m_job.state() == ShareJob::State::Finished)
        return;
    setLabelText(QStringLiteral("Exporting \u201c%1\u201d\u2026").arg(m_job.documentName()));
    // Without a page total yet, the bar shows that work goes on.
    setMaximum(m_job.pagesTotal());
    setValue(m_job.pagesTotal() > 0 ? m_job.pagesDone() : 0);
    if (m_job.pagesTotal() > 0)
        m_bar->setFormat(QStringLiteral("%v of %m pages"));
}

}  // namespace mainwindow
