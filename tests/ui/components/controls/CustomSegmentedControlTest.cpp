/*
 * Checks a segmented control from its geometry helpers up to rendered pixels. Most tests set the
 * button images, call rebuildSegments to turn them into buttons, then click a button and look at
 * the chosen index, the title colours, the delegate calls and the selector's frame. The selector
 * moves over time, so tests that depend on its position run the event loop for a while before
 * reading it. The painting tests place the control in a larger panel, because the selector reaches
 * below the control's own bottom edge.
 */
#include "ui/components/controls/CustomSegmentedControl.h"

#include "platform/ui/ColorAssets.h"
#include "platform/ui/SymbolIcons.h"
#include "support/Screenshot.h"
#include "WaitHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace components;

namespace {

// Keeps the index of each call in order, so a repeated notification would show up as an extra
// entry.
struct CountingDelegate : CustomSegmentedControlDelegate {
    QList<int> indexes;
    void segmentChanged(int index) override { indexes.append(index); }
};

QList<QImage> threeImages(const QColor &tint = Qt::black)
{
    QList<QImage> images;
    for (const char *name : {"square", "circle", "triangle"})
        images.append(ui::SymbolIcons::image(QString::fromLatin1(name), {}, tint));
    return images;
}

TEST(CustomSegmentedControl, geometryOfSegmentsAndSelector)
{
    EXPECT_EQ(segmentWidth(300, 3), 100);
    // Zero segments must give a width of 0 and not divide by zero.
    EXPECT_EQ(segmentWidth(300, 0), 0);
    // Each segment is 300 / 3 = 100 wide and the bar is inset by 10 on both sides, which leaves
    // 80. Starting at y 38 with height 4, it ends at 42, 2 below the control's height of 40.
    EXPECT_EQ(segmentSelectorFrame(QSizeF(300, 40), 3), QRectF(10, 38, 80, 4));
    // Two segments of 100 plus the inset of 10 give 210.
    EXPECT_EQ(segmentSelectorX(2, 300, 3), 210);
}

TEST(CustomSegmentedControl, tapSlidesTheSelectorAndTellsTheDelegateOnce)
{
    CustomSegmentedControl control;
    control.resize(300, 40);
    control.buttonImages = threeImages();
    control.rebuildSegments();
    ASSERT_EQ(control.buttons().size(), 3);
    ASSERT_FALSE(control.selectorFrame().isEmpty());
    EXPECT_EQ(control.selectorFrame(), QRectF(10, 38, 80, 4));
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
    // The earlier tap on segment 1 came before the delegate was set, so only the 2 is recorded.
    EXPECT_EQ(delegate.indexes, QList<int>{2});
    EXPECT_EQ(CustomSegmentedControl::titleColor(control.buttons()[2]), selected);
    EXPECT_EQ(CustomSegmentedControl::titleColor(control.buttons()[0]), QColor(Qt::black));
    EXPECT_NE(control.selectorFrame().x(), 210);  // still sliding
    test::spinFor(450);
    EXPECT_EQ(control.selectorFrame(), QRectF(210, 38, 80, 4));

    // A rebuild keeps the index while the selector goes back under the first segment.
    control.rebuildSegments();
    EXPECT_EQ(control.selectedIndex, 2);
    EXPECT_EQ(control.selectorFrame().x(), 10);
}

TEST(CustomSegmentedControl, rebuildWithoutImagesAndStrangeSendersChangeNothingElse)
{
    CustomSegmentedControl control;
    control.resize(300, 40);
    control.rebuildSegments();
    EXPECT_TRUE(control.buttons().isEmpty());
    EXPECT_TRUE(control.selectorFrame().isEmpty());
    // With no segments there is no selector to slide; the call just has to return.
    control.moveSelector(50);

    control.buttonImages = threeImages();
    control.rebuildSegments();
    CountingDelegate delegate;
    control.delegate = &delegate;
    // This button was not made by the control, so it matches none of its segments.
    QToolButton stranger;
    control.buttonActionWithSender(&stranger);
    control.buttonActionWithSender(nullptr);
    EXPECT_TRUE(delegate.indexes.isEmpty());
    EXPECT_EQ(control.selectedIndex, 0);
    // A stranger only resets the title colours.
    EXPECT_EQ(CustomSegmentedControl::titleColor(control.buttons()[0]), QColor(Qt::black));
}

// A panel holding a control whose bottom edge lies 10 points above the panel's.
struct SegmentPanel {
    // The panel must be declared before the control, whose initializer passes it as the parent.
    // That parent also deletes the control, so the struct needs no destructor.
    QWidget panel;
    CustomSegmentedControl *control = new CustomSegmentedControl(&panel);

