/*
 * Draws symbols by name through SymbolIcons and judges the resulting images pixel by pixel, next
 * to checks of the name table behind them. For shape, picture() renders in black at a common size,
 * difference() turns two such pictures into a share of differing area, and that share is held
 * against kClearlyDifferent. For tint and weight, inkOf() counts how much was drawn. Some tests
 * walk fixed lists of names, others walk SymbolIcons::mappedNames(). The tests share only
 * constants, so they can run in any order.
 */
#include "platform/ui/SymbolIcons.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using ui::SymbolConfiguration;
using ui::SymbolIcons;

namespace {

// Opaque-ish pixels of an image, and whether all fully opaque ones have the given colour.
struct Ink {
    int pixels = 0;
    bool allOf(const QImage &image, QColor color) const;
};

// Counts pixels with alpha above 200, so edge pixels that are almost covered count as ink while
// faint antialiasing does not. A blank image gives 0.
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 200)
                ++ink.pixels;
    return ink;
}

// Reads only the image passed in, not the stored count. An image without a fully opaque pixel
// gives true, so a caller has to check separately that something was drawn.
bool Ink::allOf(const QImage &image, QColor color) const
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Partly covered pixels are left out because their colour can be off by rounding when
            // the image stores premultiplied colours. Only alpha 255 gives back the exact tint.
            if (qAlpha(p) == 255 &&
                (qRed(p) != color.red() || qGreen(p) != color.green() || qBlue(p) != color.blue()))
                return false;
        }
    return true;
}

// The size goes in as the point size and the other settings keep their defaults, so pictures made
// with the same size argument can be laid over each other in difference().
QImage picture(const QString &name, int size = 32)
{
    return SymbolIcons::image(name, SymbolConfiguration{double(size)}, Qt::black);
}

QImage picture(const char *name, int size = 32)
{
    return picture(QString::fromLatin1(name), size);
}

// The share of a picture's area where two pictures differ: pixels whose coverage differs by more than
// a quarter.
double difference(const QImage &a, const QImage &b)
{
    // Both images must have the same, non-zero size: the loops run over the bounds of the first
    // and read the second at the same positions. Comparing alpha alone is enough because picture()
    // draws in black.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 64)
                ++differing;
    // With 32 x 32 pictures the area is 1024 pixels. kClearlyDifferent is 12 / 576, about 0.0208,
    // or 21.3 pixels, so two pictures pass from 22 differing pixels on.
    return double(differing) / (a.width() * a.height());
}

// Two pictures read as different shapes at a glance when one has a stroke the other lacks: a stroke
// 2 units wide and 6 long on the 24-unit grid.
constexpr double kClearlyDifferent = 2.0 * 6.0 / (24 * 24);

// The system symbol names that the interface shows in its toolbars, menus and forms.
const char *const kNamesTheInterfaceShows[] = {
    "square.and.arrow.up",
    "person.crop.circle.badge.plus",
    "w.square",
    "magnifyingglass",
    "sidebar.right",
    "lasso",
    "photo",
    "square.on.circle",
    "signpost.right",
    "ellipsis.circle",
    "chart.bar.doc.horizontal",
    "arrow.uturn.left.circle",
    "arrow.uturn.right.circle",
    "rectangle",
    "rectangle.roundedtop",
    "checkmark.square",
    "smallcircle.fill.circle",
    "list.bullet.below.rectangle",
    "rectangle.3.offgrid",
    "arrow.up.bin",
    "doc",
    "gear",
    "doc.text.magnifyingglass",
    "plus.square.on.square",
    "chevron.left",
    "chevron.up",
    "chevron.down",
    "xmark.circle.fill",
    "folder",
    "arrow.down.app",
    "arrowtriangle.right.fill",
    "arrowtriangle.left.fill",
    "square.fill.and.line.vertical.and.square",
    "square.and.line.vertical.and.square.fill",
    "text.alignleft",
    "text.aligncenter",
    "text.alignright",
    "text.justify",
    "exclamationmark.icloud",
    "bolt.horizontal.icloud",
    "lock.icloud",
    "xmark.icloud",
    "arrow.clockwise.icloud",
    "icloud",
    "icloud.slash",
    "checkmark",
    "multiply",
    "multiply.square",
    "square",
    "circle",
    "circlebadge.fill",
    "0.circle.fill",
    "trash",
    "pencil.tip",
};

// A name without an icon would still draw something, namely the fallback glyph, so a missing entry
// has to be asked for with hasIcon(). EXPECT keeps the loop going and reports all missing names in
// one run.
TEST(SymbolIcons, everyNameTheInterfaceShowsHasItsOwnIcon)
{
    for (const char *name : kNamesTheInterfaceShows)
        EXPECT_TRUE(SymbolIcons::hasIcon(QString::fromLatin1(name))) << name;
}

