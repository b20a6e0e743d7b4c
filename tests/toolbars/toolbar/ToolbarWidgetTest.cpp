// The desktop toolbar's widgets driven by mouse events on the offscreen platform: rows per width class,
// tool buttons, the repeat undo button and the photo strip.

#include "ToolbarFakes.h"

#include "Screenshot.h"
#include "platform/ui/ColorAssets.h"
#include "support/FakeCameraSource.h"
#include "support/WaitHelpers.h"
#include "toolbars/toolbar/views/ElidingLabel.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"
#include "toolbars/toolbar/views/PhotoStrip.h"
#include "ui/components/picker/TiqPicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace toolbars {
namespace {

// Sends a press and a release straight to the widget, both handled before this returns. A null
// point means the centre, so the exact corner 0,0 cannot be asked for. With releaseInside false
// the button is let go outside, as when the user drags off it.
void clickWidget(QWidget *widget, QPoint at = {}, bool releaseInside = true)
{
    const QPoint press = at.isNull() ? widget->rect().center() : at;
    // The coordinates are the widget's own, starting at its top left corner, so negative values
    // lie outside whatever its size.
    const QPoint release = releaseInside ? press : QPoint(-20, -20);
    QMouseEvent down(QEvent::MouseButtonPress, press, widget->mapToGlobal(press), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    // The last two button arguments are the button that changed and the ones still held: on the
    // release that is the left one and none.
    QMouseEvent up(QEvent::MouseButtonRelease, release, widget->mapToGlobal(release), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &up);
}

// Runs the event loop for at least the given time and does not end early, for work that goes on
// through timers and animations. Where a condition can be waited for, spinUntil returns sooner.
void spinEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        test::waitForEvents(std::chrono::milliseconds(1));
    }
}

// A real toolbar in the PDF flavour with the recording delegate. The toolbar is its own view, so
// the log holds the editor's lines alone and no rebuilt rows.
struct ToolbarWidgetRig {
    ToolbarWidgetRig() : delegate(log), toolbar(TabletToolbarModel::Options{false, false, {}})
    {
        toolbar.setDelegate(&delegate);
        toolbar.resize(1100, 120);
        toolbar.show();
        // Lets the first show and layout happen, so that tests find the buttons placed and
        // visible.
        QCoreApplication::processEvents();
    }
    QStringList log;
    toolbartest::RecordingDelegate delegate;
    IPadToolbarController toolbar;
};

TEST(ToolbarWidgetTest, ResizingWalksThroughTheWidthClasses)
{
    ToolbarWidgetRig rig;
    // The last row widens the toolbar again, so that items removed on the way down also have to
    // come back.
    const struct {
        const char *name;
        int width;
        TOOLBARSTATE state;
        bool shareShown;
    } rows[] = {
        {"wide", 1100, TOOLBARSTATE::Full, true},
        {"medium", 600, TOOLBARSTATE::Medium, false},
        {"small", 280, TOOLBARSTATE::Small, false},
        {"full again", 900, TOOLBARSTATE::Full, true},
    };
    for (const auto &row : rows) {
        rig.toolbar.resize(row.width, rig.toolbar.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.toolbar.model().toolbarState(), row.state) << row.name;
        EXPECT_EQ(rig.toolbar.isPlaced(ToolbarItem::Share), row.shareShown) << row.name;
        EXPECT_EQ(rig.toolbar.isPlaced(ToolbarItem::Redo), row.shareShown) << row.name;
        // This item stays in each class, because below full width it opens the menu that holds
        // what the row has lost.
        EXPECT_TRUE(rig.toolbar.isPlaced(ToolbarItem::Thumbnail)) << row.name;
        ASSERT_TRUE(rig.toolbar.button(ToolbarItem::Share));
        EXPECT_EQ(rig.toolbar.button(ToolbarItem::Share)->isVisible(), row.shareShown) << row.name;
    }
}

