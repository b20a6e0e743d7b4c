/*
 * Runs pages::CoverManager over folders of empty files in a temporary directory and compares the
 * two lists each load returns, then checks the sizes pages::coverItemLayout works out from given
 * bounds. The manager gets its three folders when it is built: the first two feed loadCovers, the
 * third loadNoteBacks. The folders are stripped from the results, so the expectations hold file
 * names and their order alone.
 */
#include "pages/CoverCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList names(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result << QFileInfo(path).fileName();
    return result;
}

// ASSERT_TRUE returns from the function it stands in, so a file that cannot be opened ends this
// helper but not the test that called it.
void touch(const QString &folder, const QStringList &files)
{
    QDir().mkpath(folder);
    for (const QString &name : files) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

TEST(CoverCatalogueTest, CoversAndPapersAreGroupedAndSorted)
{
    QTemporaryDir dir;
    const QString bundle = dir.path() + QStringLiteral("/covers");
    const QString cached = dir.path() + QStringLiteral("/cache/covers");
    const QString papers = dir.path() + QStringLiteral("/noteback");
    touch(bundle, {"color1.pdf", "cover2.pdf", "color10.pdf", "cover.PDF", "coverpdf", "cover10.pdf"});
    touch(cached, {"cover1.png", "colorblue.pdf"});
    touch(papers, {"Lines.pdf", "Linesdark.pdf", "Grid Lines Dark.PDF", "Dots.pdf", "lines wide.pdf",
                   "Engineering.pdf", "Grid Lines.pdf"});
    const pages::CoverManager manager(bundle, cached, papers);
    const auto [colour, other] = manager.loadCovers();
    EXPECT_EQ(names(colour), (QStringList{"color1.pdf", "color10.pdf"}));
    // Text order puts cover10 before cover2, and the cached folder's file follows the bundle's.
    // The match on pdf is case-sensitive and needs no dot: coverpdf is listed, cover.PDF is not.
    EXPECT_EQ(names(other), (QStringList{"cover10.pdf", "cover2.pdf", "coverpdf", "cover1.png"}));
    const auto [ruled, plain] = manager.loadNoteBacks();
    // lines wide.pdf counts as plain because the match on Lines is case-sensitive; Linesdark.pdf
    // is in neither list.
    EXPECT_EQ(names(ruled), (QStringList{"Engineering.pdf", "Grid Lines.pdf", "Lines.pdf"}));
    EXPECT_EQ(names(plain), (QStringList{"Dots.pdf", "lines wide.pdf"}));

    const pages::CoverManager missing(dir.path() + "/none", QString(), dir.path() + "/none");
    EXPECT_TRUE(missing.loadCovers().first.isEmpty());
    EXPECT_TRUE(missing.loadNoteBacks().second.isEmpty());
}

TEST(CoverCatalogueTest, StripItemSizes)
{
    // In a horizontal strip the width is the item's height / 1.294 and the spacing a fourteenth of
    // the strip's height: 200 gives 87.5 / 1.294 = 67.6 and 14.3.
    const struct {
        const char *name;
        bool horizontal;
        QSizeF bounds;
        QSizeF item;
        double spacing;
    } cases[] = {
        {"200 high", true, {500, 200}, {87.5 / 1.294, 87.5}, 200.0 / 14},
        {"80 high: the free height's minimum", true, {500, 80}, {32.5 / 1.294, 32.5}, 80.0 / 14},
        {"20 high: the item's minimum", true, {500, 20}, {9 / 1.294, 9}, 20.0 / 14},
        {"a vertical list 200 wide", false, {200, 900}, {40, 52.8}, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const pages::CoverItemLayout layout = pages::coverItemLayout(c.horizontal, c.bounds);
        EXPECT_NEAR(layout.itemSize.width(), c.item.width(), 1e-9);
        EXPECT_NEAR(layout.itemSize.height(), c.item.height(), 1e-9);
        EXPECT_NEAR(layout.lineSpacing, c.spacing, 1e-9);
    }
}

}  // namespace