// The sync status symbols, and the cloud symbols they could be mistaken for, must differ in shape, not
// only in the colour the status gives them.
const char *const kSyncStatusNames[] = {
    "exclamationmark.icloud",
    "bolt.horizontal.icloud",
    "lock.icloud",
    "xmark.icloud",
    "arrow.clockwise.icloud",
    "icloud",
    "icloud.slash",
    "icloud.and.arrow.up",
    "icloud.and.arrow.down",
    "arrow.counterclockwise.icloud",
    "link.icloud",
    "person.icloud",
};

TEST(SymbolIcons, statusAndToolbarSymbolsDifferInShape)
{
    QStringList names;
    for (const char *name : kNamesTheInterfaceShows)
        names.append(QString::fromLatin1(name));
    for (const char *name : kSyncStatusNames)
        names.append(QString::fromLatin1(name));
    // Seven cloud names stand in both lists. Left in twice, such a name would be compared with
    // itself, differ by 0 and fail.
    names.removeDuplicates();
    // Each name is drawn once up front. The 59 names left make 1711 pairs, and drawing inside the
    // loops would repeat the rendering for both sides of each pair.
    QList<QImage> pictures;
    for (const QString &name : names)
        pictures.append(picture(name));
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype j = i + 1; j < names.size(); ++j)
            EXPECT_GT(difference(pictures[i], pictures[j]), kClearlyDifferent)
                << qPrintable(names[i]) << " / " << qPrintable(names[j]);
}