TEST(ToolbarWidgetTest, ClickingToolButtonsSwitchesToolsAndTheSecondRow)
{
    ToolbarWidgetRig rig;
    EXPECT_EQ(rig.toolbar.height(), int(kToolbarHeightWithoutSecondRow));
    clickWidget(rig.toolbar.button(ToolbarItem::ToolShapes));
    EXPECT_EQ(rig.toolbar.model().currentAnnotationTool(), AnnotationTool::Shapes);
    EXPECT_EQ(rig.toolbar.height(), int(kToolbarHeightWithSecondRow));
    // The button can be asked for as soon as its row shows. It is still there after the change to
    // the brush below, when it is hidden and not gone.
    ASSERT_TRUE(rig.toolbar.button(ToolbarItem::Shape2));
    EXPECT_TRUE(rig.toolbar.button(ToolbarItem::Shape2)->isVisible());
    clickWidget(rig.toolbar.button(ToolbarItem::Shape2));
    clickWidget(rig.toolbar.button(ToolbarItem::ToolBrush));
    EXPECT_EQ(rig.toolbar.model().currentAnnotationTool(), AnnotationTool::Brush);
    EXPECT_FALSE(rig.toolbar.button(ToolbarItem::Shape2)->isVisible());
    EXPECT_TRUE(rig.toolbar.button(ToolbarItem::Eraser)->isVisible());
    clickWidget(rig.toolbar.button(ToolbarItem::ToolBrush));
    EXPECT_EQ(rig.toolbar.height(), int(kToolbarHeightWithoutSecondRow));
    // The numbers are the tools' enum values: 4 shapes, 3 brush, 0 none. Going from shapes
    // straight to the brush logs no 0 in between.
    EXPECT_EQ(rig.log, (QStringList{QStringLiteral("toolSelected 4"), QStringLiteral("setShapeKind 2"),
                                    QStringLiteral("toolSelected 3"), QStringLiteral("toolSelected 0")}));
}

// A preset strip handed to the toolbar shows in the second row of the tool that asks for it, between the
// row's leading items and its trailing ones, and nowhere else.
TEST(ToolbarWidgetTest, HandedStripsShowOnlyInTheirToolsSecondRow)
{
    ToolbarWidgetRig rig;
    QWidget *brushStrip = new QWidget;
    QWidget *stampStrip = new QWidget;
    rig.toolbar.setStripWidget(SecondRowStrip::Brushes, brushStrip);
    rig.toolbar.setStripWidget(SecondRowStrip::Stamps, stampStrip);
    // Shapes has a second row but asks for no strip, so neither may show there although the height
    // is the same in all three cases.
    const struct {
        ToolbarItem tool;
        bool brushesShown;
        bool stampsShown;
    } rows[] = {
        {ToolbarItem::ToolBrush, true, false},
        {ToolbarItem::ToolShapes, false, false},
        {ToolbarItem::ToolStamp, false, true},
    };
    for (const auto &row : rows) {
        clickWidget(rig.toolbar.button(row.tool));
        QCoreApplication::processEvents();
        EXPECT_EQ(brushStrip->isVisible(), row.brushesShown) << int(row.tool);
        EXPECT_EQ(stampStrip->isVisible(), row.stampsShown) << int(row.tool);
        EXPECT_EQ(rig.toolbar.height(), int(kToolbarHeightWithSecondRow)) << int(row.tool);
    }
    // Stamps are still chosen from the last row of the loop, so this press lets them go and the
    // brush is then chosen from none.
    clickWidget(rig.toolbar.button(ToolbarItem::ToolStamp));
    ASSERT_TRUE(rig.toolbar.button(ToolbarItem::AddCustomStamp));
    clickWidget(rig.toolbar.button(ToolbarItem::ToolBrush));
    QCoreApplication::processEvents();
    // The brush row: the strip lies left of the eraser and is given the row's room.
    QAbstractButton *eraser = rig.toolbar.button(ToolbarItem::Eraser);
    ASSERT_TRUE(eraser);
    EXPECT_LT(brushStrip->geometry().right(), eraser->geometry().left());
    EXPECT_GT(brushStrip->width(), rig.toolbar.width() / 2);

    // Taken back, it is no longer shown by the toolbar.
    rig.toolbar.setStripWidget(SecondRowStrip::Brushes, nullptr);
    // Handing over nullptr hides the strip but does not delete it; it is the test's again, which
    // is why it is deleted here.
    EXPECT_FALSE(brushStrip->isVisible());
    delete brushStrip;
}

