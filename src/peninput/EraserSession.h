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
class RecordIndex;
class SceneLayers;
}  // namespace overlay

namespace peninput {

// One eraser stroke on the open note: the objects it may take are gathered once from the overlay's
// index when the stroke begins (with their outlines), every move marks what the sweep hits and fades it
// to 30 %, and the end deletes the marked objects as one user action. Strokes are never cut.
// Main thread only.
class EraserSession {
public:
    // The overlay's pieces an eraser stroke works on.
    struct Parts {
        // Where the candidates come from.
        const overlay::RecordIndex *index = nullptr;
        // The marked objects fade here; none: nothing fades.
        overlay::SceneLayers *layers = nullptr;
        // Deletes records as one user action; none: nothing is deleted.
        std::function<void(const QStringList &recordNames)> erase;
    };
    explicit EraserSession(Parts parts);
    // Over an index alone: marks without fading or deleting anything (measurements).
    explicit EraserSession(const overlay::RecordIndex &index) : EraserSession(Parts{&index, nullptr, {}}) {}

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

    Parts m_parts;
    QList<Candidate> m_candidates;
    QStringList m_marked;
    bool m_running = false;
    std::function<void(const QString &, double)> m_fade;
};

}  // namespace peninput