// Names drawn as the very same picture must say so in the table ("=other"), so that a shared picture is
// a decision and not an accident.
TEST(SymbolIcons, identicalPicturesAreDeclaredAliases)
{
    // Keyed by the raw pixel bytes, so only pictures equal to the last bit meet here. Near
    // likenesses are left to the tests that use difference().
    QHash<QByteArray, QString> firstNameByPicture;
    for (const QString &name : SymbolIcons::mappedNames()) {
        const QImage image = picture(name, 24);
        // This constructor copies the bytes, so the key outlives the image, which is gone at the
        // end of the iteration.
        const QByteArray key(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        const auto it = firstNameByPicture.constFind(key);
        if (it == firstNameByPicture.constEnd()) {
            firstNameByPicture.insert(key, name);
            continue;
        }
        // An alias and its target resolve to the same picture name. Comparing with the first
        // holder of a picture is enough for three or more names, since they all have to equal that
        // one.
        EXPECT_EQ(SymbolIcons::pictureName(name), SymbolIcons::pictureName(*it))
            << qPrintable(name) << " is drawn exactly like " << qPrintable(*it);
    }
}

// The solid form of a symbol (".fill", wherever it stands in the name) must not look like its outline.
TEST(SymbolIcons, solidFormsDifferFromTheirOutlines)
{
    const QStringList names = SymbolIcons::mappedNames();
    const QSet<QString> mapped(names.cbegin(), names.cend());
    int pairs = 0;
    for (const QString &name : names) {
        QStringList parts = name.split(QLatin1Char('.'));
        // Looks for a whole part between dots, and the first one only:
        // "square.fill.and.line.vertical.and.square" becomes
        // "square.and.line.vertical.and.square".
        const qsizetype fill = parts.indexOf(QStringLiteral("fill"));
        // The result is -1 when no part is "fill" and 0 when the name begins with it. In both
        // cases there is no outline name to derive.
        if (fill <= 0)
            continue;
        parts.removeAt(fill);
        const QString outline = parts.join(QLatin1Char('.'));
        // Not each solid symbol has an outline in the table. Without this check the missing one
        // would be drawn as the fallback glyph and the comparison would say nothing.
        if (!mapped.contains(outline))
            continue;
        ++pairs;
        EXPECT_GT(difference(picture(name), picture(outline)), kClearlyDifferent)
            << qPrintable(name) << " / " << qPrintable(outline);
    }
    // Keeps the test from passing without a single comparison, for instance if the names stopped
    // using this suffix.
    EXPECT_GT(pairs, 0);
}

// Opposite meanings must not share a picture.
TEST(SymbolIcons, distinctMeaningsGetDistinctIcons)
{
    // Pairs that mirror each other can hold the same amount of ink, so they are compared by
    // position and not by count. Naming them here keeps them checked even if one leaves the
    // interface list.
    const std::pair<const char *, const char *> pairs[] = {
        {"arrow.uturn.left.circle", "arrow.uturn.right.circle"},
        {"chevron.up", "chevron.down"},
        {"text.alignleft", "text.alignright"},
        {"icloud", "icloud.slash"},
        {"checkmark.square", "square"},
        {"smallcircle.fill.circle", "circle"},
        {"arrowtriangle.right.fill", "arrowtriangle.left.fill"},
        {"square.fill.and.line.vertical.and.square", "square.and.line.vertical.and.square.fill"},
    };
    for (const auto &[a, b] : pairs)
        EXPECT_GT(difference(picture(a), picture(b)), kClearlyDifferent) << a << " / " << b;
}

TEST(SymbolIcons, everyMappedNameHasADrawableRecipe)
{
    const QStringList names = SymbolIcons::mappedNames();
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(names.isEmpty());
    // Recipes can share files, so each file is looked up and parsed only once. A failure therefore
    // names the first symbol that uses the file.
    QSet<QString> checkedFiles;
    for (const QString &name : names) {
        const auto recipe = SymbolIcons::recipe(name);
        // Has to stop the test, because the recipe is read through the optional further down.
        ASSERT_TRUE(recipe.has_value()) << qPrintable(name);
        EXPECT_FALSE(SymbolIcons::pictureName(name).isEmpty()) << qPrintable(name) << " has a broken alias";
        for (const QString &file : recipe->files()) {
            if (checkedFiles.contains(file))
                continue;
            checkedFiles.insert(file);
            // Recipe files are relative to this Qt resource folder, while fallbackPath() already
            // gives a complete path.
            const QString path = QStringLiteral(":/symbols/") + file;
            ASSERT_TRUE(QFile::exists(path)) << qPrintable(name) << " -> " << qPrintable(path);
            EXPECT_TRUE(QSvgRenderer(path).isValid()) << qPrintable(path);
        }
    }
    EXPECT_TRUE(QSvgRenderer(SymbolIcons::fallbackPath()).isValid());
}

TEST(SymbolIcons, unknownNamesDrawTheFallbackGlyph)
{
    // One configuration serves all images here, so whole images can be compared with ==.
    SymbolConfiguration configuration;
    const QImage fallback = SymbolIcons::image(QStringLiteral("no.such.symbol"), configuration, Qt::black);
    // Unknown names must leave a visible mark, not an empty space.
    EXPECT_GT(inkOf(fallback).pixels, 0);
    // Near misses of names: empty, capitalised, with a leading space, or with a doubled ending.
    // The lookup neither trims nor ignores case.
    for (const char *name : {"", "Folder", " folder", "51.circle", "folder.badge.plus.fill.fill"}) {
        EXPECT_FALSE(SymbolIcons::hasIcon(QString::fromLatin1(name))) << name;
        EXPECT_EQ(SymbolIcons::image(QString::fromLatin1(name), configuration, Qt::black), fallback) << name;
    }
    // Without this, the test would also pass if each name drew the fallback.
    EXPECT_NE(SymbolIcons::image(QStringLiteral("folder"), configuration, Qt::black), fallback);
}

TEST(SymbolIcons, iconsAreTintedWithTheGivenColour)
{
    SymbolConfiguration configuration;
    configuration.pointSize = 32;
    // The second colour has three different channel values, so channels that were swapped on the
    // way would show.
    for (const QColor color : {QColor(255, 0, 0), QColor(10, 132, 255), QColor(0, 0, 0)}) {
        const QImage image = SymbolIcons::image(QStringLiteral("folder"), configuration, color);
        const Ink ink = inkOf(image);
        // Needed beside the colour check, which is also true for a blank image.
        EXPECT_GT(ink.pixels, 0);
        EXPECT_TRUE(ink.allOf(image, color)) << qPrintable(color.name());
    }
}

TEST(SymbolIcons, configurationSetsSizeAndWeight)
{
    // At 20 points the scales give 16, 20 and 26 pixels, which is 0.8, 1 and 1.3 times the size.
    // The last row holds the lower bound: 0.1 points still gives 1 pixel and not an empty image.
    const struct {
        ui::SymbolScale scale;
        double pointSize;
        int pixels;
    } sizes[] = {{ui::SymbolScale::Small, 20, 16},
                 {ui::SymbolScale::Medium, 20, 20},
                 {ui::SymbolScale::Large, 20, 26},
                 {ui::SymbolScale::Medium, 0.1, 1}};
    for (const auto &s : sizes) {
        SymbolConfiguration configuration{s.pointSize, ui::SymbolWeight::Regular, s.scale};
        EXPECT_EQ(configuration.pixelSize(), s.pixels);
        EXPECT_EQ(SymbolIcons::image(QStringLiteral("trash"), configuration, Qt::black).width(), s.pixels);
    }
    // At 48 points the stroke widths lie far enough apart to show in the ink count. Only the order
    // of the two counts is checked, as exact numbers would depend on antialiasing.
    SymbolConfiguration thin{48, ui::SymbolWeight::UltraLight, ui::SymbolScale::Medium};
    SymbolConfiguration bold{48, ui::SymbolWeight::Black, ui::SymbolScale::Medium};
    EXPECT_GT(inkOf(SymbolIcons::image(QStringLiteral("trash"), bold, Qt::black)).pixels,
              inkOf(SymbolIcons::image(QStringLiteral("trash"), thin, Qt::black)).pixels);

    // The last argument is the device pixel ratio: 20 points at 2.0 give 40 real pixels. The image
    // must carry the ratio too, or Qt would paint it at twice its intended size.
    const QImage sharp = SymbolIcons::image(QStringLiteral("trash"), SymbolConfiguration{20}, Qt::black, 2.0);
    EXPECT_EQ(sharp.width(), 40);
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_FALSE(SymbolIcons::icon(QStringLiteral("trash"), 16, Qt::black).isNull());
}

}  // namespace
