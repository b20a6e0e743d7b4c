/*
 * Turns the record and replay controls into steps of the recorder, the engine, the layers and the
 * editor. Every change of position ends in moveTo, which finds the recording under the position,
 * has the engine prepare and replay it, tells the editor when the scratch copy changed, and
 * refreshes the layers. While playing, the clock says where the replay is and the frame timer
 * merely samples it. show must come before moveTo, because the editor is switched to the scratch
 * copy only while m_shown is set; stopReplay undoes both.
 */
#include "media/replay/ReplaySession.h"

#include "editor/InteractionMode.h"
#include "editor/NoteEditorController.h"
#include "media/recording/RecordingList.h"
#include "media/replay/ReplayEngine.h"
#include "media/replay/ReplayLayers.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace media {

namespace {
// Frames of a playing replay: about 60 a second.
constexpr int kFrameMs = 16;
}  // namespace

ReplaySession::ReplaySession(editor::NoteEditorController &editor, persistence::PersistenceManager &manager,
                             persistence::HistoryManager &history, Clocks clocks, QObject *parent)
    : QObject(parent),
      m_editor(editor),
      m_manager(manager),
      m_recorder(std::make_unique<EditRecorder>(manager, history, std::move(clocks.wallClock), this)),
      m_engine(std::make_unique<ReplayEngine>(manager)),
      m_clock(std::move(clocks.playTime)),
      m_frames(new QTimer(this))
{
    // The layers keep a reference to the engine, so they are created after it; being declared
    // after it as well, they are also destroyed before it. One z step above the overlay puts them
    // on top of it.
    m_layers = std::make_unique<ReplayLayers>(*editor.canvas().scene(), *m_engine,
                                              canvas::NoteCanvasView::kOverlayLayerZ + 1);
    m_frames->setInterval(kFrameMs);
    connect(m_frames, &QTimer::timeout, this, &ReplaySession::tick);
    connect(m_recorder.get(), &EditRecorder::recordingChanged, this, &ReplaySession::recordingChanged);
    // A note opened or closed ends what ran on the note before.
    connect(&editor, &editor::NoteEditorController::noteOpened, this, [this] {
        // A recording of the note left behind is stored as it stands.
        if (m_recorder->isRecording())
            m_recorder->stopRecording([this](const std::shared_ptr<persistence::Recording> &stored, const QString &error) {
                if (!stored)
                    emit failed(QStringLiteral("The recording could not be stored: %1").arg(error));
                else
                    emit recordingStored();
            });
        stopReplay();
        // The list stays empty until loadRecordings runs for the new note; until then seeking and
        // playing return at once.
        m_recordings.clear();
        m_timeline = {};
        m_selected = -1;
    });
    m_editor.setReplaySource(this);
    // Mouse events arrive at the viewport and key events at the view itself, so both are filtered.
    editor.canvas().viewport()->installEventFilter(this);
    editor.canvas().installEventFilter(this);
}

ReplaySession::~ReplaySession()
{
    // The editor outlives the session and must not keep a pointer to it.
    m_editor.setReplaySource(nullptr);
    if (m_shown)
        m_editor.setLiveLayersShown(true);
}

// ---- Recording ----

void ReplaySession::recordTapped()
{
    // The choice is made in the callback, after the edits are finished, and so goes by the state
    // at that moment. A tap during a replay just closes it; it takes another tap to record.
    m_editor.finishEditing([this] {
        if (m_shown) {
            stopReplay();
            return;
        }
        m_recorder->startRecording(m_editor.note());
    });
}

void ReplaySession::stopRecording()
{
    if (!m_recorder->isRecording())
        return;
    // Editing is finished while the recorder still runs, so that the last edit can still belong to
    // the recording.
    m_editor.finishEditing([this] {
        m_recorder->stopRecording([this](const std::shared_ptr<persistence::Recording> &stored, const QString &error) {
            if (!stored) {
                emit failed(QStringLiteral("The recording could not be stored: %1").arg(error));
                return;
            }
            emit recordingStored();
        });
    });
}

// ---- Replay ----

double ReplaySession::loadRecordings()
{
    m_editor.finishEditing();
    // The engine lets go of its scratch copy before the recordings and histories it was built from
    // are replaced.
    stopReplay();
    m_recordings.clear();
    m_selected = -1;
    m_prepared = -1;
    m_position = 0;
    const auto note = m_editor.note();
    // Without an open note, or with one that has no record name, nothing is fetched: the timeline
    // is empty, its total 0 and the selection -1.
    m_noteName = note ? note->recordName().value_or(QString()) : QString();
    auto main = m_manager.mainThreadManagedObjectContext();
    if (!m_noteName.isEmpty()) {
        m_recordings = fetchRecordings(m_noteName, *main);
        m_engine->setHistories(ReplayEngine::fetchHistories(m_noteName, *main));
    }
    QList<double> durations;
    for (const auto &r : m_recordings)
        durations.append(recordingDuration(*r));
    m_timeline = RecordingTimeline(durations);
    m_selected = m_recordings.isEmpty() ? -1 : 0;
    emit recordingsChanged(m_timeline.total());
    return m_timeline.total();
}

