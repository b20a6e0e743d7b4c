#include "ui/components/menu/XevMenuController.h"

#include "support/Screenshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace components;

namespace {

bool waitUntil(const std::function<bool()> &condition, int milliseconds = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

struct RecordingDelegate : XevMenuControllerDelegate {
    QStringList *log;
    explicit RecordingDelegate(QStringList *log) : log(log) {}
    void menuDidHide() override { log->append(QStringLiteral("didHide")); }
    void menuWillPerformAction() override { log->append(QStringLiteral("willPerform")); }
};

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

void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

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
        menu.reset();
        window.reset();
        setMenuWindowBounds(QRectF());
    }

    // A menu of `count` items pointing at a rectangle in the middle of the window.
    void buildMenu(const QStringList &titles)
    {
        menu->resetMenu();
        for (const QString &title : titles)
            menu->addItem(title, [this, title] { ran.append(title); });
        menu->setTargetRect(QRectF(150, 250, 100, 40), target);
        menu->setMenuVisible(true);
    }

    static QStringList twelveTitles()
    {
        return {QStringLiteral("Copy"),      QStringLiteral("Paste"),     QStringLiteral("Delete"),
                QStringLiteral("Duplicate"), QStringLiteral("Style"),     QStringLiteral("Edit Text"),
                QStringLiteral("Cover"),     QStringLiteral("Uncover"),   QStringLiteral("Hyperlink"),
                QStringLiteral("Underline"), QStringLiteral("Highlight"), QStringLiteral("Select Paragraph")};
    }

    QStringList log;
    QStringList ran;
    RecordingDelegate delegate{&log};
    std::unique_ptr<QWidget> window;
    PressTarget *target = nullptr;
    std::unique_ptr<XevMenuController> menu;
};

