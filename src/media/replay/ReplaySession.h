#pragma once

#include "editor/ReplaySource.h"
#include "media/recording/EditRecorder.h"
#include "media/recording/RecordingTimeline.h"
#include "media/replay/ReplayClock.h"

#include <QObject>

#include <memory>

class QTimer;

namespace editor {
class NoteEditorController;
}
namespace persistence {
class HistoryManager;
class PersistenceManager;
class Recording;
}  // namespace persistence

namespace media {

class ReplayEngine;
class ReplayLayers;

// Recording and replaying the edits of the note open in one editor: what the toolbar's record and
// replay controls do. Recording runs through EditRecorder. The note's recordings lie end to end on one
// timeline (RecordingTimeline); a position on it selects a recording and a moment in it, which the
// ReplayEngine shows in its scratch copy and ReplayLayers draws over the pages in place of the live
// overlay, while the editor is in its replay mode (nothing can be edited meanwhile). Playing advances
// the position by a clock at 1× or 1.5×, one step per frame, until the end of the last recording.
// Nothing of a replay is stored; stopping it shows the live note again.
//
// Main thread only. The editor and both managers outlive it.
class ReplaySession final : public QObject, public editor::ReplaySource {
    Q_OBJECT
public:
    struct Clocks {
        EditRecorder::Clock wallClock;        // the recorder's dates
        ReplayClock::TimeSource playTime;     // the replay clock's milliseconds
    };
    ReplaySession(editor::NoteEditorController &editor, persistence::PersistenceManager &manager,
                  persistence::HistoryManager &history, Clocks clocks = {}, QObject *parent = nullptr);
    ~ReplaySession() override;

    // ---- Recording ----
    // Writes pending edits; then stops a replay when one is shown, or else starts recording the open note.
    void recordTapped();
    // Writes pending edits, then ends the recording and stores it (recordingStored or failed follow).
    void stopRecording();
    bool isRecording() const { return m_recorder->isRecording(); }
    double recordingElapsed() const { return m_recorder->elapsed(); }

    // ---- Replay ----
    // Reads the open note's recordings and history again; the total length of the timeline.
    double loadRecordings();
    const QList<std::shared_ptr<persistence::Recording>> &recordings() const { return m_recordings; }
    const RecordingTimeline &timeline() const { return m_timeline; }
    int selectedIndex() const { return m_selected; }
    // Shows the note at the timeline position (the replay view opens, paused, when it was not shown).
    void seekReplay(double position);
    // Plays from the position shown (from the start when at the end or nothing was shown).
    void playReplay();
    void pauseReplay();
    bool isReplayPlaying() const { return m_clock.isPlaying(); }
    // Back to the live note: the replay view closes.
    void stopReplay();
    void replayFromStart();
    void setReplaySpeed15x(bool on);
    bool isSpeed15x() const { return m_speed15x; }
    void setReplayAutoScroll(bool on) { m_autoScroll = on; }
    // Selects a recording of the list and shows it at its beginning; its start on the timeline.
    double selectRecording(int index);
    // Deletes the recording (saved without a history row); once written the list is read again
    // (recordingsChanged), or `failed` tells why it was not. False when the index is out of range.
    bool deleteRecording(int index);
    // Where the timeline stands.
    double position() const { return m_position; }
    // One frame of a playing replay (the frame timer calls it).
    void tick();
    // A click in the replay view (note space): a faint record jumps to the moment it comes in.
    bool jumpToRecordAt(const QPointF &notePoint);

    const ReplayEngine &engine() const { return *m_engine; }
    const ReplayLayers &layers() const { return *m_layers; }

    // editor::ReplaySource
    bool isReplaying() const override { return m_shown; }
    QStringList replayInsertedIDs() const override;
    QList<overlay::ReplayTempAnnotation> replayTempAnnotations() const override;
    QHash<QString, QRectF> tempCellFrames() const override { return m_tempCellFrames; }

protected:
    // The canvas while the replay shows: a click on a faint record jumps to its moment, Escape goes back
    // to the live note, scrolling keys and the wheel scroll; every other press and key is held back.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void progressChanged(double position);
    void playingChanged(bool playing);
    void recordingChanged(bool recording);
    void recordingStored();
    void recordingsChanged(double total);
    void failed(const QString &message);

private:
    void show();
    // The editor's views follow the scratch copy (or the live note again once nothing is prepared).
    void showPreparedCopy();
    void scrollToLastChange();
    void moveTo(double position);
    bool prepare(int index);

    editor::NoteEditorController &m_editor;
    persistence::PersistenceManager &m_manager;
    std::unique_ptr<EditRecorder> m_recorder;
    std::unique_ptr<ReplayEngine> m_engine;
    std::unique_ptr<ReplayLayers> m_layers;
    ReplayClock m_clock;
    QTimer *m_frames = nullptr;
    QString m_noteName;
    QList<std::shared_ptr<persistence::Recording>> m_recordings;
    RecordingTimeline m_timeline;
    int m_selected = -1;
    int m_prepared = -1;
    double m_position = 0;
    bool m_shown = false;
    bool m_speed15x = false;
    bool m_autoScroll = true;
    std::optional<QRectF> m_scrolledTo;
    QHash<QString, QRectF> m_tempCellFrames;
    quint64 m_shownRevision = 0;
};

}  // namespace media
