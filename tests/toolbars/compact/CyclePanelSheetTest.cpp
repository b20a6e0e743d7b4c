#include "toolbars/compact/views/CyclePanelSheet.h"
#include "CompactFakes.h"
#include "Screenshot.h"
#include "WaitHelpers.h"
#include "toolbars/compact/views/ICyclePhoneToolbarController.h"
#include "toolbars/toolbar/TabletToolbarModel.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace toolbars;

namespace {

// A narrow note pane with the compact toolbar in its sheet, and a library that lends a label and counts
// what it got back, as the main window lends its grid.
struct SheetRig {
    SheetRig()
    {
        pane.resize(280, 770);
        auto *layout = new QVBoxLayout(&pane);
        layout->setContentsMargins(0, 0, 0, 0);
        wide = new IPadToolbarController(TabletToolbarModel::Options{}, &pane);
        wide->setDelegate(&editor);
        layout->addWidget(wide);
        layout->addStretch(1);
        compact = new ICyclePhoneToolbarController(*wide, false, &pane);
        sheet = new CyclePanelSheet(*compact, &pane);
        library = new QLabel(QStringLiteral("Library"), &home);
        sheet->setLibraryLender(
            [this]() -> QWidget * {
                ++lent;
                return library;
            },
            [this](QWidget *widget) {
                returned.append(widget);
                widget->setParent(&home);
            });
        compact->followWidthOf(&pane, [this](bool narrow) {
            wide->setVisible(!narrow);
            sheet->setCompact(narrow);
        });
        pane.show();
        testsupport::settleLayout(&pane);
    }
    bool rested()
    {
        return test::spinUntil([&] { return !sheet->isSliding(); }, std::chrono::seconds(3));
    }
    // A mouse event for the handle with the pointer `y` points below where the handle's top was at the
    // press (the handle moves with the sheet while the pointer drags it).
    void mouse(QEvent::Type type, double y)
    {
        QWidget *handle = sheet->handle();
        if (type == QEvent::MouseButtonPress)
            pressOrigin = handle->mapToGlobal(QPointF(handle->width() / 2.0, 0));
        const QPointF global = pressOrigin + QPointF(0, y);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, handle->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    }
    // A slow drag of the handle by `dy` points (negative: up), in steps, resting before the release.
    void drag(double dy)
    {
        mouse(QEvent::MouseButtonPress, 5);
        for (int step = 1; step <= 10; ++step) {
            mouse(QEvent::MouseMove, 5 + dy * step / 10.0);
            test::spinFor(15);
        }
        test::spinFor(150);
        mouse(QEvent::MouseButtonRelease, 5 + dy);
    }
    QPointF pressOrigin;

    compacttest::LogDelegate editor;
    QWidget home;
    QWidget pane;
    IPadToolbarController *wide = nullptr;
    ICyclePhoneToolbarController *compact = nullptr;
    CyclePanelSheet *sheet = nullptr;
    QLabel *library = nullptr;
    int lent = 0;
    QList<QWidget *> returned;
};

}  // namespace

TEST(CyclePanelSheetTest, ClosedTheBarSitsAtThePaneBottomAndTheLibraryStaysHome)
{
    SheetRig rig;
    ASSERT_TRUE(rig.sheet->isVisible());
    // 770 − 170: the handle, carousel and page fill the bottom 170 points.
    EXPECT_EQ(rig.sheet->y(), 600);
    EXPECT_EQ(rig.compact->mapTo(&rig.pane, QPoint(0, 0)).y(), 618);
    EXPECT_EQ(rig.lent, 0);
    EXPECT_EQ(rig.library->parentWidget(), &rig.home);
    EXPECT_TRUE(rig.compact->model().isPDFShown());
}

