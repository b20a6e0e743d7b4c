#include "library/BreadcrumbBar.h"

#include "support/WaitHelpers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace library {
namespace {

QStringList shownTitles(const BreadcrumbBar &bar)
{
    QStringList titles;
    for (const QToolButton *button : bar.findChildren<QToolButton *>())
        if (button->isVisible())
            titles << button->text();
    return titles;
}

// The bar on screen with the path of the library's root alone; that root's item.
PathItem showRootPath(BreadcrumbBar &bar)
{
    bar.resize(400, 40);
    PathItem root;
    root.title = QStringLiteral("PDF Files");
    root.isRoot = true;
    bar.setPathItems({root}, QString());
    bar.show();
    QCoreApplication::processEvents();
    return root;
}

// A rebuilt path (a folder opened, the light or dark look chosen) replaces its buttons at once: the old
// ones, drawn in the old colours under the new, would smear the path until they are deleted (a bare
// processEvents shows the new buttons but deletes nothing).
TEST(BreadcrumbBarTest, ARebuiltPathShowsEachEntryOnce)
{
    BreadcrumbBar bar;
    const PathItem root = showRootPath(bar);
    EXPECT_EQ(shownTitles(bar), QStringList{QStringLiteral("PDF Files")});
    QPalette dark = bar.palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    bar.setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTitles(bar), QStringList{QStringLiteral("PDF Files")}) << "after a change of colours";
    PathItem folder;
    folder.title = QStringLiteral("Drafts");
    folder.parentName = QStringLiteral("drafts");
    bar.setPathItems({root, folder}, QStringLiteral("drafts"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTitles(bar), (QStringList{QStringLiteral("PDF Files"), QStringLiteral("Drafts")})) << "a folder opened";
    test::spinOnce();
}

// The colour of the most opaque pixel of the cloud the bar shows, or nothing when no cloud is shown.
std::optional<QColor> shownCloudColour(const BreadcrumbBar &bar)
{
    for (const QLabel *label : bar.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->pixmap().isNull())
            continue;
        const QImage picture = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QColor strongest(Qt::transparent);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (const QColor pixel = picture.pixelColor(x, y); pixel.alpha() > strongest.alpha())
                    strongest = pixel;
        return strongest;
    }
    return std::nullopt;
}

// The cloud is drawn only once a sync shows it, in the colours of the moment, however often the look
// changed while it was hidden.
TEST(BreadcrumbBarTest, TheSyncCloudIsDrawnInTheCurrentColoursWhenFirstShown)
{
    BreadcrumbBar bar;
    showRootPath(bar);
    EXPECT_FALSE(shownCloudColour(bar)) << "no sync runs";

    QPalette colours = bar.palette();
    colours.setColor(QPalette::PlaceholderText, QColor(200, 0, 0));
    bar.setPalette(colours);
    bar.setSyncBusy(true);
    QCoreApplication::processEvents();
    const std::optional<QColor> first = shownCloudColour(bar);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->alpha(), 255);
    EXPECT_EQ(first->rgb(), QColor(200, 0, 0).rgb());

    bar.setSyncBusy(false);
    colours.setColor(QPalette::PlaceholderText, QColor(0, 0, 200));
    bar.setPalette(colours);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownCloudColour(bar));
    bar.setSyncBusy(true);
    QCoreApplication::processEvents();
    const std::optional<QColor> again = shownCloudColour(bar);
    ASSERT_TRUE(again) << "shown again after a change of colours while hidden";
    EXPECT_EQ(again->rgb(), QColor(0, 0, 200).rgb());

    colours.setColor(QPalette::PlaceholderText, QColor(0, 150, 0));
    bar.setPalette(colours);
    QCoreApplication::processEvents();
    const std::optional<QColor> whileShown = shownCloudColour(bar);
    ASSERT_TRUE(whileShown) << "a change of colours while shown";
    EXPECT_EQ(whileShown->rgb(), QColor(0, 150, 0).rgb());
    test::spinOnce();
}

}  // namespace
}  // namespace library
