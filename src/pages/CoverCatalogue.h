#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <utility>

namespace pages {

// The catalogue of notebook covers and paper templates the cover chooser offers: file paths, listed
// anew on every call (nothing cached), each folder's entries sorted by their full path with a plain
// case-sensitive comparison (so "cover10.pdf" sorts before "cover2.pdf"). A folder that cannot be
// listed contributes nothing.
class CoverManager {
public:
    // `bundleCovers` and `bundleNoteBacks` are the application's own template folders; `cachedCovers`
    // holds further covers (only names beginning with "cover" are taken from it).
    CoverManager(QString bundleCovers, QString cachedCovers, QString bundleNoteBacks);

    // (colour covers, other covers): the bundle's files whose names end with "pdf" (case-sensitive),
    // then the cached "cover…" files; a name beginning with "color" is a colour cover.
    std::pair<QStringList, QStringList> loadCovers() const;
    // (ruled papers, other papers): files whose lower-cased name ends with "pdf" but not "dark.pdf"; a
    // name beginning with "Engineering", "Grid Lines" or "Lines" (case-sensitive) is ruled.
    std::pair<QStringList, QStringList> loadNoteBacks() const;

private:
    QString m_bundleCovers;
    QString m_cachedCovers;
    QString m_bundleNoteBacks;
};

// The item size of the chooser's strips: a horizontal strip of height H holds two rows of portrait
// items (m = max(H / 8, 15), item height max((H - m) / 2, 9), width height / 1.294, spacing H / 14); a
// vertical list of width W three columns (width max((W - 80) / 3, 10), height width x 1.32).
struct CoverItemLayout {
    QSizeF itemSize;
    double lineSpacing = 0;
    double interItemSpacing = 0;
};
CoverItemLayout coverItemLayout(bool horizontal, const QSizeF &bounds);

}  // namespace pages
