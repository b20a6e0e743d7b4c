/*
 * Drives XevMenuController with synthetic mouse events and direct calls, then checks its layout,
 * fades, paging and painted pixels. The fixture pairs a menu with a window that is not shown;
 * buildMenu fills and shows the menu, while clickButton and dragAcrossTheBar turn bar coordinates
 * into events on the content view. Results come back through the ran and log lists and through
 * XevMenuControllerTestAccess. The window bounds are set apart from any menu, so tests that change
 * them clear them at the end. Picture and pixel tests wait for the fade-in before they look.
 */
#include "ui/components/menu/XevMenuController.h"

#include "support/Screenshot.h"
#include "WaitHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace components;

namespace components {

// The parts the menu paints, and the handlers behind its input.
struct XevMenuControllerTestAccess {
    static const QList<XevMenuButton *> &buttons(const XevMenuController &menu) { return menu.m_menuButtons; }
    static XevMenuButton *scrollLeftButton(const XevMenuController &menu)
    {
        return menu.m_scrollLeftButton.get();
    }
    static XevMenuButton *scrollRightButton(const XevMenuController &menu)
    {
        return menu.m_scrollRightButton.get();
    }
    static const QList<XevMenuPage> &pages(const XevMenuController &menu) { return menu.m_menuPageViews; }
    static const XevMenuArrow &arrow(const XevMenuController &menu) { return menu.m_arrowView; }
    static bool pointInside(XevMenuController &menu, const QPointF &point)
    {
        return menu.pointInside(point, nullptr);
    }
    static void choose(XevMenuController &menu, XevMenuButton *button) { menu.menuButtonClicked(button); }
    static QWidget *contentView(const XevMenuController &menu) { return menu.m_contentView; }
};

}  // namespace components