// The notes flavour's toolbar has no top row: it is as high as its second row, nothing when that is hidden,
// and its add-pen item asks the delegate for the brush strip's new-pen popover.
TEST(ToolbarWidgetTest, ANotesToolbarIsItsSecondRowAlone)
{
    QStringList log;
    toolbartest::RecordingDelegate delegate(log);
    // Built by hand because the rig makes the PDF flavour. The first option is the notes flavour.
    IPadToolbarController toolbar(TabletToolbarModel::Options{true, false, {}});
    toolbar.setDelegate(&delegate);
    toolbar.resize(1100, 120);
    toolbar.show();
    // Chosen through the model, as this flavour has no top row with a tool button to click. With
    // false the delegate is not told, so the log stays free for the add-pen line.
    toolbar.model().selectTool(AnnotationTool::Brush, false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(toolbar.model().secondRow().shown);
    // The difference between the two heights is the share of the second row, so the expected
    // height holds no top row.
    EXPECT_EQ(toolbar.height(), int(kToolbarHeightWithSecondRow - kToolbarHeightWithoutSecondRow) + 6);
    ASSERT_TRUE(toolbar.button(ToolbarItem::AddPen));
    clickWidget(toolbar.button(ToolbarItem::AddPen));
    EXPECT_TRUE(log.contains(QStringLiteral("addPen"))) << log.join(u',').toStdString();
}

TEST(ToolbarWidgetTest, TheTitleIsCutShortToTheRoomItsNeighboursLeaveIt)
{
    ToolbarWidgetRig rig;
    // Long enough to be cut at the medium widths, yet it fits whole at 1100.
    const QString title = QStringLiteral("Harbour Survey Report of the North Station Crew");
    rig.toolbar.model().setDocumentTitle(title);
    auto *label = rig.toolbar.findChild<ElidingLabel *>(QStringLiteral("noteTitle"));
    ASSERT_TRUE(label);
    // Gives a widget's rectangle in the toolbar's coordinates, so that the label and the buttons
    // can be compared whatever their direct parents are.
    const auto frameOf = [&](QWidget *widget) { return QRect(widget->mapTo(&rig.toolbar, QPoint()), widget->size()); };
    const struct {
        const char *name;
        int width;
        bool whole;
    } rows[] = {
        {"full, room for all of it", 1100, true},
        {"medium, wider", 650, false},
        {"medium", 550, false},
        {"full again", 1100, true},
    };
    for (const auto &row : rows) {
        rig.toolbar.resize(row.width, rig.toolbar.height());
        QCoreApplication::processEvents();
        ASSERT_TRUE(label->isVisible()) << row.name;
        const QString shown = label->shownText();
        // A cut title ends in the ellipsis character and is shorter than the whole one. The last
        // row checks that the full text returns, so the label must keep it and not just what it
        // shows.
        if (row.whole)
            EXPECT_EQ(shown, title) << row.name;
        else
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && shown.size() < title.size())
                << row.name << ": " << shown.toStdString();
        // Measures the text against the room inside the margins: a text may be shortened and still
        // be too long, and would then be clipped when drawn.
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(shown), label->contentsRect().width()) << row.name;
        EXPECT_GT(label->contentsMargins().left() + label->contentsMargins().right(), 0)
            << row.name << ": the text keeps a gap to its neighbours";
        for (const ToolbarItem neighbour : {ToolbarItem::Undo, ToolbarItem::EditText, ToolbarItem::ToolText}) {
            QAbstractButton *button = rig.toolbar.button(neighbour);
            ASSERT_TRUE(button && button->isVisible()) << row.name;
            EXPECT_FALSE(frameOf(label).intersects(frameOf(button)))
                << row.name << ": the title lies over item " << int(neighbour);
        }
    }
}

