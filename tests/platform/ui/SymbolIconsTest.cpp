#include "platform/ui/SymbolIcons.h"

#include <QFile>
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

Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 200)
                ++ink.pixels;
    return ink;
}

bool Ink::allOf(const QImage &image, QColor color) const
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 255 &&
                (qRed(p) != color.red() || qGreen(p) != color.green() || qBlue(p) != color.blue()))
                return false;
        }
    return true;
}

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

TEST(SymbolIcons, everyNameTheInterfaceShowsHasItsOwnIcon)
{
    for (const char *name : kNamesTheInterfaceShows)
        EXPECT_TRUE(SymbolIcons::hasIcon(QString::fromLatin1(name))) << name;
}

// Opposite meanings must not share a picture.
TEST(SymbolIcons, distinctMeaningsGetDistinctIcons)
{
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
        EXPECT_NE(SymbolIcons::iconPath(QString::fromLatin1(a)),
                  SymbolIcons::iconPath(QString::fromLatin1(b)))
            << a << " / " << b;
}

TEST(SymbolIcons, everyMappedFileExistsAndRenders)
{
    const QStringList names = SymbolIcons::mappedNames();
    ASSERT_FALSE(names.isEmpty());
    QSet<QString> checked;
    for (const QString &name : names) {
        const QString path = *SymbolIcons::iconPath(name);
        if (checked.contains(path))
            continue;
        checked.insert(path);
        ASSERT_TRUE(QFile::exists(path)) << qPrintable(name) << " -> " << qPrintable(path);
        QSvgRenderer renderer(path);
        EXPECT_TRUE(renderer.isValid()) << qPrintable(path);
        SymbolConfiguration configuration;
        configuration.pointSize = 24;
        EXPECT_GT(inkOf(SymbolIcons::image(name, configuration, Qt::black)).pixels, 0) << qPrintable(path);
    }
    EXPECT_TRUE(QSvgRenderer(SymbolIcons::fallbackPath()).isValid());
}

TEST(SymbolIcons, unknownNamesDrawTheFallbackGlyph)
{
    SymbolConfiguration configuration;
    const QImage fallback = SymbolIcons::image(QStringLiteral("no.such.symbol"), configuration, Qt::black);
    EXPECT_GT(inkOf(fallback).pixels, 0);
    for (const char *name : {"", "Folder", " folder", "42.circle"}) {
        EXPECT_FALSE(SymbolIcons::hasIcon(QString::fromLatin1(name))) << name;
        EXPECT_EQ(SymbolIcons::image(QString::fromLatin1(name), configuration, Qt::black), fallback) << name;
    }
    EXPECT_NE(SymbolIcons::image(QStringLiteral("folder"), configuration, Qt::black), fallback);
}

TEST(SymbolIcons, iconsAreTintedWithTheGivenColour)
{
    SymbolConfiguration configuration;
    configuration.pointSize = 32;
    for (const QColor color : {QColor(255, 0, 0), QColor(10, 132, 255), QColor(0, 0, 0)}) {
        const QImage image = SymbolIcons::image(QStringLiteral("folder"), configuration, color);
        const Ink ink = inkOf(image);
        EXPECT_GT(ink.pixels, 0);
        EXPECT_TRUE(ink.allOf(image, color)) << qPrintable(color.name());
    }
}

TEST(SymbolIcons, configurationSetsSizeAndWeight)
{
    const struct {
        ui::SymbolScale scale;
        double pointSize;
        int pixels;
    } sizes[] = {{ui::SymbolScale::small, 20, 16},
                 {ui::SymbolScale::medium, 20, 20},
                 {ui::SymbolScale::large, 20, 26},
                 {ui::SymbolScale::medium, 0.1, 1}};
    for (const auto &s : sizes) {
        SymbolConfiguration configuration{s.pointSize, ui::SymbolWeight::regular, s.scale};
        EXPECT_EQ(configuration.pixelSize(), s.pixels);
        EXPECT_EQ(SymbolIcons::image(QStringLiteral("trash"), configuration, Qt::black).width(), s.pixels);
    }
    SymbolConfiguration thin{48, ui::SymbolWeight::ultraLight, ui::SymbolScale::medium};
    SymbolConfiguration bold{48, ui::SymbolWeight::black, ui::SymbolScale::medium};
    EXPECT_GT(inkOf(SymbolIcons::image(QStringLiteral("trash"), bold, Qt::black)).pixels,
              inkOf(SymbolIcons::image(QStringLiteral("trash"), thin, Qt::black)).pixels);

    const QImage sharp = SymbolIcons::image(QStringLiteral("trash"), SymbolConfiguration{20}, Qt::black, 2.0);
    EXPECT_EQ(sharp.width(), 40);
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_FALSE(SymbolIcons::icon(QStringLiteral("trash"), 16, Qt::black).isNull());
}

}  // namespace
