/*
 * Tests a row of page dots on two levels: first the layout arithmetic without a widget, then the
 * control that turns it into child views, tints and slides. The layout keeps a centre window of
 * full-size dots, described by its first page and the selection's place inside it; dots outside
 * shrink with their distance from it. The control tests rely on the same numbers and add the
 * delegate, console notices and pictures in each theme.
 */
#include "Screenshot.h"

#include "platform/ui/ColorAssets.h"
#include "ui/components/indicators/PageDotsLayout.h"
#include "ui/components/indicators/ScrollingPageControl.h"
#include "ui/components/views/CircularView.h"

#include <gtest/gtest.h>

#include <optional>

using namespace components;

namespace {

// Collects the console lines written while it lives.
class ConsoleCapture {
public:
    // The handler is global to the process, so the previous one is kept and put back on
    // destruction. Captures must therefore end in the reverse order of their start.
    ConsoleCapture() { previous = qInstallMessageHandler(&ConsoleCapture::handle); }
    ~ConsoleCapture() { qInstallMessageHandler(previous); }
    // Static because a Qt message handler is a plain function and has no instance to write to. The
    // lines outlive the capture, so a test clears them first.
    static inline QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines.append(message);
    }
    QtMessageHandler previous;
};

TEST(PageDotsLayoutTest, SelectionMovesInsideTheWindowThenSlidesIt)
{
    PageDotsLayout dots;
    dots.setPages(13);
    EXPECT_EQ(dots.setSelectedPage(1), PageDotsLayout::Selection::WithinWindow);
    EXPECT_EQ(dots.setSelectedPage(2), PageDotsLayout::Selection::WithinWindow);
    EXPECT_EQ(dots.pageOffset(), 0);
    EXPECT_EQ(dots.centerOffset(), 2);
    // The centre window holds three dots, here pages 0 to 2. Page 3 is one past its end, so the
    // window moves by one to pages 1 to 3.
    EXPECT_EQ(dots.setSelectedPage(3), PageDotsLayout::Selection::Slid);
    EXPECT_EQ(dots.pageOffset(), 1);
    EXPECT_EQ(dots.centerOffset(), 2);  // page 3 is the last dot of the centre window
    EXPECT_EQ(dots.setSelectedPage(3), PageDotsLayout::Selection::Unchanged);
    EXPECT_EQ(dots.setSelectedPage(2), PageDotsLayout::Selection::WithinWindow);
    EXPECT_EQ(dots.centerOffset(), 1);
}

TEST(PageDotsLayoutTest, JumpKeepsTheSelectionsPlaceInTheWindow)
{
    PageDotsLayout dots;
    dots.setPages(13);
    // The selection was at place 0 of the window and stays there, so the window starts at page 10
    // itself. Pages 9, 8 and 7 are one, two and three steps outside and get 0.66, 0.33 and 0.
    dots.setSelectedPage(10);
    EXPECT_EQ(dots.pageOffset(), 10);
    EXPECT_EQ(dots.centerOffset(), 0);
    for (qint64 page : {10, 11, 12})
        EXPECT_DOUBLE_EQ(dots.scaleForPage(page), 1.0) << page;
    EXPECT_DOUBLE_EQ(dots.scaleForPage(9), 0.66);
    EXPECT_DOUBLE_EQ(dots.scaleForPage(8), 0.33);
    EXPECT_DOUBLE_EQ(dots.scaleForPage(7), 0);
}

TEST(PageDotsLayoutTest, SelectionIsLimitedToThePages)
{
    PageDotsLayout dots;
    dots.setPages(5);
    dots.setSelectedPage(40);
    EXPECT_EQ(dots.selectedPage(), 4);
    dots.setSelectedPage(-3);
    EXPECT_EQ(dots.selectedPage(), 0);
    PageDotsLayout empty;
    empty.setSelectedPage(3);
    EXPECT_EQ(empty.selectedPage(), 0);
    // Both calls leave the count at 0, yet they return different results, so the result cannot be
    // read as whether the count changed.
    EXPECT_FALSE(empty.setPages(0));
    EXPECT_TRUE(empty.setPages(-4));
    EXPECT_EQ(empty.pages(), 0);
}

