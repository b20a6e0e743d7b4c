#pragma once

#include "ink/BrushBase.h"
#include "ink/LinePoint.h"
#include "inkcanvas/LiveStrokeItem.h"
#include "persistence/manager/SaveInterfaces.h"
#include "platform/store/ObjectID.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {
class OperationQueue;
}
namespace overlay {
class SceneLayers;
}
namespace persistence {
class PersistenceManager;
}
namespace store {
class ManagedObjectContext;
}

namespace peninput {

// One finished stroke waiting to be stored: what the canvas collected, and its live items, which stay
// on screen until the stored stroke's own layer shows.
struct FinishedStroke {
    struct Part {
        QList<ink::LinePoint> points;
        QRectF bounds;
        ink::BrushBase brush;  // a copy: the brush may change before the save runs
        QList<QPointer<inkcanvas::LiveStrokeItem>> liveItems;
    };
    Part main;
    std::optional<Part> second;  // the highlighter half of a "HighlighterAndPen" stroke
    QByteArray timestamps;
    double startSeconds = 0;     // monotonic clock
    bool isPencil = false;
    store::ObjectID note;
    std::optional<store::ObjectID> flashCard;  // the card drawn on
    std::optional<persistence::ViewState> scrollState;
};

// Stores finished strokes: each becomes its "/BeautyInk" record (two for "HighlighterAndPen") built on a
// serial queue in a child of the draw context, with its undo entry recorded before any save. With the
// deferred save on (the default) the stroke shows at once and the draw context is written after a
// countdown of five 0.2 s ticks that restarts at every stroke end and pauses while a stroke is drawn, so
// a run of strokes is written in one save. flush() writes it at once (before undo, redo, tool changes,
// closing), then runs its continuation, which is never dropped. Main thread only.
class StrokeSaver final : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownTicks = 5;
    static constexpr int kTickMilliseconds = 200;

    // The overlay's pieces a stored stroke shows through: its scene layers, used only while the overlay
    // has a note open (`isOpen`, false too once the overlay is gone).
    struct Overlay {
        overlay::SceneLayers *layers = nullptr;
        std::function<bool()> isOpen;
    };
    StrokeSaver(persistence::PersistenceManager &manager, Overlay overlay, QObject *parent = nullptr);
    ~StrokeSaver() override;

    // Queues the stroke's records.
    void commit(FinishedStroke stroke);
    // The countdown starts (again) at a stroke end; a stroke begin stops the timer and keeps the count.
    void startCountdown();
    void stopTimer();
    void setStrokeInProgress(bool inProgress) { m_strokeInProgress = inProgress; }
    // The stroke in progress ended (after its commit and countdown): waiting continuations run now.
    void strokeEnded();
    bool strokeInProgress() const { return m_strokeInProgress; }
    int countdown() const { return m_countdown; }
    bool isTimerRunning() const { return m_timer.isActive(); }

    // Saves the draw context now when a save is pending, then runs the continuation (on the main
    // queue, after the save). A continuation always runs, once; when a stroke is being drawn it waits
    // for the stroke's end.
    void flush(std::function<void()> continuation = {});
    // Waits until every queued stroke is built and flushes, blocking the main thread (closing, quitting).
    void flushNow();
    // Blocks until the queued strokes are built (tests, closing).
    void waitForQueue();

    int savesWritten() const { return m_savesWritten; }
    // The contexts held for strokes shown but not yet written (two per stored stroke): none once every
    // shown stroke is written.
    int contextsHeld() const;

signals:
    // A stroke's records were built and shown (record names, main first).
    void strokeStored(const QStringList &recordNames);
    // The draw context was written to the stores.
    void drawContextSaved();

private:
    // Each shown stroke's child context and the main-queue view of it its layer was made from, held until
    // the draw context is written with the stroke in it: from then on the main context has the record and
    // the layer takes that one.
    struct HeldContexts {
        quint64 stroke;  // its place in m_built
        std::shared_ptr<store::ManagedObjectContext> child;
        std::shared_ptr<store::ManagedObjectContext> view;
        QList<store::ObjectID> ids;
    };

    void tick();
    void buildRecords(const FinishedStroke &stroke);
    void showStored(quint64 stroke, const std::shared_ptr<store::ManagedObjectContext> &child,
                    const QList<store::ObjectID> &ids, const QList<QList<QPointer<inkcanvas::LiveStrokeItem>>> &live);
    // Moves the stroke's layers onto the main context's records; false while it has not got them.
    bool moveLayersToMainContext(const HeldContexts &held);
    // `builtBefore`: how many strokes had been built when the save began; their contexts go now.
    void afterDrawContextSaved(quint64 builtBefore);
    void releaseWrittenContexts(quint64 builtBefore);
    void runContinuations();

    persistence::PersistenceManager *m_manager;
    Overlay m_overlay;
    bool overlayOpen() const { return m_overlay.layers && m_overlay.isOpen && m_overlay.isOpen(); }
    std::unique_ptr<foundation::OperationQueue> m_queue;
    QTimer m_timer;
    int m_countdown = 0;
    bool m_strokeInProgress = false;
    int m_savesRunning = 0;  // writes of the draw context asked for and not finished
    int m_savesWritten = 0;
    QList<std::function<void()>> m_continuations;
    // Strokes built so far, counted on the queue (its operations run one at a time).
    quint64 m_built = 0;
    QList<HeldContexts> m_held;
};

}  // namespace peninput