TEST_F(XevMenuControllerTest, buttonsFollowAddOrderAndATapRunsItsOwnActionThenFadesOut)
{
    buildMenu({QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete")});
    ASSERT_EQ(menu->parentWidget(), window.get());
    ASSERT_EQ(menu->menuButtons().size(), 3);
    EXPECT_EQ(menu->menuButtons()[0]->text(), QStringLiteral("Copy"));
    EXPECT_EQ(menu->menuButtons()[2]->text(), QStringLiteral("Delete"));
    EXPECT_TRUE(menu->scrollRightButton()->isHidden());

    menu->menuButtons()[1]->click();
    EXPECT_EQ(ran, QStringList{QStringLiteral("Paste")});
    // The action runs while the fade is under way; the menu leaves only when it ends.
    EXPECT_EQ(log, QStringList{QStringLiteral("willPerform")});
    EXPECT_TRUE(menu->isFadingOut());
    EXPECT_EQ(menu->parentWidget(), window.get());
    ASSERT_TRUE(waitUntil([&] { return menu->parentWidget() == nullptr; }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("willPerform"), QStringLiteral("didHide")}));
}

TEST_F(XevMenuControllerTest, resetRemovesAShownMenuAtOnceAndForgetsItsItems)
{
    buildMenu({QStringLiteral("Copy"), QStringLiteral("Paste")});
    ASSERT_NE(menu->parentWidget(), nullptr);
    menu->resetMenu();
    EXPECT_EQ(menu->parentWidget(), nullptr);
    EXPECT_TRUE(menu->menuItems().isEmpty());
    EXPECT_TRUE(menu->menuButtons().isEmpty());
    EXPECT_TRUE(log.isEmpty());

    buildMenu({QStringLiteral("Cut")});
    ASSERT_EQ(menu->menuButtons().size(), 1);
    menu->menuButtons()[0]->click();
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
    EXPECT_EQ(fresh.menuButtons().size(), 1);
}

TEST_F(XevMenuControllerTest, scrollButtonsAndSwipesTurnPagesAndStopAtTheEnds)
{
    buildMenu(twelveTitles());
    const int pages = static_cast<int>(menu->menuPageViews().size());
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(menu->currentLayout().paged);
    EXPECT_FALSE(menu->scrollRightButton()->isHidden());

    menu->scrollButtonClicked(menu->scrollRightButton());
    EXPECT_EQ(menu->pageIndex(), 1);
    EXPECT_TRUE(menu->menuPageViews()[0]->isHidden());
    EXPECT_FALSE(menu->menuPageViews()[1]->isHidden());
    EXPECT_FALSE(menu->scrollLeftButton()->isHidden());

    // Swipes: 50 points is not enough, 51 turns.
    menu->contentViewPanned(ui::GestureState::ended, 50);
    EXPECT_EQ(menu->pageIndex(), 1);
    menu->contentViewPanned(ui::GestureState::changed, 200);
    EXPECT_EQ(menu->pageIndex(), 1);
    menu->contentViewPanned(ui::GestureState::ended, 51);
    EXPECT_EQ(menu->pageIndex(), 0);
    EXPECT_TRUE(menu->scrollLeftButton()->isHidden());
    menu->scrollButtonClicked(menu->scrollLeftButton());
    EXPECT_EQ(menu->pageIndex(), 0);

    for (int i = 0; i < pages + 2; ++i)
        menu->contentViewPanned(ui::GestureState::ended, -51);
    EXPECT_EQ(menu->pageIndex(), pages - 1);
    EXPECT_FALSE(menu->scrollRightButton()->isEnabled());
    EXPECT_FALSE(menu->menuPageViews().last()->isHidden());

    // Every item has exactly one button, in item order across the pages.
    ASSERT_EQ(menu->menuButtons().size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(menu->menuButtons()[i]->text(), twelveTitles()[i]);
}

TEST_F(XevMenuControllerTest, aDragAcrossTheBarTurnsThePageWithoutChoosingTheItem)
{
    buildMenu(twelveTitles());
    XevMenuButton *first = menu->menuButtons()[0];
    const QPointF start(first->width() - 2, 10);
    sendMouse(first, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(first, QEvent::MouseMove, start - QPointF(30, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(first, QEvent::MouseMove, start - QPointF(60, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(first, QEvent::MouseButtonRelease, start - QPointF(60, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(menu->pageIndex(), 1);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(menu->isFadingOut());
    EXPECT_FALSE(first->isHighlighted());
}

TEST_F(XevMenuControllerTest, pressesOutsideTheBarFadeTheMenuAndStillReachTheViewBelow)
{
    buildMenu({QStringLiteral("Copy"), QStringLiteral("Paste")});
    const QRectF bar =
        menu->currentLayout().barFrame.translated(menu->currentLayout().contentFrame.topLeft());

    EXPECT_TRUE(menu->pointInside(bar.center(), nullptr));
    EXPECT_FALSE(menu->isFadingOut());

    // A pointer moving over the window leaves the menu in place.
    sendMouse(target, QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(menu->isFadingOut());

    sendMouse(target, QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(target->presses, 1);
    EXPECT_TRUE(menu->isFadingOut());
    ASSERT_TRUE(waitUntil([&] { return menu->parentWidget() == nullptr; }));
    EXPECT_EQ(log, QStringList{QStringLiteral("didHide")});
}

TEST_F(XevMenuControllerTest, actionThatRebuildsTheMenuAndForgottenDelegatesAreSafe)
{
    menu->resetMenu();
    menu->addItem(QStringLiteral("Again"), [this] { buildMenu({QStringLiteral("Next")}); });
    menu->setTargetRect(QRectF(150, 250, 100, 40), target);
    menu->setMenuVisible(true);
    menu->menuButtons()[0]->click();
    ASSERT_EQ(menu->menuItems(), QStringList{QStringLiteral("Next")});
    EXPECT_EQ(menu->parentWidget(), window.get());
    // The earlier fade was given up with the old menu: the new one stays.
    QCoreApplication::processEvents();
    EXPECT_FALSE(waitUntil([&] { return menu->parentWidget() == nullptr; }, 400));

    auto owner = std::make_unique<ObjectDelegate>();
    menu->setDelegate(owner.get());
    owner.reset();
    EXPECT_EQ(menu->delegate(), nullptr);
    menu->setMenuVisible(false);
    EXPECT_TRUE(waitUntil([&] { return menu->parentWidget() == nullptr; }));

    // A button that is not one of the menu's is ignored.
    XevMenuButton stranger;
    menu->menuButtonClicked(&stranger);
    menu->menuButtonClicked(nullptr);
}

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

    menu->setTargetRect(QRectF(10, -90, 20, 0), inner);
    EXPECT_FALSE(menu->arrowDown());
    EXPECT_FALSE(menu->arrowView()->arrowDown);
}

TEST_F(XevMenuControllerTest, withoutWindowBoundsTheMenuUsesItsWindow)
{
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
    button.setHighlighted(true);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::gray));
    button.setHighlighted(false);
    EXPECT_EQ(button.backgroundColor(), menuDefaultColor());
}

TEST(XevMenuParts, arrowImageLeavesTheStripTransparent)
{
    XevMenuArrow arrow;
    arrow.resize(19, 9);
    arrow.renderArrow();
    const QImage whole = arrow.image();
    ASSERT_EQ(whole.size(), QSize(570, 270));
    const int stripX = static_cast<int>(9.25 * 30 + 7);
    EXPECT_GT(qAlpha(whole.pixel(stripX, 20)), 200);

    arrow.blankRect = QRectF(9.25, 0, 0.5, 9);
    arrow.renderArrow();
    EXPECT_EQ(qAlpha(arrow.image().pixel(stripX, 20)), 0);
    EXPECT_GT(qAlpha(arrow.image().pixel(stripX - 30, 20)), 200);
}

// A window with some content under the menu, for the pictures.
class Backdrop : public QWidget {
public:
    QRect selection;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 250, 247));
        painter.setPen(QColor(150, 150, 150));
        for (int y = 20; y < height(); y += 24)
            painter.drawLine(20, y, width() - 20, y);
        painter.fillRect(selection, QColor(30, 136, 229, 60));
        painter.setPen(QColor(30, 136, 229));
        painter.drawRect(selection);
    }
};

TEST(XevMenuScreenshots, menuStates)
{
    setMenuWindowBounds(QRectF(0, 0, 400, 360));
    Backdrop window;
    window.resize(400, 360);
    XevMenuController menu;
    const auto show = [&](const QStringList &titles, const QRectF &rect) {
        menu.resetMenu();
        for (const QString &title : titles)
            menu.addItem(title, [] {});
        window.selection = rect.toRect();
        menu.setTargetRect(rect, &window);
        menu.setMenuVisible(true);
        // Let the fade-in finish.
        waitUntil([] { return false; }, 350);
    };
    const QStringList four = {QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete"),
                              QStringLiteral("Style")};
    show(four, QRectF(150, 250, 100, 40));
    EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("xevmenu_arrow_down")).isEmpty());
    show(four, QRectF(150, 20, 100, 20));
    EXPECT_FALSE(menu.arrowDown());
    EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("xevmenu_arrow_up")).isEmpty());

    show({QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete"),
          QStringLiteral("Duplicate"), QStringLiteral("Style"), QStringLiteral("Edit Text"),
          QStringLiteral("Cover"), QStringLiteral("Uncover"), QStringLiteral("Hyperlink"),
          QStringLiteral("Underline"), QStringLiteral("Strikethrough"), QStringLiteral("Select Paragraph")},
         QRectF(150, 250, 100, 40));
    EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("xevmenu_paged_first")).isEmpty());
    menu.scrollButtonClicked(menu.scrollRightButton());
    EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("xevmenu_paged_second")).isEmpty());
    menu.resetMenu();
    setMenuWindowBounds(QRectF());
}

}  // namespace