namespace {

using MenuAccess = XevMenuControllerTestAccess;

// Not a QObject, so Qt cannot report its destruction: it has to outlive its use by the menu. The
// log pointer is borrowed from the fixture.
struct RecordingMenuDelegate : XevMenuControllerDelegate {
    QStringList *log;
    explicit RecordingMenuDelegate(QStringList *log) : log(log) {}
    void menuDidHide() override { log->append(QStringLiteral("didHide")); }
    void menuWillPerformAction() override { log->append(QStringLiteral("willPerform")); }
};

// Being a QObject, it can be deleted while still set, and the menu is expected to notice and
// return null from delegate().
class ObjectDelegate : public QObject, public XevMenuControllerDelegate {
public:
    int hides = 0;
    void menuDidHide() override { ++hides; }
    void menuWillPerformAction() override {}
};

// Records the presses that reach it.
class PressTarget : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// Delivered synchronously, so the effects are there on return. `button` is the one that changed
// and `buttons` those still down: a press passes the left button in both, a move has no `button`,
// and a release leaves `buttons` empty.
void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Where a point of the bar lies in the menu's content view, which takes the menu's input.
QPointF inContentView(const XevMenuController &menu, const QPointF &barPoint)
{
    const MenuLayout &layout = menu.currentLayout();
    // barFrame is relative to the content frame and contentFrame to the window; taking off the
    // widget's position makes the sum local. A widget sits on whole pixels while contentFrame may
    // start at 99.75, and this subtraction keeps the fraction.
    return barPoint + layout.barFrame.topLeft() + layout.contentFrame.topLeft() -
           QPointF(MenuAccess::contentView(menu)->pos());
}

QPointF barMiddle(const XevMenuController &menu)
{
    return QRectF(QPointF(), menu.currentLayout().barFrame.size()).center();
}

// Press and release at one point make a tap rather than a swipe. The button has to be on the page
// now shown for the tap to reach it.
void clickButton(const XevMenuController &menu, const XevMenuButton *button)
{
    QWidget *view = MenuAccess::contentView(menu);
    const QPointF point = inContentView(menu, button->frame().center());
    sendMouse(view, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

// A drag across the bar from its middle, `dx` points sideways; released unless told otherwise.
void dragAcrossTheBar(const XevMenuController &menu, double dx, bool release = true)
{
    QWidget *view = MenuAccess::contentView(menu);
    const QPointF start = inContentView(menu, barMiddle(menu));
    sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A positive dx swipes back to the previous page, a negative one on to the next.
    sendMouse(view, QEvent::MouseMove, start + QPointF(dx / 2, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, start + QPointF(dx, 0), Qt::NoButton, Qt::LeftButton);
    if (release)
        sendMouse(view, QEvent::MouseButtonRelease, start + QPointF(dx, 0), Qt::LeftButton, Qt::NoButton);
}

// `log` holds the delegate calls and `ran` the titles whose action ran, both in order. `target` is
// owned by `window` as its child.
class XevMenuControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMenuWindowBounds(QRectF(0, 0, 400, 600));
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        target = new PressTarget(window.get());
        target->setGeometry(0, 0, 400, 600);
        menu = std::make_unique<XevMenuController>();
        menu->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // A shown menu is a child of the window. Deleting the window first would delete the menu
        // with it, and the unique_ptr would then delete it a second time.
        menu.reset();
        window.reset();
        // The bounds outlive the fixture; an empty rectangle makes a menu fall back to its own
        // window.
        setMenuWindowBounds(QRectF());
    }

    // A menu of `count` items pointing at a rectangle in the middle of the window.
    void buildMenu(const QStringList &titles)
    {
        // Resetting first makes a second call replace the items instead of adding to them.
        // setTargetRect has to precede setMenuVisible because it supplies the window to appear in.
        menu->resetMenu();
        for (const QString &title : titles)
            menu->addItem(title, [this, title] { ran.append(title); });
        menu->setTargetRect(QRectF(150, 250, 100, 40), target);
        menu->setMenuVisible(true);
    }

    // Too much for one page: even at the minimum width of 50, twelve items and eleven half-point
    // gaps need 605.5 points against the 380 available.
    static QStringList twelveTitles()
    {
        return {QStringLiteral("Copy"),      QStringLiteral("Paste"),     QStringLiteral("Delete"),
                QStringLiteral("Duplicate"), QStringLiteral("Style"),     QStringLiteral("Edit Text"),
                QStringLiteral("Cover"),     QStringLiteral("Uncover"),   QStringLiteral("Hyperlink"),
                QStringLiteral("Underline"), QStringLiteral("Highlight"), QStringLiteral("Select Paragraph")};
    }

    QStringList log;
    QStringList ran;
    RecordingMenuDelegate delegate{&log};
    std::unique_ptr<QWidget> window;
    PressTarget *target = nullptr;
    std::unique_ptr<XevMenuController> menu;
};

// The delegate call, the action and the start of the fade all happen within the release event.
// Leaving the window, seen here as losing the parent, waits for the fade, and menuDidHide is in
// the log by then.
TEST_F(XevMenuControllerTest, buttonsFollowAddOrderAndATapRunsItsOwnActionThenFadesOut)
{
    buildMenu({QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete")});
    ASSERT_EQ(menu->parentWidget(), window.get());
    ASSERT_EQ(MenuAccess::buttons(*menu).size(), 3);
    EXPECT_EQ(MenuAccess::buttons(*menu)[0]->text(), QStringLiteral("Copy"));
    EXPECT_EQ(MenuAccess::buttons(*menu)[2]->text(), QStringLiteral("Delete"));
    EXPECT_TRUE(MenuAccess::scrollRightButton(*menu)->isHidden());

    clickButton(*menu, MenuAccess::buttons(*menu)[1]);
    EXPECT_EQ(ran, QStringList{QStringLiteral("Paste")});
    // The action runs while the fade is under way; the menu leaves only when it ends.
    EXPECT_EQ(log, QStringList{QStringLiteral("willPerform")});
    EXPECT_TRUE(menu->isFadingOut());
    EXPECT_EQ(menu->parentWidget(), window.get());
    ASSERT_TRUE(test::spinUntil([&] { return menu->parentWidget() == nullptr; }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("willPerform"), QStringLiteral("didHide")}));
}

// Unlike a tap, a reset runs no fade and tells the delegate nothing. Building again shows that the
// old items and buttons do not return.
TEST_F(XevMenuControllerTest, resetRemovesAShownMenuAtOnceAndForgetsItsItems)
{
    buildMenu({QStringLiteral("Copy"), QStringLiteral("Paste")});
    ASSERT_NE(menu->parentWidget(), nullptr);
    menu->resetMenu();
    EXPECT_EQ(menu->parentWidget(), nullptr);
    EXPECT_TRUE(menu->menuItems().isEmpty());
    EXPECT_TRUE(MenuAccess::buttons(*menu).isEmpty());
    EXPECT_TRUE(log.isEmpty());

    buildMenu({QStringLiteral("Cut")});
    ASSERT_EQ(MenuAccess::buttons(*menu).size(), 1);
    clickButton(*menu, MenuAccess::buttons(*menu)[0]);
    EXPECT_EQ(ran, QStringList{QStringLiteral("Cut")});
    // The contentView is the menu's only child.
    EXPECT_EQ(menu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(XevMenuControllerTest, showingWithoutItemsOnlyTakesTheOldMenuAway)
{
    buildMenu({QStringLiteral("Copy")});
    menu->resetMenu();
    buildMenu({QStringLiteral("Copy")});
    ASSERT_NE(menu->parentWidget(), nullptr);
    // Showing again replaces the menu shown: it is removed at once and the delegate told.
    menu->setMenuVisible(true);
    EXPECT_EQ(log, QStringList{QStringLiteral("didHide")});
    EXPECT_EQ(menu->parentWidget(), window.get());

    log.clear();
    menu->resetMenu();
    menu->setMenuVisible(true);
    EXPECT_EQ(menu->parentWidget(), nullptr);
    EXPECT_TRUE(log.isEmpty());

    // Items but no window from setTargetRect: laid out, never shown.
    XevMenuController fresh;
    fresh.addItem(QStringLiteral("Copy"), [] {});
    fresh.setMenuVisible(true);
    EXPECT_EQ(fresh.parentWidget(), nullptr);
    EXPECT_EQ(MenuAccess::buttons(fresh).size(), 1);
}

TEST_F(XevMenuControllerTest, scrollButtonsAndSwipesTurnPagesAndStopAtTheEnds)
{
    buildMenu(twelveTitles());
    // A reference, so the hidden flags read below are those after each turn.
    const QList<XevMenuPage> &pageViews = MenuAccess::pages(*menu);
    const int pages = static_cast<int>(pageViews.size());
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(menu->currentLayout().paged);
    EXPECT_FALSE(MenuAccess::scrollRightButton(*menu)->isHidden());

    clickButton(*menu, MenuAccess::scrollRightButton(*menu));
    EXPECT_EQ(menu->pageIndex(), 1);
    EXPECT_TRUE(pageViews[0].hidden);
    EXPECT_FALSE(pageViews[1].hidden);
    EXPECT_FALSE(MenuAccess::scrollLeftButton(*menu)->isHidden());

    // Swipes: 50 points is not enough, 51 turns; nothing turns before the swipe ends.
    dragAcrossTheBar(*menu, 50);
    EXPECT_EQ(menu->pageIndex(), 1);
    // The pointer goes 200 points but stays down, so page 1 must remain. The release then comes 51
    // points from the start and turns back to page 0.
    dragAcrossTheBar(*menu, 200, false);
    EXPECT_EQ(menu->pageIndex(), 1);
    sendMouse(MenuAccess::contentView(*menu), QEvent::MouseButtonRelease,
              inContentView(*menu, barMiddle(*menu) + QPointF(51, 0)), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(menu->pageIndex(), 0);
    EXPECT_TRUE(MenuAccess::scrollLeftButton(*menu)->isHidden());
    // On the first page there is no page before it.
    dragAcrossTheBar(*menu, 51);
    EXPECT_EQ(menu->pageIndex(), 0);

    // Reaching the last page takes pages - 1 turns, so three swipes are left over and must change
    // nothing: with 3 pages, two of the five swipes turn.
    for (int i = 0; i < pages + 2; ++i)
        dragAcrossTheBar(*menu, -51);
    EXPECT_EQ(menu->pageIndex(), pages - 1);
    EXPECT_FALSE(MenuAccess::scrollRightButton(*menu)->isEnabled());
    EXPECT_FALSE(pageViews.last().hidden);
    // Every drag began with a press on the bar, and none ran an action, not even the 50-point one
    // that turned nothing.
    EXPECT_TRUE(ran.isEmpty());

    // Every item has exactly one button, in item order across the pages.
    ASSERT_EQ(MenuAccess::buttons(*menu).size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(MenuAccess::buttons(*menu)[i]->text(), twelveTitles()[i]);
}

// One gesture starts as a press, which highlights the button, and becomes a swipe: 60 points to
// the left is past the 50-point limit. The page turns, the highlight goes, and the release must
// not count as a tap.
TEST_F(XevMenuControllerTest, aDragAcrossTheBarTurnsThePageWithoutChoosingTheItem)
{
    buildMenu(twelveTitles());
    XevMenuButton *first = MenuAccess::buttons(*menu)[0];
    QWidget *view = MenuAccess::contentView(*menu);
    const QPointF start = inContentView(*menu, first->frame().topRight() + QPointF(-2, 10));
    sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(first->isHighlighted());
    sendMouse(view, QEvent::MouseMove, start - QPointF(30, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, start - QPointF(60, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, start - QPointF(60, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(menu->pageIndex(), 1);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(menu->isFadingOut());
    EXPECT_FALSE(first->isHighlighted());
}

// The press is sent to the target widget, so the menu has to notice an event addressed to another
// widget, and must not consume it: the target still counts 1. Nothing was chosen, so the log has
// no willPerform.
TEST_F(XevMenuControllerTest, pressesOutsideTheBarFadeTheMenuAndStillReachTheViewBelow)
{
    buildMenu({QStringLiteral("Copy"), QStringLiteral("Paste")});
    const QRectF bar =
        menu->currentLayout().barFrame.translated(menu->currentLayout().contentFrame.topLeft());

    EXPECT_TRUE(MenuAccess::pointInside(*menu, bar.center()));
    EXPECT_FALSE(menu->isFadingOut());

    // A pointer moving over the window leaves the menu in place.
    sendMouse(target, QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(menu->isFadingOut());

    sendMouse(target, QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(target->presses, 1);
    EXPECT_TRUE(menu->isFadingOut());
    ASSERT_TRUE(test::spinUntil([&] { return menu->parentWidget() == nullptr; }));
    EXPECT_EQ(log, QStringList{QStringLiteral("didHide")});
}

TEST_F(XevMenuControllerTest, actionThatRebuildsTheMenuAndForgottenDelegatesAreSafe)
{
    menu->resetMenu();
    // The action resets the menu from inside its own click, so the item being handled leaves the
    // list while the click is still running. The fade that belongs to that click must not take the
    // new menu away.
    menu->addItem(QStringLiteral("Again"), [this] { buildMenu({QStringLiteral("Next")}); });
    menu->setTargetRect(QRectF(150, 250, 100, 40), target);
    menu->setMenuVisible(true);
    clickButton(*menu, MenuAccess::buttons(*menu)[0]);
    ASSERT_EQ(menu->menuItems(), QStringList{QStringLiteral("Next")});
    EXPECT_EQ(menu->parentWidget(), window.get());
    // The earlier fade was given up with the old menu: the new one stays.
    QCoreApplication::processEvents();
    // A false result means the wait ran out with the menu still in place.
    EXPECT_FALSE(test::spinUntil([&] { return menu->parentWidget() == nullptr; }, 400));

    auto owner = std::make_unique<ObjectDelegate>();
    // Destroyed while still set, without a call to setDelegate(nullptr). The hide that follows has
    // to finish with no delegate to tell.
    menu->setDelegate(owner.get());
    owner.reset();
    EXPECT_EQ(menu->delegate(), nullptr);
    menu->setMenuVisible(false);
    EXPECT_TRUE(test::spinUntil([&] { return menu->parentWidget() == nullptr; }));

    // A button that is not one of the menu's is ignored.
    XevMenuButton stranger;
    MenuAccess::choose(*menu, &stranger);
    MenuAccess::choose(*menu, nullptr);
}

// The inner widget is set in from the window's corner, so the two coordinate systems differ. Its
// (10, 10) is (60, 110) in the window, and half the width of 20 brings the target point to (70,
// 110).
TEST_F(XevMenuControllerTest, targetRectIsConvertedIntoTheWindow)
{
    auto *inner = new QWidget(window.get());
    inner->setGeometry(50, 100, 200, 200);
    menu->resetMenu();
    menu->addItem(QStringLiteral("Copy"), [] {});
    menu->setTargetRect(QRectF(10, 10, 20, 0), inner);
    EXPECT_EQ(menu->keyWindow(), window.get());
    EXPECT_EQ(menu->targetPoint(), QPointF(70, 110));
    EXPECT_TRUE(menu->arrowDown());

    // The top edge is now at window y = 10, less than the 45 points a menu needs above, so it goes
    // below with its arrow up. The arrow part follows at once, before the menu is shown.
    menu->setTargetRect(QRectF(10, -90, 20, 0), inner);
    EXPECT_FALSE(menu->arrowDown());
    EXPECT_FALSE(MenuAccess::arrow(*menu).arrowDown);
}

TEST_F(XevMenuControllerTest, withoutWindowBoundsTheMenuUsesItsWindow)
{
    // Takes away the bounds from SetUp before buildMenu lays the menu out, so the size has to come
    // from the window of the target widget.
    setMenuWindowBounds(QRectF());
    buildMenu({QStringLiteral("Copy"), QStringLiteral("Paste")});
    EXPECT_EQ(menu->windowBounds(), QRectF(0, 0, 400, 600));
    EXPECT_EQ(menu->geometry(), QRect(0, 0, 400, 600));
    EXPECT_GT(menu->currentLayout().menuWidth, 0);
}

TEST(XevMenuParts, sharedMenuIsOneInstanceAndScrollImagesAreKnownByName)
{
    EXPECT_EQ(&XevMenuController::shared(), &XevMenuController::shared());
    EXPECT_FALSE(menuScrollButtonImage(QStringLiteral("Left_scroll_button")).isNull());
    EXPECT_FALSE(menuScrollButtonImage(QStringLiteral("Right_scroll_button")).isNull());
    EXPECT_FALSE(menuScrollButtonImage(QStringLiteral("Right_scroll_button_disabled")).isNull());
    EXPECT_TRUE(menuScrollButtonImage(QStringLiteral("Up_scroll_button")).isNull());

    XevMenuButton button;
    button.setBackgroundColor(menuDefaultColor());
    // Highlighting shows grey in place of the colour set before, which has to be kept so that it
    // can return.
    button.setHighlighted(true);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::gray));
    button.setHighlighted(false);
    EXPECT_EQ(button.backgroundColor(), menuDefaultColor());
}

// The image has 30 pixels to a point, so 19 by 9 points become 570 by 270. The strip from 9.25 to
// 9.75 covers pixels 277.5 to 292.5, and stripX, 284, is near its middle.
TEST(XevMenuParts, arrowImageLeavesTheStripTransparent)
{
    XevMenuArrow arrow;
    arrow.size = QSizeF(19, 9);
    arrow.renderArrow();
    const QImage whole = arrow.image();
    ASSERT_EQ(whole.size(), QSize(570, 270));
    const int stripX = static_cast<int>(9.25 * 30 + 7);
    EXPECT_GT(qAlpha(whole.pixel(stripX, 20)), 200);

    arrow.blankRect = QRectF(9.25, 0, 0.5, 9);
    arrow.renderArrow();
    EXPECT_EQ(qAlpha(arrow.image().pixel(stripX, 20)), 0);
    // x = 254 lies outside the strip and has to stay filled, which shows that the blank is not the
    // whole row. Row 20 is near the wide end of an arrow pointing down.
    EXPECT_GT(qAlpha(arrow.image().pixel(stripX - 30, 20)), 200);
}

// A window with some content under the menu, for the pictures, in the colours of the theme.
class Backdrop : public QWidget {
public:
    QRect selection;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Mid));
        for (int y = 20; y < height(); y += 24)
            painter.drawLine(20, y, width() - 20, y);
        painter.fillRect(selection, QColor(30, 136, 229, 60));
        painter.setPen(QColor(30, 136, 229));
        painter.drawRect(selection);
    }
};

// Shows a menu of `titles` pointing at `rect` of `window` and lets its fade-in finish.
void showMenu(XevMenuController &menu, QWidget &window, const QStringList &titles, const QRectF &rect)
{
    menu.resetMenu();
    for (const QString &title : titles)
        menu.addItem(title, [] {});
    menu.setTargetRect(rect, &window);
    menu.setMenuVisible(true);
    // The condition is never true, so the event loop runs for the whole wait. Without it, pictures
    // and pixel checks would catch a half-faded menu.
    test::spinUntil([] { return false; }, 350);
}

const QStringList kFourTitles = {QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete"),
                                 QStringLiteral("Style")};

// The theme's name is part of each file name, so the themes do not overwrite each other's
// pictures. The menu is declared after the window and so is destroyed before it.
TEST(XevMenuScreenshots, menuStatesInBothThemes)
{
    testsupport::forEachTheme([](testsupport::Theme, const QString &theme) {
        setMenuWindowBounds(QRectF(0, 0, 400, 360));
        Backdrop window;
        window.resize(400, 360);
        window.show();
        XevMenuController menu;
        const auto shoot = [&](const QString &name) {
            const QString full = QStringLiteral("xevmenu_%1_%2").arg(name, theme);
            EXPECT_FALSE(testsupport::saveWindowScreenshot(&window, full).isEmpty());
            EXPECT_FALSE(testsupport::saveScreenshot(&window, full + QStringLiteral("_2x")).isEmpty());
        };
        const auto show = [&](const QStringList &titles, const QRectF &rect) {
            window.selection = rect.toRect();
            showMenu(menu, window, titles, rect);
        };
        show(kFourTitles, QRectF(150, 250, 100, 40));
        shoot(QStringLiteral("arrow_down"));
        show(kFourTitles, QRectF(150, 20, 100, 20));
        EXPECT_FALSE(menu.arrowDown());
        shoot(QStringLiteral("arrow_up"));

        show({QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete"),
              QStringLiteral("Duplicate"), QStringLiteral("Style"), QStringLiteral("Edit Text"),
              QStringLiteral("Cover"), QStringLiteral("Uncover"), QStringLiteral("Hyperlink"),
              QStringLiteral("Underline"), QStringLiteral("Strikethrough"),
              QStringLiteral("Select Paragraph")},
             QRectF(150, 250, 100, 40));
        shoot(QStringLiteral("paged_first"));
        clickButton(menu, MenuAccess::scrollRightButton(menu));
        shoot(QStringLiteral("paged_second"));
        menu.resetMenu();
        setMenuWindowBounds(QRectF());
    });
}

// How much of the white window shows through the menu's dark grey along one row of pixels, in pixels,
// between `from` and `to` (window points).
double seeThrough(const QImage &image, double scale, double y, double from, double to)
{
    // Maps green to a share from 0 (bar grey) to 1 (white), so a half-covered pixel adds 0.5. A
    // half-point gap thus sums to 0.5 at scale 1, 0.75 at 1.5 and 1 at 2. This needs a white
    // window and an opaque bar.
    const double barGreen = menuDefaultColor().green();
    double sum = 0;
    const int row = int(y * scale);
    for (int x = int(std::floor(from * scale)); x < int(std::ceil(to * scale)); ++x)
        sum += (qGreen(image.pixel(x, row)) - barGreen) / (255.0 - barGreen);
    return sum;
}

// The middle of what shows through, in window points.
double seeThroughCentre(const QImage &image, double scale, double y, double from, double to)
{
    const double barGreen = menuDefaultColor().green();
    double sum = 0;
    double moment = 0;
    const int row = int(y * scale);
    for (int x = int(std::floor(from * scale)); x < int(std::ceil(to * scale)); ++x) {
        const double through = (qGreen(image.pixel(x, row)) - barGreen) / (255.0 - barGreen);
        sum += through;
        // A mean of pixel centres, hence the 0.5, weighted by what shows through. If pixels 120
        // and 121 are each half open at scale 1, the centre is 121. With nothing open there is no
        // mean, and the result is -1.
        moment += through * (x + 0.5);
    }
    return sum > 0 ? moment / sum / scale : -1;
}

TEST(XevMenuLook, gapsAreHalfAPointAndTheArrowStripLinesUpAtEveryScale)
{
    setMenuWindowBounds(QRectF(0, 0, 400, 200));
    QWidget window;
    QPalette colors = window.palette();
    colors.setColor(QPalette::Window, Qt::white);
    window.setPalette(colors);
    window.setAutoFillBackground(true);
    window.resize(400, 200);
    window.show();
    XevMenuController menu;
    // The bar sits at the margin (x = 10); the arrow's tip is put on the gap after "Copy".
    const double gapX = kMenuMargin + menuItemWidth(QStringLiteral("Copy"), menuFont());
    // The rectangle has no size, so the arrow points at its position, the middle of the gap. If
    // "Copy" took the minimum of 50, gapX would be 60 and the tip 60.25. A bar centred there would
    // start left of the margin, so it is held at the margin.
    showMenu(menu, window, kFourTitles, QRectF(gapX + kMenuButtonGap / 2, 120, 0, 0));
    const MenuLayout &layout = menu.currentLayout();
    const QRectF bar = layout.barFrame.translated(layout.contentFrame.topLeft());
    const QRectF arrow = layout.arrowFrame.translated(layout.contentFrame.topLeft());
    ASSERT_DOUBLE_EQ(bar.left(), kMenuMargin);
    ASSERT_FALSE(MenuAccess::arrow(menu).blankRect.isEmpty());

    for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        QImage image(window.size() * scale, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, render works in window points and still fills the image: 600 by 300
        // pixels at scale 1.5.
        image.setDevicePixelRatio(scale);
        window.render(&image);
        const double barRow = bar.top() + 5;
        const QList<XevMenuButton *> &buttons = MenuAccess::buttons(menu);
        ASSERT_EQ(buttons.size(), 4);
        for (int i = 0; i + 1 < buttons.size(); ++i) {
            // The range from 1.5 before this edge to 2 after it reaches 1.75 to either side of the
            // middle of a 0.5 gap.
            const double gap = bar.left() + buttons[i]->frame().right();
            EXPECT_NEAR(seeThrough(image, scale, barRow, gap - 1.5, gap + 2), kMenuButtonGap * scale,
                        0.12 * scale)
                << "gap " << i;
        }
        // Where the gap meets the arrow, the arrow lets the same strip through, in line with it.
        const double arrowRow = arrow.top() + 3;
        // Three points below its wide end the arrow is still about 12.7 points across, so the
        // range stays inside it and counts no white from beside it.
        EXPECT_NEAR(seeThrough(image, scale, arrowRow, gapX - 1.5, gapX + 2), kMenuButtonGap * scale,
                    0.12 * scale);
        // The width checks come first for a reason: two rows with nothing open would both give -1
        // and agree.
        EXPECT_NEAR(seeThroughCentre(image, scale, arrowRow, gapX - 1.5, gapX + 2),
                    seeThroughCentre(image, scale, barRow, gapX - 1.5, gapX + 2), 0.05);
        // The rounded corner is antialiased: pixels partly covered along its curve.
        int partial = 0;
        // One point below the top edge, over the width of the corner. Green from 250 up counts as
        // window and up to 5 above the bar's as bar; what lies between is a blended edge.
        const int row = int((bar.top() + 1) * scale);
        for (int x = int(bar.left() * scale); x < int((bar.left() + kMenuCornerRadius) * scale); ++x) {
            const int green = qGreen(image.pixel(x, row));
            if (green < 250 && green > menuDefaultColor().green() + 5)
                ++partial;
        }
        EXPECT_GT(partial, 0) << "the bar's rounded corner is not antialiased";
    }
    menu.resetMenu();
    setMenuWindowBounds(QRectF());
}

}  // namespace
