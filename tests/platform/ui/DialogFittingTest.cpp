/*
 * Checks how a dialog gets its size from its window title and from the screen it opens on. The
 * shown title joins window title and application name, the width helper measures such a text, and
 * the fitting is then judged on a real QInputDialog. The screen limit is tested apart from these,
 * on plain sizes, rectangles and margins, so it needs no window. Text is measured in the running
 * application's font, so title widths are compared with each other and not with fixed pixel
 * numbers.
 */
#include "platform/ui/DialogFitting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(DialogFitting, TheShownTitleCarriesTheApplicationsNameOnce)
{
    // A title that already ends in the name does not get it twice, and when either part is empty
    // the dash goes too.
    const struct {
        const char *title;
        const char *name;
        QString shown;
    } cases[] = {
        {"New Folder Name", "Pagewright", QStringLiteral("New Folder Name \u2014 Pagewright")},
        {"doc30 \u2014 Pagewright", "Pagewright", QStringLiteral("doc30 \u2014 Pagewright")},
        {"", "Pagewright", QStringLiteral("Pagewright")},
        {"Rename", "", QStringLiteral("Rename")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shownWindowTitle(QString::fromUtf8(c.title), QString::fromUtf8(c.name)), c.shown) << c.title;
}

TEST(DialogFitting, ALongTitleWidensTheDialogBeyondTheSmallestWidth)
{
    const QFontMetrics metrics(QApplication::font());
    EXPECT_EQ(dialogWidthForTitle(metrics, QStringLiteral("OK")), kSmallDialogWidth);
    const QString long_ = QStringLiteral("Please name the new PDF made of the chosen pages \u2014 Pagewright");
    const int width = dialogWidthForTitle(metrics, long_);
    EXPECT_GT(width, metrics.horizontalAdvance(long_)) << "room is left for the frame's icon and buttons";
    EXPECT_GT(width, dialogWidthForTitle(metrics, QStringLiteral("Please name the new PDF")));
}

// An input dialog's own size hint is narrower than its title as the window manager shows it, which
// then shortens the title ("New F… wright"); fitted, its minimum width holds the whole title.
TEST(DialogFitting, AFittedInputDialogIsAtLeastAsWideAsItsShownTitleNeeds)
{
    // The display name belongs to the whole process, so it is put back at the end. The size check
    // is an EXPECT, which lets the test go on to that restoring line even when it fails.
    const QString savedName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pagewright"));
    QInputDialog dialog;
    dialog.setWindowTitle(QStringLiteral("New Folder Name"));
    dialog.setLabelText(QStringLiteral("New Folder Name"));
    fitDialogToTitle(dialog);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(QStringLiteral("New Folder Name \u2014 Pagewright"));
    dialog.show();
    QApplication::processEvents();
    EXPECT_GE(dialog.width(), needed) << "as shown";
    dialog.hide();
    QGuiApplication::setApplicationDisplayName(savedName);
}

// A 1024 × 600 screen under a title bar of 24 and borders of 4 leaves 1016 × 572 inside.
TEST(DialogFitting, ADialogIsNoLargerThanTheScreenLeavesInsideItsFrame)
{
    const QRect screen(0, 0, 1024, 600);
    const QMargins frame(4, 24, 4, 4);
    const struct {
        const char *why;
        QSize wanted;
        QSize minimum;
        QSize size;
    } cases[] = {
        {"fits as asked", {440, 500}, {200, 300}, {440, 500}},
        {"as tall as the screen: shorter by the frame", {440, 600}, {200, 300}, {440, 572}},
        {"too wide and too tall", {1400, 900}, {200, 300}, {1016, 572}},
        {"its contents' minimum wins over the room", {440, 600}, {200, 580}, {440, 580}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dialogSizeWithin(c.wanted, c.minimum, screen, frame), c.size) << c.why;
    // The frame takes 24 + 4 = 28 from the 560 that are free, which leaves 532; the width of 440
    // is within 1366 - 8 = 1358 and stays.
    EXPECT_EQ(dialogSizeWithin({440, 600}, {}, QRect(0, 40, 1366, 560), frame), QSize(440, 560 - 28))
        << "a panel's strip is not free room";
}

}  // namespace
}  // namespace ui