TEST(PageDotsLayoutTest, SettingsAreCorrected)
{
    PageDotsLayout dots;
    // An even number is raised to the next odd one and gives a notice. A number below the minimum
    // is lifted to it silently, even when it is even, as -2 shows for the centre dots.
    EXPECT_EQ(dots.setMaxDots(4), std::optional<QString>("maxPages has to be an odd number"));
    EXPECT_EQ(dots.maxDots(), 5);
    EXPECT_EQ(dots.setMaxDots(1), std::nullopt);
    EXPECT_EQ(dots.maxDots(), 3);
    EXPECT_EQ(dots.setCenterDots(2), std::optional<QString>("centerDots has to be an odd number"));
    EXPECT_EQ(dots.centerDots(), 3);
    EXPECT_EQ(dots.setCenterDots(-2), std::nullopt);
    EXPECT_EQ(dots.centerDots(), 1);
    dots.setDotSize(0.5);
    dots.setSpacing(0.5);
    EXPECT_DOUBLE_EQ(dots.dotSize(), 1);
    EXPECT_DOUBLE_EQ(dots.spacing(), 1);
}

TEST(PageDotsLayoutTest, RowGeometry)
{
    PageDotsLayout dots;
    dots.setPages(13);
    // Seven dots of 6 with gaps of 4.
    EXPECT_EQ(dots.intrinsicContentSize(), QSizeF(66, 6));
    // The row is 7 * 6 + 6 * 4 = 66 wide, which leaves 17 on each side of 100. Two steps of 10
    // lead to the third position and half a dot to its centre, so page 0 lies at x = 40.
    const auto placed = dots.dots(QRectF(0, 0, 100, 20));
    ASSERT_EQ(placed.size(), 13u);
    // The row is centred; page 0 sits on the third of seven positions.
    EXPECT_DOUBLE_EQ(placed[0].centre.x(), 17 + 20 + 3);
    EXPECT_DOUBLE_EQ(placed[0].centre.y(), 10);
    EXPECT_DOUBLE_EQ(placed[1].centre.x() - placed[0].centre.x(), 10);
    const double expected[] = {1, 1, 1, 0.66, 0.33, 0};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(placed[i].scale, expected[i]) << i;
    // The size is the scaled one: 6 * 0.66 = 3.96.
    EXPECT_DOUBLE_EQ(placed[3].size, 3.96);

    PageDotsLayout few;
    // With fewer pages than dots the row shrinks to the pages: 2 * 6 + 4 = 16.
    few.setPages(2);
    EXPECT_EQ(few.intrinsicContentSize(), QSizeF(16, 6));
    PageDotsLayout none;
    EXPECT_EQ(none.intrinsicContentSize(), QSizeF(0, 6));
    EXPECT_TRUE(none.dots(QRectF(0, 0, 100, 20)).empty());
}

// Supplies a view of its own for even pages and null for odd ones, so that one control shows both
// the custom dot and the built-in one that replaces null. The object name is what tells them
// apart.
class RedDots : public ScrollingPageControlDelegate {
public:
    QWidget *viewForDot(qint64 page) override
    {
        if (page % 2)
            return nullptr;
        auto *view = new CircularView;
        view->setObjectName(QStringLiteral("custom"));
        return view;
    }
};