// A window 768 wide (three quarters of a 1024 screen) gives the full row with the pane's two buttons at
// its end: the spaces narrow for a short title before it is hidden.
TEST(ToolbarWidgetTest, AShortTitleShowsBesideTheFullRowAndThePanesButtons)
{
    ToolbarWidgetRig rig;
    // These two take room in the top row that the model's width class knows nothing about.
    for (const char *text : {"Draw Tools", "Pages"})
        rig.toolbar.addTopRowWidget(new QPushButton(QString::fromLatin1(text)));
    rig.toolbar.model().setDocumentTitle(QStringLiteral("report"));
    auto *label = rig.toolbar.findChild<ElidingLabel *>(QStringLiteral("noteTitle"));
    ASSERT_TRUE(label);
    rig.toolbar.resize(768, rig.toolbar.height());
    QCoreApplication::processEvents();
    // Both ASSERTs rule out an easy way to make room. The title has to fit beside the complete
    // row, not thanks to a narrower class or an item that was moved away.
    ASSERT_EQ(rig.toolbar.model().toolbarState(), TOOLBARSTATE::Full);
    ASSERT_TRUE(rig.toolbar.isPlaced(ToolbarItem::Share)) << "no item moves for the title";
    EXPECT_TRUE(label->isVisible());
    // The title may still be cut, but at least three of its characters have to show, the ellipsis
    // counted: "re" and the ellipsis would just do.
    EXPECT_GE(label->shownText().size(), 3) << label->shownText().toStdString() << " in " << label->width();
}

TEST(ToolbarWidgetTest, TheEditItemShowsTheSelectedTintOnlyWhileItsToolIsChosen)
{
    ToolbarWidgetRig rig;
    QAbstractButton *edit = rig.toolbar.button(ToolbarItem::EditText);
    ASSERT_TRUE(edit && edit->isVisible());
    const QColor normal = edit->palette().color(QPalette::ButtonText);
    const QColor selected = ui::namedColor(QStringLiteral("color_stroke_selected"));
    // If both colours were the same, the comparisons below could not tell a chosen button from one
    // at rest.
    ASSERT_NE(normal, selected);
    clickWidget(edit);
    ASSERT_EQ(rig.toolbar.model().currentAnnotationTool(), AnnotationTool::EditText);
    EXPECT_EQ(edit->palette().color(QPalette::ButtonText), selected);
    clickWidget(edit);
    ASSERT_EQ(rig.toolbar.model().currentAnnotationTool(), AnnotationTool::None);
    EXPECT_EQ(edit->palette().color(QPalette::ButtonText), normal) << "a second press lets the tool and its tint go";
    clickWidget(edit);
    // The other tool is chosen through the model and not with the mouse, so the tint has to follow
    // the model's state and not the click on this button.
    rig.toolbar.model().pressToolButton(ToolbarItem::ToolShapes);
    EXPECT_EQ(edit->palette().color(QPalette::ButtonText), normal) << "another tool takes the tint";
}