    SegmentPanel()
    {
        panel.setAutoFillBackground(true);
        panel.resize(320, 60);
        control->setGeometry(10, 10, 300, 40);
        // The tint is read from the panel's palette when the struct is built, so a new panel is
        // needed to pick up another theme.
        control->buttonImages = threeImages(panel.palette().color(QPalette::WindowText));
        control->rebuildSegments();
    }
};

QImage renderAt(QWidget &widget, qreal scale)
{
    // The image is sized in device pixels, so the 320 by 60 panel at scale 2 gives 640 by 120.
    // Callers must multiply panel coordinates by the scale before reading a pixel.
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage has undefined contents, so it is cleared before rendering.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

TEST(CustomSegmentedControl, selectorIsDrawnWholeWhereItHangsBelowTheControl)
{
    SegmentPanel setup;
    const QColor selector = setup.control->selectorColor();
    EXPECT_EQ(setup.control->selectorFrame(), QRectF(10, 38, 80, 4));
    for (const qreal scale : {1.0, 2.0}) {
        const QImage image = renderAt(setup.panel, scale);
        // Panel coordinates: the bar spans x 20 to 100 and y 48 to 52; the control ends at y 50.
        for (const double y : {48.5, 49.5, 50.5, 51.5})
            EXPECT_EQ(image.pixelColor(int(60 * scale), int(y * scale)), selector)
                << "y " << y << " scale " << scale;
        // Just under the bar: at scale 2 this reads row 105, while the bar covers rows 96 to 103.
        EXPECT_NE(image.pixelColor(int(60 * scale), int(52.5 * scale)), selector);
    }
    // The bar follows the control and goes with it.
    setup.control->move(10, 0);
    // With the control at y 0 the bar spans y 38 to 42, so row 40 lies in the part below the
    // control and row 50 must be clear again.
    EXPECT_EQ(renderAt(setup.panel, 1).pixelColor(60, 40), selector);
    EXPECT_NE(renderAt(setup.panel, 1).pixelColor(60, 50), selector);
    setup.control->hide();
    EXPECT_NE(renderAt(setup.panel, 1).pixelColor(60, 40), selector);
    setup.control->show();
    EXPECT_EQ(renderAt(setup.panel, 1).pixelColor(60, 40), selector);
    const qsizetype childrenWithControl = setup.panel.children().size();
    delete setup.control;
    // Two children go: the control and the bar, which is a child of the panel and not of the
    // control.
    EXPECT_EQ(setup.panel.children().size(), childrenWithControl - 2);
}

TEST(CustomSegmentedControl, screenshotMidSlideInBothThemes)
{
    testsupport::forEachTheme([](testsupport::Theme, const QString &theme) {
        SegmentPanel setup;
        setup.panel.show();
        setup.control->buttons()[2]->click();
        // Long enough for the slide to have left x 10 but too short for it to reach 210. Changing
        // the slide's duration means choosing this wait again.
        test::spinFor(150);
        EXPECT_GT(setup.control->selectorFrame().x(), 10);
        EXPECT_LT(setup.control->selectorFrame().x(), 210);
        EXPECT_FALSE(
            testsupport::saveScreenshot(&setup.panel, "segmented_control_mid_slide_" + theme).isEmpty());
        EXPECT_FALSE(
            testsupport::saveWindowScreenshot(&setup.panel, "segmented_control_window_" + theme).isEmpty());
    });
}

}  // namespace
