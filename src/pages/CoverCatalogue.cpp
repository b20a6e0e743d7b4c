/*
 * Lists cover and paper files from three folders, splits them into two groups by file name, and
 * computes the item sizes for showing them. Both loaders go through sortedFolder and keep its
 * order while grouping, so a file's index in its group depends on the files present: an added file
 * shifts those sorted after it. No file is opened here; the name alone decides.
 */
#include "pages/CoverCatalogue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace pages {

namespace {

// The folder's visible files, sorted by their full paths.
QStringList sortedFolder(const QString &folder)
{
    QStringList paths;
    // An empty path would make QDir list the current working directory.
    if (folder.isEmpty())
        return paths;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort))
        paths << entry.absoluteFilePath();
    // The listing comes unsorted because the order is made here, by character code: "Z.pdf" comes
    // before "a.pdf".
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) { return a < b; });
    return paths;
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

}  // namespace

CoverManager::CoverManager(QString bundleCovers, QString cachedCovers, QString bundleNoteBacks)
    : m_bundleCovers(std::move(bundleCovers)),
      m_cachedCovers(std::move(cachedCovers)),
      m_bundleNoteBacks(std::move(bundleNoteBacks))
{
}

std::pair<QStringList, QStringList> CoverManager::loadCovers() const
{
    QStringList all;
    for (const QString &path : sortedFolder(m_bundleCovers)) {
        if (fileNameOf(path).endsWith(QStringLiteral("pdf")))
            all << path;
    }
    for (const QString &path : sortedFolder(m_cachedCovers)) {
        if (fileNameOf(path).startsWith(QStringLiteral("cover")))
            all << path;
    }
    std::pair<QStringList, QStringList> grouped;
    // A cached file got in by beginning with "cover", so it always lands in the second group,
    // after the bundle's own covers there.
    for (const QString &path : all)
        (fileNameOf(path).startsWith(QStringLiteral("color")) ? grouped.first : grouped.second) << path;
    return grouped;
}

std::pair<QStringList, QStringList> CoverManager::loadNoteBacks() const
{
    std::pair<QStringList, QStringList> grouped;
    for (const QString &path : sortedFolder(m_bundleNoteBacks)) {
        const QString name = fileNameOf(path);
        const QString lower = name.toLower();
        // The ending is tested on the lower-cased name, the beginning on the original: "Lines
        // Dark.PDF" is skipped, "Lines.PDF" is ruled and "lines.pdf" is an other paper.
        if (!lower.endsWith(QStringLiteral("pdf")) || lower.endsWith(QStringLiteral("dark.pdf")))
            continue;
        const bool ruled = name.startsWith(QStringLiteral("Engineering")) || name.startsWith(QStringLiteral("Grid Lines")) ||
                           name.startsWith(QStringLiteral("Lines"));
        (ruled ? grouped.first : grouped.second) << path;
    }
    return grouped;
}

CoverItemLayout coverItemLayout(bool horizontal, const QSizeF &bounds)
{
    CoverItemLayout layout;
    if (horizontal) {
        const double h = bounds.height();
        // For h = 240, m is 30 and an item is 105 high and about 81 wide; two rows and a gap of
        // about 17 take 227 of the 240.
        const double m = std::max(h * 0.125, 15.0);
        const double itemHeight = std::max((h - m) * 0.5, 9.0);
        layout.itemSize = QSizeF(itemHeight / 1.294, itemHeight);
        layout.lineSpacing = h / 14;
        layout.interItemSpacing = h / 14;
        return layout;
    }
    // A width of 380 gives items of 100 x 132; from 110 downwards the width stays at 10.
    const double width = std::max((bounds.width() - 80) / 3, 10.0);
    layout.itemSize = QSizeF(width, width * 1.32);
    layout.lineSpacing = 20;
    layout.interItemSpacing = 0;
    return layout;
}

}  // namespace pages
