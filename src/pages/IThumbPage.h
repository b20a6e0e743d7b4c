#pragma once

#include <QImage>
#include <QList>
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
    // The page's size as shown. Where the page lies in the note is the note's pdf::NoteLayout's to say.
    QSizeF size;
    int pageIndex = 0;
    // The grid's cached thumbnail; valid while `thumbvalid`.
    QImage thumb;
    bool thumbvalid = false;

    bool operator==(const IThumbPage &other) const { return identifier == other.identifier; }
};

using ThumbPageList = QList<std::shared_ptr<IThumbPage>>;

// Entries for pages of the sizes, entry i with pageIndex i.
ThumbPageList thumbPagesFor(const std::vector<QSizeF> &sizes);
// The entries' sizes, in their order.
std::vector<QSizeF> thumbPageSizes(const ThumbPageList &pages);

}  // namespace pages