TEST(ToolbarWidgetTest, UndoButtonFollowsTheHistoryAndActsOnReleaseInsideOnly)
{
    ToolbarWidgetRig rig;
    QAbstractButton *undo = rig.toolbar.button(ToolbarItem::Undo);
    ASSERT_TRUE(undo);
    EXPECT_FALSE(undo->isEnabled());
    // The field alone does not reach the button; historyChanged makes the model ask the delegate.
    // Redo stays off because the fake still answers false for it.
    rig.delegate.undoable = true;
    rig.toolbar.model().historyChanged();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(rig.toolbar.button(ToolbarItem::Redo)->isEnabled());
    // A quick click acts once, on the release. The press alone does nothing until it has been held
    // for half a second.
    clickWidget(undo);
    EXPECT_EQ(rig.log, QStringList{QStringLiteral("undo")});
    clickWidget(undo, {}, false);
    // Leaves a little time for anything the press or the release may have queued, so the unchanged
    // count is not just a matter of looking too early.
    spinEvents(50);
    EXPECT_EQ(rig.log.size(), 1) << "a release outside does not undo";
}

// The replay row's play, step back and slider act on what was recorded: while the note holds no
// recording they are off (a click on play does nothing), and they come on once there is something to
// replay.
TEST(ToolbarWidgetTest, TheReplayControlsAreOffWhileNothingIsRecorded)
{
    ToolbarWidgetRig rig;
    // The delegate reports a length of 0 by default, so the row opens with nothing to replay.
    rig.toolbar.model().itemClicked(ToolbarItem::Microphone);
    QCoreApplication::processEvents();
    QAbstractButton *play = rig.toolbar.button(ToolbarItem::ReplayPlayPause);
    QAbstractButton *back = rig.toolbar.button(ToolbarItem::Backward10);
    auto *slider = rig.toolbar.findChild<QSlider *>(QStringLiteral("replaySlider"));
    ASSERT_TRUE(play && back && slider);
    ASSERT_TRUE(play->isVisible() && slider->isVisible()) << "the replay row shows";
    // Reads the three together, in the order play, step back, slider, so that a failure shows at
    // once which of them differs.
    const auto controlsOn = [&] { return std::array<bool, 3>{play->isEnabled(), back->isEnabled(), slider->isEnabled()}; };
    EXPECT_EQ(controlsOn(), (std::array<bool, 3>{false, false, false}));
    rig.log.clear();
    // Qt widgets ignore mouse events while they are disabled, so the click is sent but never
    // becomes a press of play.
    clickWidget(play);
    EXPECT_FALSE(rig.log.contains(QStringLiteral("playReplay")));

    // The controls follow the new length at once: no event is processed between this call and the
    // check. Setting it back to 0 below must work the same way.
    rig.toolbar.model().setReplayLength(12.5);  // a recording was made
    EXPECT_EQ(controlsOn(), (std::array<bool, 3>{true, true, true}));
    clickWidget(play);
    EXPECT_TRUE(rig.log.contains(QStringLiteral("playReplay")));
    rig.toolbar.model().setReplayLength(0);  // and deleted
    EXPECT_EQ(controlsOn(), (std::array<bool, 3>{false, false, false}));
}

// The camera item (on the compact toolbar's image page) with a camera: the one picture taken goes on the page as a picked picture does.
TEST(ToolbarWidgetTest, TheCameraItemInsertsThePictureTaken)
{
    ToolbarWidgetRig rig;
    test::FakeCameraSource *camera = nullptr;
    // The source is made on demand and handed over with its ownership. The test keeps a bare
    // pointer, just to play the camera's part while the capture screen is open.
    rig.toolbar.setCameraSource([&camera]() -> std::unique_ptr<camera::CameraSource> {
        auto source = std::make_unique<test::FakeCameraSource>(true);
        camera = source.get();
        return source;
    });
    clickWidget(rig.toolbar.button(ToolbarItem::ToolImage));
    rig.toolbar.model().itemClicked(ToolbarItem::ImageCamera);  // the compact toolbar's camera button
    auto *screen = rig.toolbar.findChild<QDialog *>(QStringLiteral("cameraCapture"));
    // Both are checked: the screen has opened, and opening it has asked for a camera.
    ASSERT_TRUE(screen && camera);
    // The steps follow a real camera: it starts, the button asks for a picture, and the picture
    // arrives as a separate report. The odd size of 41 x 23 makes the logged picture recognisable.
    camera->reportStarted();
    screen->findChild<QPushButton *>(QStringLiteral("takePicture"))->click();
    camera->reportPicture(test::FakeCameraSource::picture(Qt::red, QSize(41, 23)));
    EXPECT_TRUE(rig.log.contains(QStringLiteral("insertImage 41x23"))) << rig.log.join(QLatin1Char(',')).toStdString();
    // The picture is inserted at once, but the dialog goes away later in the event loop, so the
    // test waits until it can no longer be found.
    EXPECT_TRUE(test::spinUntil([&] { return !rig.toolbar.findChild<QDialog *>(QStringLiteral("cameraCapture")); }));
}