void ReplaySession::show()
{
    // A second call must not get past here: the editor may already show the scratch copy, and the
    // cell frames taken below would no longer be those of the live note.
    if (m_shown)
        return;
    m_editor.finishEditing();
    // The paragraphs still to come are drawn faintly where the live note has them now.
    m_tempCellFrames = m_editor.paragraphCells();
    // Set before the editor is called, so that isReplaying already answers true if it is asked
    // during the mode change.
    m_shown = true;
    m_editor.changeCase(int(editor::CASENAME::REPLAYING));
    m_editor.setLiveLayersShown(false);
    m_layers->setVisible(true);
}

// Makes one recording the engine's current one, and returns false when the index is out of range
// or the engine refuses it. Preparing starts a new scratch copy, so the editor's views are moved
// over here too.
bool ReplaySession::prepare(int index)
{
    if (index < 0 || index >= m_recordings.size())
        return false;
    // The usual way out while playing: successive frames mostly fall in the same recording and
    // keep its scratch copy.
    if (m_prepared == index && m_engine->isPrepared())
        return true;
    // Cleared before the attempt, so a failure leaves no recording marked as prepared and
    // jumpToRecordAt declines clicks.
    m_prepared = -1;
    m_scrolledTo.reset();
    if (!m_engine->prepare(*m_recordings[index], m_noteName)) {
        showPreparedCopy();
        m_layers->refresh();
        return false;
    }
    m_prepared = index;
    // The selection follows the replay, so the list's check mark moves on when playing runs into
    // the next recording.
    m_selected = index;
    showPreparedCopy();
    return true;
}

void ReplaySession::showPreparedCopy()
{
    // A fresh scratch copy: the text lets go of the old one (and its faint paragraphs) first.
    m_editor.showReplayParagraphs(false);
    if (m_shown && m_engine->isPrepared()) {
        m_editor.switchNoteContext(m_engine->context());
        m_editor.showReplayParagraphs(true);
    } else {
        m_editor.switchNoteContext(m_manager.mainThreadManagedObjectContext());
    }
    // The views have just been given this state; moveTo notifies them again only if replaying
    // changes the revision further.
    m_shownRevision = m_engine->revision();
}

void ReplaySession::scrollToLastChange()
{
    // A changed annotation's bounds come first; the frame of a changed paragraph is the fallback.
    std::optional<QRectF> changed = m_engine->lastChangedBounds();
    if (!changed && !m_engine->lastChangedParagraph().isEmpty())
        changed = m_editor.paragraphFrame(m_engine->lastChangedParagraph());
    // The same rectangle is scrolled to once. Otherwise each frame would pull the view back while
    // the user scrolls elsewhere.
    if (changed && changed != m_scrolledTo) {
        m_scrolledTo = changed;
        m_editor.scrollRectIntoView(*changed);
    }
}

// Shows one timeline position without touching the clock; callers that jump set the clock
// themselves. With recordings of 10 and 5 seconds, position 12 becomes recording 1 at offset 2.
void ReplaySession::moveTo(double position)
{
    if (m_recordings.isEmpty())
        return;
    const double total = m_timeline.total();
    position = std::clamp(position, 0.0, total);
    m_position = position;
    auto place = m_timeline.locate(position);
    if (!place) {
        // At the end: the last recording of any length, at its end.
        int last = int(m_recordings.size()) - 1;
        // Empty recordings at the end are passed over: with lengths 10, 5 and 0, position 15 steps
        // back from index 2 to 1 and shows its offset 5. If all are empty, index 0 at offset 0
        // remains.
        while (last > 0 && m_timeline.duration(last) <= 0)
            --last;
        place = RecordingTimeline::Place{last, m_timeline.duration(last)};
    }
    if (prepare(place->index)) {
        m_engine->replayTo(place->offset);
        if (m_engine->revision() != m_shownRevision) {
            m_shownRevision = m_engine->revision();
            m_editor.noteCopyChanged();
        }
        if (m_autoScroll)
            scrollToLastChange();
    }
    // Needed even when the revision is unchanged, because growing strokes gain points as time
    // passes. It also runs when preparing failed, and the progress is still reported.
    m_layers->refresh();
    emit progressChanged(m_position);
}

void ReplaySession::seekReplay(double position)
{
    if (m_recordings.isEmpty())
        return;
    show();
    m_clock.seek(position);
    moveTo(position);
}

void ReplaySession::playReplay()
{
    if (m_recordings.isEmpty() || m_timeline.total() <= 0)
        return;
    // Taken before show sets the flag. A view paused at 7 of 15 seconds goes on from 7; one
    // standing at 15, or just opened, starts at 0.
    const bool wasShown = m_shown;
    show();
    if (!wasShown || m_position >= m_timeline.total())
        m_position = 0;
    m_clock.seek(m_position);
    m_clock.play();
    // Draws the first picture now instead of one timer interval later.
    moveTo(m_position);
    m_frames->start();
    emit playingChanged(true);
}

void ReplaySession::pauseReplay()
{
    if (!m_clock.isPlaying())
        return;
    m_clock.pause();
    m_frames->stop();
    // The clock has run on since the last frame, so the picture is brought to the exact moment of
    // the pause.
    moveTo(m_clock.position());
    emit playingChanged(false);
}