TEST(CyclePanelSheetTest, DraggingTheHandleUpOpensThePanelWithTheLibraryAndDownGivesItBack)
{
    SheetRig rig;
    // Past half way and let go: the sheet slides on to the top; the library came into the panel.
    rig.drag(-350);
    ASSERT_TRUE(rig.rested());
    EXPECT_EQ(rig.sheet->y(), 0);
    EXPECT_TRUE(rig.sheet->slide().isOpen());
    EXPECT_EQ(rig.lent, 1);
    EXPECT_TRUE(rig.sheet->panel()->isAncestorOf(rig.library));
    EXPECT_TRUE(rig.library->isVisible());
    EXPECT_EQ(rig.sheet->panel()->height(), 600);
    EXPECT_FALSE(rig.compact->model().isPDFShown()) << "the note no longer shows";
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        EXPECT_FALSE(
            testsupport::saveScreenshot(&rig.pane, QStringLiteral("compact-panel-open-%1").arg(theme))
                .isEmpty());
    });

    // Down by less than half: back up to the top, the library stays.
    rig.drag(200);
    ASSERT_TRUE(rig.rested());
    EXPECT_EQ(rig.sheet->y(), 0);
    EXPECT_TRUE(rig.returned.isEmpty());

    // Down past half: closed, the library went home once and the note shows again.
    rig.drag(400);
    ASSERT_TRUE(rig.rested());
    EXPECT_EQ(rig.sheet->y(), 600);
    EXPECT_EQ(rig.returned, QList<QWidget *>({rig.library}));
    EXPECT_EQ(rig.library->parentWidget(), &rig.home);
    EXPECT_TRUE(rig.compact->model().isPDFShown());
}

TEST(CyclePanelSheetTest, ATapOnTheHandleOpensAndASecondCloses)
{
    SheetRig rig;
    rig.mouse(QEvent::MouseButtonPress, 5);
    rig.mouse(QEvent::MouseButtonRelease, 6);
    ASSERT_TRUE(rig.rested());
    EXPECT_EQ(rig.sheet->y(), 0);
    rig.mouse(QEvent::MouseButtonPress, 5);
    rig.mouse(QEvent::MouseButtonRelease, 5);
    ASSERT_TRUE(rig.rested());
    EXPECT_EQ(rig.sheet->y(), 600);
    EXPECT_EQ(rig.lent, 1);
    EXPECT_EQ(rig.returned.size(), 1);
}

TEST(CyclePanelSheetTest, WideningClosesTheSheetAndGivesTheLibraryBack)
{
    SheetRig rig;
    rig.sheet->slideTo(PanelSlide::Stop::Open, false);
    ASSERT_TRUE(rig.sheet->panel()->isAncestorOf(rig.library));
    // A taller pane keeps the open sheet at the top.
    rig.pane.resize(280, 900);
    testsupport::settleLayout(&rig.pane);
    EXPECT_EQ(rig.sheet->y(), 0);
    EXPECT_EQ(rig.sheet->panel()->height(), 730);

    rig.pane.resize(800, 900);
    testsupport::settleLayout(&rig.pane);
    EXPECT_FALSE(rig.sheet->isVisible());
    EXPECT_TRUE(rig.sheet->slide().isClosed());
    EXPECT_EQ(rig.returned, QList<QWidget *>({rig.library}));
}

TEST(CyclePanelSheetTest, ALibraryStillInThePanelIsNotDeletedWithTheSheet)
{
    QPointer<QLabel> library;
    {
        SheetRig rig;
        library = rig.library;
        rig.sheet->slideTo(PanelSlide::Stop::Open, false);
        ASSERT_TRUE(rig.sheet->panel()->isAncestorOf(rig.library));
        delete rig.sheet;
        ASSERT_TRUE(library) << "let go, not deleted";
        EXPECT_EQ(library->parentWidget(), nullptr);
        delete library.data();
    }
}