TEST(ToolbarWidgetTest, PhotoStripShowsTheFolderAndInsertsAPicture)
{
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i) {
        // The widths 30, 31 and 32 tell the pictures apart in the log, and the times ten seconds
        // apart make shot2 the newest.
        QImage image(30 + i, 20, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 90, 200, 200));
        const QString path = dir.filePath(QStringLiteral("shot%1.png").arg(i));
        ASSERT_TRUE(image.save(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(i * 10), QFileDevice::FileModificationTime);
    }
    ToolbarWidgetRig rig;
    // The folder is set before the image tool is chosen, so the strip has the three files when its
    // row first shows.
    rig.toolbar.photoStrip().setFolder(dir.path());
    clickWidget(rig.toolbar.button(ToolbarItem::ToolImage));
    PhotoStrip &strip = rig.toolbar.photoStrip();
    EXPECT_TRUE(strip.isVisible());
    ASSERT_EQ(strip.count(), 3);
    EXPECT_TRUE(strip.paths().first().endsWith(QStringLiteral("shot2.png")));
    spinEvents(100);
    // Emits the list's own signal in place of a click at a position. Item 0 is the newest picture,
    // and the logged 32 x 20 is the size of the file itself, so what reaches the editor is not a
    // thumbnail of another size.
    emit strip.itemClicked(strip.item(0));
    EXPECT_TRUE(rig.log.contains(QStringLiteral("insertImage 32x20")));

    strip.setFolder(dir.filePath(QStringLiteral("gone")));
    strip.reload();
    EXPECT_EQ(strip.count(), 0) << "an unreadable folder leaves the strip empty";
}

