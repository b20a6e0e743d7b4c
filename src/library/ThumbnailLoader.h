#pragma once

#include "platform/store/ObjectID.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>

namespace persistence {
class Note;
class PersistenceManager;
}

namespace library {

struct IconItem;

// Where a cell's thumbnail comes from. A saved thumbnail may be older than the document (changed
// while the grid was not shown, the program closed before the grid drew it again): one not yet
// confirmed by a render of this run is shown at once and then drawn anew.
enum class ThumbnailSource { Saved, SavedThenRendered, Rendered };
ThumbnailSource thumbnailSource(const IconItem &item, bool renderedThisRun);

// Whether a saved cover is drawn as covers are drawn now. Covers are saved with the version of their
// drawing; one saved before a notebook's typed text was drawn on its cover has none, and that notebook's
// cover is drawn again (once: the new one is saved with the version). An empty picture is not current.
bool isCurrentCover(const persistence::Note &note, const QImage &saved);

// First-page thumbnails of the grid's documents, made off the main thread on the thumbnail context:
// the document's saved thumbnail when it has one and it is still valid, else a page rendered with its
// annotations (and saved as the document's thumbnail). A saved cover of an older drawing is shown and then
// drawn anew, whatever the source asked for. Requests that scrolled out of view before their
// turn are dropped. Results arrive on the main thread through thumbnailReady.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(persistence::PersistenceManager &manager, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // Asks for a document's thumbnail from `source`. A request already waiting is not queued twice.
    void request(const QString &recordName, const store::ObjectID &note, ThumbnailSource source);
    // The documents still wanted (those on screen); waiting requests of others are dropped.
    void setWanted(const QSet<QString> &recordNames);
    // Page scale of the rendering (0.5 by default).
    void setScale(double scale) { m_scale = scale; }
    // The picture area of a cell (points) and the screen's pixel ratio: each thumbnail is also handed
    // over scaled, off the main thread, to the page it makes in such a cell (cellPageImage). An empty
    // size hands over the thumbnail itself.
    void setCellPicture(const QSizeF &picture, qreal pixelRatio);

signals:
    // `image` is the thumbnail, `cellImage` that thumbnail scaled for the cell; `rendered`: drawn from
    // the page now, not read from the store.
    void thumbnailReady(const QString &recordName, const QImage &image, const QImage &cellImage, bool rendered);

private:
    struct Shared;
    persistence::PersistenceManager &m_manager;
    std::shared_ptr<Shared> m_shared;
    double m_scale = 0.5;
    bool m_requested = false;
};

// The thumbnail smoothly scaled to the page it makes in a cell's picture area (its aspect kept, whole
// points, at `pixelRatio`), with that ratio set, so that the cell draws it without scaling it again.
// The image itself when the area is empty or it already has that size.
QImage cellPageImage(const QImage &thumbnail, const QSizeF &picture, qreal pixelRatio);

}  // namespace library