TEST(ScrollingPageControlTest, BuildsTintsAndKeepsItsDots)
{
    ScrollingPageControl control;
    control.resize(100, 20);
    EXPECT_TRUE(control.dotViews().isEmpty());
    EXPECT_EQ(control.dotColor(), ui::namedColor(QStringLiteral("mylightgray")));
    control.setPages(5);
    ASSERT_EQ(control.dotViews().size(), 5);
    for (QWidget *dot : control.dotViews()) {
        EXPECT_EQ(dot->parentWidget(), &control);
        EXPECT_NE(qobject_cast<CircularView *>(dot), nullptr);
    }
    EXPECT_EQ(control.dotViews()[0]->property("tintColor").value<QColor>(), control.selectedColor());
    EXPECT_EQ(control.dotViews()[1]->property("tintColor").value<QColor>(), control.dotColor());
    EXPECT_EQ(control.selectedColor(), QColor::fromRgbF(61 / 255.0f, 172 / 255.0f, 247 / 255.0f));

    // The lists hold pointers, so equality means that setting the same count again kept the
    // existing views instead of building new ones.
    const QList<QWidget *> before = control.dotViews();
    control.setPages(5);
    EXPECT_EQ(control.dotViews(), before);

    control.setSelectedPage(2);
    EXPECT_EQ(control.dotViews()[2]->property("tintColor").value<QColor>(), control.selectedColor());
    EXPECT_EQ(control.dotViews()[0]->property("tintColor").value<QColor>(), control.dotColor());
    EXPECT_FALSE(control.isSliding());
    // Page 3 lies outside the window of pages 0 to 2, so this selection starts a slide, unlike the
    // one before it.
    control.setSelectedPage(3);
    EXPECT_TRUE(control.isSliding());
    EXPECT_EQ(control.pageOffset(), 1);

    // A new size takes effect at once and ends the running slide. Page 3 is inside the centre
    // window, so its dot has the full 10 by 10.
    control.setDotSize(10);
    EXPECT_EQ(control.dotViews()[3]->size(), QSize(10, 10));
    EXPECT_FALSE(control.isSliding());

    RedDots delegate;
    // Setting the delegate rebuilds the dots at once; the page count stays at 5.
    control.setDelegate(&delegate);
    ASSERT_EQ(control.dotViews().size(), 5);
    EXPECT_EQ(control.dotViews()[0]->objectName(), "custom");
    EXPECT_NE(control.dotViews()[1]->objectName(), "custom");
}

TEST(ScrollingPageControlTest, WritesTheOddNumberNotices)
{
    ScrollingPageControl control;
    ConsoleCapture::lines.clear();
    {
        // The inner block puts the normal handler back before the comparison, so only messages
        // from the three setters are collected. The third call corrects 1 to 3 and adds no line.
        ConsoleCapture capture;
        control.setMaxDots(4);
        control.setCenterDots(2);
        control.setMaxDots(1);
    }
    EXPECT_EQ(ConsoleCapture::lines,
              (QStringList{"maxPages has to be an odd number", "centerDots has to be an odd number"}));
    EXPECT_EQ(control.maxDots(), 3);
}

TEST(ScrollingPageControlTest, Screenshots)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        // The dots are see-through around; they sit on a surface of the theme.
        QWidget surface;
        surface.setAutoFillBackground(true);
        surface.resize(120, 24);
        ScrollingPageControl control(&surface);
        control.resize(120, 24);
        control.setPages(13);
        EXPECT_FALSE(testsupport::saveScreenshot(&surface, QStringLiteral("page_dots_first_of_13_") + theme)
                         .isEmpty());
        // Stepping page by page brings the selection to the last dot of the centre window. A jump
        // would keep its old place there, as the layout test for jumps shows.
        control.setSelectedPage(1);
        control.setSelectedPage(2);
        control.setSelectedPage(3);
        // The step to page 3 leaves the control sliding, so the positions are brought up to date
        // before the picture is taken.
        control.updatePositions();
        EXPECT_FALSE(
            testsupport::saveScreenshot(&surface, QStringLiteral("page_dots_3_of_13_") + theme).isEmpty());
        control.setSelectedPage(12);
        control.updatePositions();
        EXPECT_FALSE(
            testsupport::saveScreenshot(&surface, QStringLiteral("page_dots_last_of_13_") + theme).isEmpty());
    });
}

}  // namespace