TEST(ToolbarWidgetTest, BorderWidthOpensAWheelInABottomSheetWhoseDoneAppliesIt)
{
    QStringList log;
    toolbartest::RecordingDelegate delegate(log);
    // Declared before the toolbar, which is its child: the toolbar is destroyed first and leaves
    // its parent, so the window does not try to delete an object on the stack.
    QWidget window;
    window.resize(900, 600);
    IPadToolbarController toolbar(TabletToolbarModel::Options{false, false, {}}, &window);
    toolbar.setDelegate(&delegate);
    toolbar.setGeometry(0, 0, 900, 120);
    window.show();
    QApplication::setActiveWindow(&window);
    clickWidget(toolbar.button(ToolbarItem::ToolShapes));
    ASSERT_TRUE(toolbar.button(ToolbarItem::ShapeBorderSize));
    log.clear();

    // Cancel comes first, so the second pass also shows that it left the width at 3: the wheel
    // must open on 3pt again before Done changes it to 7.
    for (const bool done : {false, true}) {
        clickWidget(toolbar.button(ToolbarItem::ShapeBorderSize));
        // A QPointer becomes null when the picker is deleted, which is what the wait at the end of
        // the loop looks for.
        QPointer<components::TiqPicker> picker =
            window.findChild<components::TiqPicker *>(QStringLiteral("shapeBorderSizePicker"));
        ASSERT_TRUE(picker) << "the sheet covers the toolbar's window";
        EXPECT_FALSE(picker->isPopoverMode());
        EXPECT_EQ(picker->pickerData.value(0).size(), 29);
        EXPECT_EQ(picker->pickerSelection.value(0), QStringLiteral("3pt")) << "the current width is chosen";
        // The sheet slides up (its first frame may be slow: the window's icons are drawn as it first shows).
        EXPECT_TRUE(test::spinUntil([&] { return picker->backgroundView()->geometry().bottom() == window.height() - 1; },
                                    5000))
            << "the wheel sits at the bottom of the window";
        // Picks row 6 of component 0. Rows count from zero and the widths from 1pt, so this is
        // 7pt, the size expected after Done.
        picker->setPickerSelectRowsForComponents({{0, {{6, false}}}});
        if (done)
            picker->done();
        else
            picker->cancel();
        EXPECT_TRUE(test::spinUntil([&] { return !picker; }, 5000)) << "the sheet goes once finished";
        EXPECT_EQ(toolbar.model().shape().selectedShapeBorderSize, done ? 7 : 3);
    }
    // One line for both passes: turning the wheel tells the editor nothing, Done does so once.
    EXPECT_EQ(log, QStringList{QStringLiteral("setShapeBorderSize 7")}) << "Cancel applies nothing";

    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        clickWidget(toolbar.button(ToolbarItem::ShapeBorderSize));
        QPointer<components::TiqPicker> picker =
            window.findChild<components::TiqPicker *>(QStringLiteral("shapeBorderSizePicker"));
        ASSERT_TRUE(picker);
        // Until the sheet has slid all the way up.
        QElapsedTimer slide;
        slide.start();
        // The top edge is at its final place when it is one sheet height above the bottom of the
        // window. After three seconds the loop gives up and the picture is taken as it is.
        while (picker->backgroundView()->mapTo(&window, QPoint()).y() > window.height() - components::TiqPicker::kSheetHeight &&
               slide.elapsed() < 3000)
            spinEvents(50);
        // Checks that a picture was saved, not what it looks like; the pictures are there to be
        // looked at.
        EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("toolbar-border-width-sheet-%1").arg(theme))
                         .isEmpty());
        picker->cancel();
        // Gives the cancelled sheet time to go. The next theme looks its picker up by the same
        // object name and must not find the old one.
        spinEvents(400);
    });
}