void ReplaySession::tick()
{
    if (!m_clock.isPlaying())
        return;
    // Time is read from the clock, not counted in frames: a late frame skips ahead and the replay
    // keeps its speed.
    const double at = m_clock.position();
    if (at >= m_timeline.total()) {
        m_clock.pause();
        // Parks the clock exactly on the end, since a frame usually arrives a little past it. The
        // next playReplay finds the position at the total and starts over.
        m_clock.seek(m_timeline.total());
        m_frames->stop();
        moveTo(m_timeline.total());
        emit playingChanged(false);
        return;
    }
    moveTo(at);
}

// Also called when no replay shows, as when a note opens or the list is loaded: the context switch
// and release then run regardless, while layers and editor mode are restored only if the view was
// open. Recordings, selection and position are kept.
void ReplaySession::stopReplay()
{
    const bool wasPlaying = m_clock.isPlaying();
    m_clock.pause();
    m_frames->stop();
    // The views go back to the live note before the scratch copy they show is dropped.
    m_editor.showReplayParagraphs(false);
    m_editor.switchNoteContext(m_manager.mainThreadManagedObjectContext());
    m_engine->release();
    m_prepared = -1;
    // Comes after the release, so the layers follow an engine that no longer has a scratch copy.
    m_layers->refresh();
    if (m_shown) {
        m_shown = false;
        m_layers->setVisible(false);
        m_editor.setLiveLayersShown(true);
        m_editor.changeCase(int(editor::CASENAME::WAITING));
    }
    if (wasPlaying)
        emit playingChanged(false);
}

void ReplaySession::replayFromStart()
{
    seekReplay(0);
}

void ReplaySession::setReplaySpeed15x(bool on)
{
    m_speed15x = on;
    m_clock.setSpeed(on ? 1.5 : 1.0);
}

double ReplaySession::selectRecording(int index)
{
    // An index out of range gives 0, which is also where the first recording starts.
    if (index < 0 || index >= m_recordings.size())
        return 0;
    m_selected = index;
    seekReplay(m_timeline.start(index));
    return m_timeline.start(index);
}

bool ReplaySession::deleteRecording(int index)
{
    if (index < 0 || index >= m_recordings.size())
        return false;
    // Closes the replay before its recording goes away. The list itself survives this, so the
    // index still holds below.
    stopReplay();
    auto main = m_manager.mainThreadManagedObjectContext();
    main->deleteObject(m_recordings[index]);
    // Listed again once the deletion is written (recordingsChanged tells the new total).
    QPointer<ReplaySession> self(this);
    m_manager.saveBackgroundManagedObjectContext(main, false, {}, {}, [self, main](const persistence::Result<void> &saved) {
        if (!self)
            return;
        if (!saved.ok()) {
            // Takes the pending deletion back out of the context, so that the reload below lists
            // the recording again.
            main->rollback();
            emit self->failed(QStringLiteral("The recording could not be deleted: %1").arg(saved.errorMessage()));
        }
        self->loadRecordings();
    });
    // True means the deletion was started; its outcome arrives through the callback.
    return true;
}

bool ReplaySession::jumpToRecordAt(const QPointF &notePoint)
{
    if (!m_shown || m_prepared < 0)
        return false;
    // A faint record of the pages first, then a faint paragraph under the same point (both may answer).
    const int prepared = m_prepared;
    // The index was copied because the first seek may prepare another recording, while both times
    // count from the start of this one. With a start of 10, a record coming in at 2.5 leads to
    // 12.5. If both answer, the paragraph's moment is where the replay ends up.
    bool jumped = false;
    if (const double at = m_layers->timeAt(notePoint); at >= 0) {
        seekReplay(m_timeline.start(prepared) + at);
        jumped = true;
    }
    if (const auto at = m_editor.replayParagraphAt(notePoint)) {
        seekReplay(m_timeline.start(prepared) + *at);
        jumped = true;
    }
    return jumped;
}

bool ReplaySession::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_shown)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A click on a faint record jumps to its moment; nothing else on the canvas is the editor's while
        // the replay shows (its live objects are hidden and must not be selected or changed).
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            jumpToRecordAt(m_editor.canvas().mapToScene(press->position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseMove:
        // Drags are swallowed; plain hovering passes.
        return static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            stopReplay();
            return true;
        }
        // Scrolling keys still move the view; the editor's commands wait for the live note.
        const bool scrolls = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
                          || key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
        // False hands a scrolling key on to the view.
        return !scrolls;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

QStringList ReplaySession::replayInsertedIDs() const
{
    // Nothing is reported to the editor outside a replay, whatever the engine holds.
    return m_shown ? m_engine->insertedIDs() : QStringList();
}

QList<overlay::ReplayTempAnnotation> ReplaySession::replayTempAnnotations() const
{
    QList<overlay::ReplayTempAnnotation> list;
    if (!m_shown)
        return list;
    for (const auto &t : m_engine->touched())
        list.append({t.object, t.time});
    return list;
}

}  // namespace media
