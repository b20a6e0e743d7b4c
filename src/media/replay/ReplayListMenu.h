#pragma once

#include <QMenu>

namespace media {

class ReplaySession;

// The toolbar's list of the note's recordings: one item per recording, labelled by its start, the one
// selected checked; choosing another shows it from its beginning. "Delete…" asks ("Delete", "Are you
// sure you want to delete this recording?") and deletes the selected one. Without recordings the list
// says so. Rebuilt each time it opens.
class ReplayListMenu final : public QMenu {
    Q_OBJECT
public:
    ReplayListMenu(ReplaySession &session, QWidget *parent = nullptr);

    // The confirmation before a deletion; replaced by tests (true: delete).
    void setConfirm(std::function<bool(QWidget *)> confirm) { m_confirm = std::move(confirm); }
    void rebuild();

signals:
    // A recording was chosen: the slider moves to its start on the timeline.
    void recordingChosen(double timelineStart);

private:
    ReplaySession &m_session;
    std::function<bool(QWidget *)> m_confirm;
};

}  // namespace media
