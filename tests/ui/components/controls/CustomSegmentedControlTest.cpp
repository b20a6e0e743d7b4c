#include "ui/components/controls/CustomSegmentedControl.h"

#include "platform/ui/ColorAssets.h"
#include "platform/ui/SymbolIcons.h"
#include "support/Screenshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace components;

namespace {

struct CountingDelegate : CustomSegmentedControlDelegate {
    QList<int> indexes;
    void segmentChanged(int index) override { indexes.append(index); }
};

void waitFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QList<QImage> threeImages()
{
    QList<QImage> images;
    for (const char *name : {"square", "circle", "triangle"})
        images.append(ui::SymbolIcons::image(QString::fromLatin1(name), {}, Qt::black));
    return images;
}

TEST(CustomSegmentedControl, geometryOfSegmentsAndSelector)
{
    EXPECT_EQ(segmentWidth(300, 3), 100);
    EXPECT_EQ(segmentWidth(300, 0), 0);
    EXPECT_EQ(segmentSelectorFrame(QSizeF(300, 40), 3), QRectF(10, 38, 80, 4));
    EXPECT_EQ(segmentSelectorX(2, 300, 3), 210);
}

TEST(CustomSegmentedControl, tapSlidesTheSelectorAndTellsTheDelegateOnce)
{
    CustomSegmentedControl control;
    control.resize(300, 40);
    control.buttonImages = threeImages();
    control.rebuildSegments();
    ASSERT_EQ(control.buttons().size(), 3);
    ASSERT_NE(control.selectorView(), nullptr);
    EXPECT_EQ(control.selectorView()->geometry(), QRect(10, 38, 80, 4));
    EXPECT_EQ(control.selectorColor(), ui::namedColor(QStringLiteral("color_stroke_selected")));
    const QColor selected = ui::namedColor(QStringLiteral("color_stroke_selected"));
    EXPECT_EQ(CustomSegmentedControl::titleColor(control.buttons()[0]), selected);
    EXPECT_EQ(CustomSegmentedControl::titleColor(control.buttons()[1]), QColor(Qt::black));

    // Without a delegate the tap still chooses and slides.
    control.buttons()[1]->click();
    EXPECT_EQ(control.selectedIndex, 1);

    CountingDelegate delegate;
    control.delegate = &delegate;
    control.buttons()[2]->click();
    EXPECT_EQ(control.selectedIndex, 2);
    EXPECT_EQ(delegate.indexes, QList<int>{2});
    EXPECT_EQ(CustomSegmentedControl::titleColor(control.buttons()[2]), selected);
    EXPECT_EQ(CustomSegmentedControl::titleColor(control.buttons()[0]), QColor(Qt::black));
    EXPECT_NE(control.selectorView()->x(), 210);  // still sliding
    waitFor(450);
    EXPECT_EQ(control.selectorView()->geometry(), QRect(210, 38, 80, 4));

    // A rebuild keeps the index while the selector goes back under the first segment.
    control.rebuildSegments();
    EXPECT_EQ(control.selectedIndex, 2);
    EXPECT_EQ(control.selectorView()->x(), 10);
}

TEST(CustomSegmentedControl, rebuildWithoutImagesAndStrangeSendersChangeNothingElse)
{
    CustomSegmentedControl control;
    control.resize(300, 40);
    control.rebuildSegments();
    EXPECT_TRUE(control.buttons().isEmpty());
    EXPECT_EQ(control.selectorView(), nullptr);
    control.moveSelector(50);

    control.buttonImages = threeImages();
    control.rebuildSegments();
    CountingDelegate delegate;
    control.delegate = &delegate;
    QToolButton stranger;
    control.buttonActionWithSender(&stranger);
    control.buttonActionWithSender(nullptr);
    EXPECT_TRUE(delegate.indexes.isEmpty());
    EXPECT_EQ(control.selectedIndex, 0);
    // A stranger only resets the title colours.
    EXPECT_EQ(CustomSegmentedControl::titleColor(control.buttons()[0]), QColor(Qt::black));
}

TEST(CustomSegmentedControl, screenshotMidSlide)
{
    QWidget panel;
    QPalette colors = panel.palette();
    colors.setColor(QPalette::Window, Qt::white);
    panel.setPalette(colors);
    panel.setAutoFillBackground(true);
    panel.resize(320, 60);
    auto *control = new CustomSegmentedControl(&panel);
    control->setGeometry(10, 10, 300, 40);
    control->buttonImages = threeImages();
    control->rebuildSegments();
    panel.show();
    control->buttons()[2]->click();
    waitFor(150);
    EXPECT_GT(control->selectorView()->x(), 10);
    EXPECT_LT(control->selectorView()->x(), 210);
    EXPECT_FALSE(
        testsupport::saveScreenshot(&panel, QStringLiteral("segmented_control_mid_slide")).isEmpty());
}

}  // namespace