// A top row too narrow for its items moves them into the overflow button: what stays is drawn whole,
// the button's menu presses a moved item as its button would, menus of a moved item open at the button,
// and the button is tinted while it holds the chosen tool. Widened again, every item is back.
TEST(ToolbarWidgetTest, ARowTooNarrowMovesItemsIntoTheOverflowButtonWhoseMenuPressesThem)
{
    ToolbarWidgetRig rig;
    auto *paneControl = new QPushButton(QStringLiteral("Pane Control"));
    // Of the 420 points set below, this leaves 160 for the toolbar's own items.
    paneControl->setFixedWidth(260);
    rig.toolbar.addTopRowWidget(paneControl);
    rig.toolbar.resize(420, rig.toolbar.height());
    QCoreApplication::processEvents();
    // The class follows the toolbar's whole width. The overflow button therefore covers the case
    // where the class promises more room than the added widget leaves.
    ASSERT_EQ(rig.toolbar.model().toolbarState(), TOOLBARSTATE::Medium);
    QAbstractButton *overflow = rig.toolbar.button(ToolbarItem::Overflow);
    ASSERT_TRUE(overflow);
    EXPECT_TRUE(overflow->isVisible());
    ASSERT_TRUE(rig.toolbar.overflowItems().contains(ToolbarItem::ToolBrush)) << "the pen has no room at 160 points";
    EXPECT_TRUE(rig.toolbar.isPlaced(ToolbarItem::Back)) << "back always stays";
    EXPECT_FALSE(rig.toolbar.button(ToolbarItem::ToolBrush)->isVisible());
    // A menu that belongs to a moved item needs a visible place to open at, and its own button is
    // hidden.
    EXPECT_EQ(rig.toolbar.anchorWidget(ToolbarItem::ToolBrush), overflow);
    testsupport::settleLayout(&rig.toolbar);
    // The added button is a child of the toolbar as well, so it is left out of the search below;
    // listed twice it would be compared with itself and seem to overlap.
    QList<QWidget *> shown{paneControl};
    for (QAbstractButton *button : rig.toolbar.findChildren<QAbstractButton *>())
        if (button->isVisible() && button != paneControl)
            shown.append(button);
    for (QWidget *widget : shown) {
        // A widget narrower than its size hint has been squeezed by the layout, so its text or
        // icon might be cut.
        EXPECT_LE(widget->sizeHint().width(), widget->width()) << widget->objectName().toStdString() << " is squeezed";
        for (QWidget *other : shown)
            if (other != widget) {
                EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                    << widget->objectName().toStdString() << " lies over " << other->objectName().toStdString();
            }
    }

    clickWidget(overflow);
    auto *menu = rig.toolbar.findChild<QMenu *>(QStringLiteral("toolbarOverflowMenu"));
    ASSERT_TRUE(menu);
    QStringList entries;
    QAction *pen = nullptr;
    for (QAction *action : menu->actions()) {
        // The entries are found by their text; the brush tool is listed as "Pen".
        entries.append(action->text());
        if (action->text() == QStringLiteral("Pen"))
            pen = action;
    }
    EXPECT_FALSE(entries.contains(QStringLiteral("|"))) << "a divider has no entry: " << entries.join(u',').toStdString();
    ASSERT_TRUE(pen) << entries.join(u',').toStdString();
    // No tool is chosen yet, so the entry must not carry a check mark.
    EXPECT_FALSE(pen->isChecked());
    pen->trigger();
    menu->close();
    // Waits for the tool instead of checking at once, so the entry may act either directly or
    // after the menu has closed.
    EXPECT_TRUE(test::spinUntil([&] { return rig.toolbar.model().currentAnnotationTool() == AnnotationTool::Brush; }));
    EXPECT_TRUE(rig.log.contains(QStringLiteral("toolSelected 3")));
    // The button keeps its look as a text that contains the colour, so the colour is written in
    // the same #aarrggbb form to be found in it.
    const QString selected = ui::namedColor(QStringLiteral("color_stroke_selected")).name(QColor::HexArgb);
    EXPECT_TRUE(overflow->property("symbolIconLook").toString().contains(selected)) << "tinted while it holds the pen";

    // The added button stays in the row and still takes its 260 points; the remaining 840 have to
    // hold all the items again.
    rig.toolbar.resize(1100, rig.toolbar.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.toolbar.overflowItems().isEmpty());
    EXPECT_FALSE(overflow->isVisible());
    EXPECT_TRUE(rig.toolbar.button(ToolbarItem::ToolBrush)->isVisible());
    // With its button back in the row, the item's menus open there again and no longer at the
    // overflow button.
    EXPECT_EQ(rig.toolbar.anchorWidget(ToolbarItem::ToolBrush), rig.toolbar.button(ToolbarItem::ToolBrush));
}

TEST(ToolbarWidgetTest, ScreenshotsOfTheRowsInBothThemes)
{
    ToolbarWidgetRig rig;
    // Sets up a row with much to see before the pictures are taken: undo enabled, a title, and the
    // shapes row with a marked shape, both colours and a width.
    rig.delegate.undoable = true;
    rig.toolbar.model().historyChanged();
    rig.toolbar.model().setDocumentTitle(QStringLiteral("Quarterly Report"));
    clickWidget(rig.toolbar.button(ToolbarItem::ToolShapes));
    rig.toolbar.model().syncShapeItems(1, QColor(Qt::darkGreen), QColor(255, 200, 0), 5);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        // Lets the widgets take up the new theme before they are drawn into the image.
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::saveImage(rig.toolbar.grab().toImage(), QStringLiteral("toolbar-shapes-%1").arg(theme))
                         .isEmpty());
    });
}

}  // namespace
}  // namespace toolbars