TEST(CyclePanelSheetTest, TheLibrarysSearchSlidesInOverItAndACancelSlidesItBackOut)
{
    SheetRig rig;
    rig.sheet->slideTo(PanelSlide::Stop::Open, false);
    QLabel *search = new QLabel(QStringLiteral("Search"), &rig.home);
    QList<QWidget *> searchBack;
    int highlightsCleared = 0;
    rig.sheet->clearSearchHighlights = [&] { ++highlightsCleared; };
    ASSERT_TRUE(rig.sheet->showSearch(search, {true, true, true, true},
                                      [&](QWidget *widget) { searchBack.append(widget); }));
    // While it slides both show; then the search covers the panel and the library hides.
    EXPECT_TRUE(rig.sheet->isSearchSliding());
    EXPECT_TRUE(rig.library->isVisible());
    ASSERT_TRUE(test::spinUntil([&] { return !rig.sheet->isSearchSliding(); }));
    EXPECT_TRUE(rig.sheet->showsSearch());
    EXPECT_EQ(search->geometry(), rig.sheet->panel()->rect());
    EXPECT_FALSE(rig.library->isVisible());

    rig.sheet->searchCancelled();
    EXPECT_EQ(highlightsCleared, 1);
    EXPECT_TRUE(rig.library->isVisible()) << "the library is back under the leaving search";
    ASSERT_TRUE(test::spinUntil([&] { return !rig.sheet->isSearchSliding(); }));
    EXPECT_FALSE(search->isVisible());
    EXPECT_FALSE(rig.sheet->showsSearch());
    EXPECT_TRUE(rig.sheet->slide().isOpen()) << "the sheet did not move";

    // Closing the sheet gives both back.
    rig.sheet->slideTo(PanelSlide::Stop::Closed, false);
    EXPECT_EQ(searchBack, QList<QWidget *>({search}));
    EXPECT_EQ(rig.returned, QList<QWidget *>({rig.library}));
}

TEST(CyclePanelSheetTest, ASearchThatCameAtOnceIsCancelledByTakingTheSheetDown)
{
    SheetRig rig;
    QLabel *search = new QLabel(QStringLiteral("Search"), &rig.home);
    // From the closed sheet: it opens, and the search is in front at once.
    ASSERT_TRUE(rig.sheet->showSearch(search, {true, false, false, true},
                                      [&](QWidget *widget) { widget->setParent(&rig.home); }));
    ASSERT_TRUE(rig.rested());
    EXPECT_TRUE(rig.sheet->slide().isOpen());
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(rig.library->isVisible());

    rig.sheet->searchCancelled();
    ASSERT_TRUE(rig.rested());
    EXPECT_TRUE(rig.sheet->slide().isClosed());
    EXPECT_EQ(search->parentWidget(), &rig.home);
    EXPECT_EQ(rig.library->parentWidget(), &rig.home);
    test::spinFor(400);
    EXPECT_FALSE(rig.sheet->showsSearch());
}

TEST(CyclePanelSheetTest, AChangeOfToolBringsTheLibraryToTheFront)
{
    SheetRig rig;
    QLabel *search = new QLabel(QStringLiteral("Search"), &rig.home);
    ASSERT_TRUE(rig.sheet->showSearch(search, {true, false, false, true}, [&](QWidget *) {}));
    ASSERT_TRUE(rig.rested());
    ASSERT_TRUE(rig.sheet->showsSearch());
    rig.wide->model().selectTool(AnnotationTool::Brush, false);
    rig.compact->model().itemModelChanged();
    EXPECT_FALSE(rig.sheet->showsSearch());
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(rig.library->isVisible());
}

TEST(CyclePanelSheetTest, WithoutALibraryToLendTheHandleIsOnlyADivider)
{
    SheetRig rig;
    rig.sheet->setLibraryLender({}, {});
    EXPECT_FALSE(rig.sheet->handle()->isEnabled());
    rig.mouse(QEvent::MouseButtonPress, 5);
    rig.mouse(QEvent::MouseButtonRelease, 5);
    test::spinFor(400);
    EXPECT_TRUE(rig.sheet->slide().isClosed());
    EXPECT_EQ(rig.lent, 0);
}
