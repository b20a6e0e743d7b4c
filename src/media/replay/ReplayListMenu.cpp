/*
 * Fills the recordings menu from the session, emptying and rebuilding it at each aboutToShow, so
 * the indexes its handlers capture match the list as it was on opening. Choosing a row makes the
 * session seek first, then passes the resulting start on through recordingChosen. Deleting goes
 * through a replaceable confirmation and then to the session.
 */
#include "media/replay/ReplayListMenu.h"

#include "media/recording/RecordingList.h"
#include "media/replay/ReplaySession.h"
#include "persistence/entities/DocumentEntities.h"

#include <QMessageBox>
#include <QPushButton>

namespace media {

namespace {

// Blocks in a modal dialog. Return answers Delete, the default button; Escape counts as No.
bool askToDelete(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Delete"),
                    QStringLiteral("Are you sure you want to delete this recording?"), QMessageBox::NoButton, parent);
    QPushButton *remove = box.addButton(QStringLiteral("Delete"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("No"), QMessageBox::RejectRole);
    box.setDefaultButton(remove);
    box.exec();
    return box.clickedButton() == remove;
}

}  // namespace

ReplayListMenu::ReplayListMenu(ReplaySession &session, QWidget *parent)
    : QMenu(parent), m_session(session), m_confirm(askToDelete)
{
    setObjectName(QStringLiteral("replayListMenu"));
    connect(this, &QMenu::aboutToShow, this, &ReplayListMenu::rebuild);
}

void ReplayListMenu::rebuild()
{
    clear();
    const auto &recordings = m_session.recordings();
    if (recordings.isEmpty()) {
        addAction(QStringLiteral("No recordings"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < recordings.size(); ++i) {
        const double seconds = m_session.timeline().duration(i);
        // Fractions are cut and hours are not split off: 125.9 seconds reads 02:05, and 3700
        // seconds reads 61:40.
        const QString length = QStringLiteral("%1:%2").arg(int(seconds) / 60, 2, 10, QLatin1Char('0'))
                                   .arg(int(seconds) % 60, 2, 10, QLatin1Char('0'));
        QAction *item = addAction(QStringLiteral("%1  (%2)").arg(recordingLabel(*recordings[i]), length));
        item->setCheckable(true);
        item->setChecked(i == m_session.selectedIndex());
        connect(item, &QAction::triggered, this, [this, i] {
            // Picking the recording already on show must not throw its position back to the start;
            // with the replay closed, the same pick opens it.
            if (i == m_session.selectedIndex() && m_session.isReplaying())
                return;
            emit recordingChosen(m_session.selectRecording(i));
        });
    }
    addSeparator();
    QAction *remove = addAction(QStringLiteral("Delete…"));
    remove->setObjectName(QStringLiteral("replayDelete"));
    connect(remove, &QAction::triggered, this, [this] {
        // Read at the click, not while building, so it is the current selection; -1 means none.
        const int selected = m_session.selectedIndex();
        if (selected < 0)
            return;
        if (m_confirm && m_confirm(parentWidget()))
            m_session.deleteRecording(selected);
    });
}

}  // namespace media
