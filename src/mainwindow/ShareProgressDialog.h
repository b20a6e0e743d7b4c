#pragma once

#include <QProgressDialog>

class QProgressBar;

namespace mainwindow {

class ShareJob;

// Shows a share's progress over `parent` (window-modal), once it has taken about half a second:
// "Exporting “name”…" and the pages done of the document being exported, with Cancel cancelling the job.
// Closes itself when the job finishes.
class ShareProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    ShareProgressDialog(ShareJob &job, QWidget *parent);

private:
    void showJob();

    ShareJob &m_job;
    QProgressBar *m_bar;
};

}  // namespace mainwindow
