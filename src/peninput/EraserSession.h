#pragma once

#include "annotations/AnnotationKinds.h"
#include "overlay/IndexedRecord.h"
#include "peninput/EraserOptions.h"
#include "values/BrushName.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

namespace overlay {
class FloatingView;
class RecordIndex;
}

namespace peninput {

// One eraser stroke on the open note: the objects it may take are gathered once from the overlay's
// index when the stroke begins (with their outlines), every move marks what the sweep hits and fades it
// to 30 %, and the end deletes the marked objects as one user action. Strokes are never cut.
// Main thread only.
class EraserSession {
public:
    explicit EraserSession(overlay::FloatingView &view);
    // Over an index alone: marks without fading or deleting anything (measurements).
    explicit EraserSession(const overlay::RecordIndex &index);

    // Called for every record marked or restored, with the opacity it now shows (the link underlines
    // follow through it).
    void setFadeListener(std::function<void(const QString &recordName, double opacity)> listener)
    {
        m_fade = std::move(listener);
    }

    void begin(const std::optional<EraserOptions> &options);
    bool isRunning() const { return m_running; }
    // Marks what the sweep from `previous` to `current` hits; returns how many it marked now.
    int preview(const QPointF &previous, const QPointF &current);
    // Restores every marked object; nothing is deleted.
    void cancel();
    // Deletes the marked objects (one undo step) and ends the stroke. Returns their record names.
    QStringList commit();

    const QStringList &marked() const { return m_marked; }
    int candidateCount() const { return int(m_candidates.size()); }

private:
    // A record the stroke may take: its name and the area its outline may cover as the stroke began. Its
    // outline is read from the index entry (which keeps it once made) only when the sweep reaches that
    // area, so beginning a stroke copies no entries and reads no drawn points.
    struct Candidate {
        QString recordName;
        QRectF bounds;
        bool marked = false;
    };
    void setShownOpacity(const QString &recordName, double opacity);

    overlay::FloatingView *m_view = nullptr;
    const overlay::RecordIndex *m_index;
    QList<Candidate> m_candidates;
    QStringList m_marked;
    bool m_running = false;
    std::function<void(const QString &, double)> m_fade;
};

}  // namespace peninput
