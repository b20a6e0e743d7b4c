#pragma once

#include "platform/ocr/RecognizedText.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

namespace persistence {
class Folder;
class Note;
}  // namespace persistence

namespace library {

// One entry of the grid: a folder or a document, known by its record name. The item list, the grid
// view and the cell that shows it share one object, so a thumbnail survives scrolling.
struct IconItem {
    enum Type { Folder = 0, Document = 1 };

    std::optional<QString> recordID;
    int type = Folder;
    QString title;
    QImage thumb;
    bool thumbValid = false;
    // A newer thumbnail was saved for the document: read it instead of drawing the page again.
    bool thumbSaved = false;
    std::shared_ptr<persistence::Note> section;
    std::shared_ptr<persistence::Folder> folder;
    std::optional<QDateTime> lastUpdate;
    // The view must draw the entry again at the next apply.
    bool shouldReload = true;
};
using IconItemPtr = std::shared_ptr<IconItem>;

// Items are the same entry when their record names are equal (two absent names are equal).
inline bool sameRecord(const IconItem &a, const IconItem &b)
{
    return a.recordID == b.recordID;
}

// The grid's order: newest first. A missing date counts as the oldest, and equal (or both missing)
// dates are equivalent, so this is a strict weak ordering that a sort may rely on.
bool isNewerThan(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);
// Stable: entries of equal dates keep their order (folders first, as they are listed first).
void sortNewestFirst(QList<IconItemPtr> &items);

// One entry of the breadcrumb, root first. Folder entries carry a fresh identifier each time the path
// is built; the root is always "root_folder".
struct PathItem {
    QString id;
    QString title;
    QString parentName;  // the location the entry leads to ("" for the root)
    std::shared_ptr<persistence::Folder> folder;
    bool isRoot = false;
    QString iconName = QStringLiteral("home");
};

// One page image waiting for text recognition. With a scale the page is the image size divided by it
// (and the image was drawn at 72 times the scale dots per inch); without, 612 by 792 points. `result`
// is none until the page is recognised, and a page without lines when recognition could not start.
struct OcrPage {
    QImage image;
    std::optional<ocr::RecognizedPage> result;
    std::optional<double> scale;
};

}  // namespace library
Q_DECLARE_METATYPE(library::IconItemPtr)
