#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace persistence {
class CoreObject;
class History;
class HistoryApplier;
class Note;
class PersistenceManager;
class Recording;
}  // namespace persistence
namespace store {
class ManagedObjectContext;
}

namespace media {

// Shows one recording of a note at a chosen position: the note as it was that many seconds after the
// recording started. It works in a scratch context, a main-queue child of the main context that is
// never saved, so nothing a replay does reaches the stores.
//
// Preparing brings the scratch copy to the recording's start: the rows written after the recording
// ended are undone (newest first), so that a note changed since shows what the recording covered, and
// so are the span's own rows, which brings back what the snapshot does not hold (a page edit's pages);
// each record the recording changed is restored from the recording's snapshot (its state before its first
// change, its parent re-created first when that was deleted too) and each record it created is removed.
// Moving then applies the history rows of the span forwards or backwards until exactly those due before
// the position are applied. A row is due at the moment of its save or, for a row that inserts strokes,
// at the moment the first of them was begun (strokes are saved a little after they are drawn), never
// later than a row after it. An "undo" or "redo" marker applies the row it names.
//
// Main thread only. The persistence manager outlives it; the main context must not be saved with
// changes to the note while a replay is prepared (the editor is in its replay mode meanwhile).
class ReplayEngine {
public:
    explicit ReplayEngine(persistence::PersistenceManager &manager);
    ~ReplayEngine();

    // The note's history rows, oldest first (as fetched by fetchHistories).
    void setHistories(QList<std::shared_ptr<persistence::History>> rows);
    static QList<std::shared_ptr<persistence::History>> fetchHistories(const QString &noteRecordName,
                                                                       store::ManagedObjectContext &context);

    // Prepares a fresh scratch copy of the note at position 0 of the recording. False (and nothing
    // prepared) when the recording has no start or end or the note is not found.
    bool prepare(const persistence::Recording &recording, const QString &noteRecordName);
    // Drops the scratch copy.
    void release();
    bool isPrepared() const { return m_context != nullptr; }

    // Moves to position `t` (seconds from the recording's start; clamped to [0, duration]). Does nothing
    // when nothing is prepared. Returns the number of rows applied.
    int replayTo(double t);
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    // The recording's start plus the position: the moment the note is shown at.
    QDateTime clock() const;

    // The scratch context and its copy of the note; none when nothing is prepared.
    const std::shared_ptr<store::ManagedObjectContext> &context() const { return m_context; }
    std::shared_ptr<persistence::Note> note() const;
    // Record names of the records the recording created.
    const QStringList &insertedIDs() const { return m_insertedIDs; }
    // The records the recording touched that still exist in the live note, each with the moment of the
    // first row that touched it; groups before annotations, blocks before paragraphs.
    struct Touched {
        std::shared_ptr<persistence::CoreObject> object;
        QString recordName;
        double time = 0;
    };
    const QList<Touched> &touched() const { return m_touched; }
    // When a stroke the recording inserted was begun (its drawing time stamps count from then); the
    // history keeps no creation dates, so this comes from the live record, or from the save that stored it.
    std::optional<QDateTime> begunAt(const QString &recordName) const;
    // Goes up by one with every change of the scratch copy.
    quint64 revision() const { return m_revision; }
    // Where the newest row applied by the last move changed something (note space), when known.
    std::optional<QRectF> lastChangedBounds() const { return m_lastChanged; }
    // The paragraph that row changed when it changed no annotation (its cell is the host's to find).
    const QString &lastChangedParagraph() const { return m_lastParagraph; }
    // The due moments of the span's rows, ascending (seconds from the start).
    QList<double> dueTimes() const;

private:
    struct SpanRow {
        std::shared_ptr<persistence::History> row;
        double due = 0;
    };
    void apply(const persistence::History &row, bool backwards);
    void restoreStart(const persistence::Recording &recording, const QList<QPair<QString, QString>> &changed);
    void noteChangedBounds(const persistence::History &row);
    void forgetParagraphCaches(const persistence::History &row);

    persistence::PersistenceManager &m_manager;
    std::unique_ptr<persistence::HistoryApplier> m_applier;
    QList<std::shared_ptr<persistence::History>> m_histories;
    QHash<QString, std::shared_ptr<persistence::History>> m_byName;
    std::shared_ptr<store::ManagedObjectContext> m_context;
    QString m_noteName;
    QDateTime m_start;
    double m_duration = 0;
    double m_position = 0;
    std::vector<SpanRow> m_span;
    QStringList m_insertedIDs;
    QHash<QString, QDateTime> m_begun;
    QList<Touched> m_touched;
    quint64 m_revision = 0;
    std::optional<QRectF> m_lastChanged;
    QString m_lastParagraph;
};

}  // namespace media
