#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace pages {

// One page of a note as the page strip and the page grid list it. Entries are shared by reference
// between a view's list, its layout and its cells; the identifier (a new UUID per entry) is the whole
// identity, so an entry rebuilt for the same page is another item.
struct IThumbPage {
    QString identifier;
    // The page in the stacked page space: x 0, y its top, its displayed size.
    QRectF rect;
    int pageIndex = 0;
    // The grid's cached thumbnail; valid while `thumbvalid`.
    QImage thumb;
    bool thumbvalid = false;

    bool operator==(const IThumbPage &other) const { return identifier == other.identifier; }
};

using ThumbPageList = QList<std::shared_ptr<IThumbPage>>;

// Entries for pages of the sizes, stacked from y 0 without gaps, entry i with pageIndex i.
ThumbPageList thumbPagesFor(const std::vector<QSizeF> &sizes);

// Moves the rect of every entry from `from` on by dy.
void shiftThumbPages(ThumbPageList &pages, int from, double dy);

}  // namespace pages
