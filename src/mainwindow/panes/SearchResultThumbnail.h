#pragma once

#include "platform/store/ObjectID.h"

#include <QImage>

#include <optional>

namespace persistence {
class PersistenceManager;
}

namespace mainwindow {

// The picture a search result row shows beside its texts: the note's cover when it has one, else the
// given page of the note drawn at kSearchThumbnailScale with its annotations. None when the note is gone
// or has no page to draw. Runs on the rendering queue of a result list, inside the manager's thumbnail
// context.
std::optional<QImage> searchResultThumbnail(persistence::PersistenceManager &manager, const store::ObjectID &note,
                                            int pageIndex);
// The same for the note of that record name (a row of the search across documents: its first page).
std::optional<QImage> searchResultThumbnail(persistence::PersistenceManager &manager, const QString &noteRecordName);
inline constexpr double kSearchThumbnailScale = 0.15;
// The side of the square a row's thumbnail is fitted into, in device-independent pixels.
inline constexpr int kSearchThumbnailSide = 44;

}  // namespace mainwindow
