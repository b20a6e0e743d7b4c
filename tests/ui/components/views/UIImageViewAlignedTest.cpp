/*
 * Tests an image view that places its picture by content mode and by an alignment made of edge
 * bits. The bit set is checked first, then the free functions that turn bounds, image size and
 * mode into a scaled size and then a frame. The widget tests follow the geometry of the inner view
 * that shows the picture. They depend on order, since some setters lay out at once while the
 * content mode waits for a posted layout pass.
 */
#include "ui/components/views/UIImageViewAligned.h"

#include "support/Screenshot.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

using namespace components;

namespace {

using Mask = UIImageViewAlignmentMask;

TEST(UIImageViewAlignmentMask, behavesAsASetOfBits)
{
    EXPECT_EQ(Mask::topLeft, (Mask{Mask::top, Mask::left}));
    // Right is 2 and bottom is 8. Top is 4, which gives the 12 expected for top and bottom
    // together further down.
    EXPECT_EQ(Mask::bottomRight.rawValue(), 10);
    EXPECT_TRUE(Mask::center.isEmpty());
    EXPECT_TRUE(Mask::topRight.contains(Mask::right));
    // Sharing the right bit is not enough; contains asks for every bit of its argument.
    EXPECT_FALSE(Mask::topRight.contains(Mask::bottomRight));
    EXPECT_EQ(Mask::top.united(Mask::right), Mask::topRight);
    EXPECT_EQ(Mask::topLeft.intersection(Mask::bottomLeft), Mask::left);
    // The shared left bit cancels out, leaving the two bits that differ.
    EXPECT_EQ(Mask::topLeft.symmetricDifference(Mask::bottomLeft), (Mask{Mask::top, Mask::bottom}));
    EXPECT_EQ(Mask::topLeft.subtracting(Mask::left), Mask::top);
    EXPECT_TRUE(Mask::left.isSubset(Mask::topLeft));
    EXPECT_TRUE(Mask::topLeft.isSuperset(Mask::top));
    EXPECT_TRUE(Mask::left.isDisjoint(Mask::right));

    Mask mask;
    // Insert tells whether anything was added, so repeating it returns false.
    EXPECT_TRUE(mask.insert(Mask::left));
    EXPECT_FALSE(mask.insert(Mask::left));
    // Update returns the bits that were already present, which is left alone, although top is
    // added as well.
    EXPECT_EQ(mask.update(Mask::topLeft), Mask::left);
    EXPECT_EQ(mask, Mask::topLeft);
    // Remove returns what it took out. Bottom was not in the set, so the answer is left; when
    // nothing matches, as with right below, there is no value.
    EXPECT_EQ(mask.remove(Mask::bottomLeft), Mask::left);
    EXPECT_EQ(mask.remove(Mask::right), std::nullopt);
    EXPECT_EQ(mask, Mask::top);
}

// One row of the geometry table: the inputs of both functions and the final whole-pixel frame. An
// image without a value stands for a view that has no picture.
struct FrameCase {
    const char *name;
    QSizeF bounds;
    std::optional<QSizeF> image;
    ViewContentMode mode;
    Mask alignment;
    QRect expected;
};

TEST(UIImageViewAligned, frameFromContentModeAndAlignment)
{
    const QSizeF square(100, 100);
    const QSizeF wide(200, 100);
    const FrameCase cases[] = {
        {"fit centred", square, wide, ViewContentMode::ScaleAspectFit, Mask::center, QRect(0, 25, 100, 50)},
        {"fit top", square, wide, ViewContentMode::ScaleAspectFit, Mask::top, QRect(0, 0, 100, 50)},
        {"fit bottom", square, wide, ViewContentMode::ScaleAspectFit, Mask::bottom, QRect(0, 50, 100, 50)},
        {"fill centred", square, wide, ViewContentMode::ScaleAspectFill, Mask::center,
         QRect(-50, 0, 200, 100)},
        {"fill left", square, wide, ViewContentMode::ScaleAspectFill, Mask::left, QRect(0, 0, 200, 100)},
        {"fill right", square, wide, ViewContentMode::ScaleAspectFill, Mask::right, QRect(-100, 0, 200, 100)},
        {"left wins over right", square, wide, ViewContentMode::ScaleAspectFill,
         Mask{Mask::left, Mask::right}, QRect(0, 0, 200, 100)},
        {"top wins over bottom", square, wide, ViewContentMode::ScaleAspectFit, Mask{Mask::top, Mask::bottom},
         QRect(0, 0, 100, 50)},
        {"stretch ignores alignment", square, wide, ViewContentMode::ScaleToFill, Mask::bottomRight,
         QRect(0, 0, 100, 100)},
        {"centre mode keeps own size", square, QSizeF(40, 30), ViewContentMode::Center, Mask::topLeft,
         QRect(0, 0, 40, 30)},
        {"corner mode bottom right", square, QSizeF(40, 30), ViewContentMode::TopLeft, Mask::bottomRight,
         QRect(60, 70, 40, 30)},
        {"no image covers bounds", square, std::nullopt, ViewContentMode::ScaleAspectFit, Mask::topLeft,
         QRect(0, 0, 100, 100)},
        {"empty image covers bounds", square, QSizeF(0, 50), ViewContentMode::ScaleAspectFit, Mask::center,
         QRect(0, 0, 100, 100)},
        {"fractional frame made integral", QSizeF(100, 50), QSizeF(150, 100), ViewContentMode::ScaleAspectFit,
         Mask::center, QRect(12, 0, 76, 50)},
        {"zero bounds", QSizeF(0, 0), wide, ViewContentMode::ScaleAspectFit, Mask::center, QRect(0, 0, 0, 0)},
    };
    for (const FrameCase &c : cases) {
        // Fitting 200x100 into 100x100 scales by the smaller ratio, 0.5, to 100x50; filling uses
        // the larger, 1, and keeps 200x100.
        const QSizeF scaled = alignedImageScaledSize(c.bounds, c.image, c.mode);
        // The alignment distributes the leftover space, which is negative when the image
        // overflows. Centred fit gives y = (100 - 50) / 2 = 25, centred fill gives x = (100 - 200)
        // / 2 = -50, and right-aligned fill gives x = 100 - 200 = -100.
        const QRect frame = integralRect(alignedImageFrame(QRectF(QPointF(), c.bounds), scaled, c.alignment));
        EXPECT_EQ(frame, c.expected) << c.name;
    }
    // Rounding goes outwards: the left edge 12.5 drops to 12 and the right edge 87.5 rises to 88,
    // so the width becomes 76 and no part of the frame is lost.
    EXPECT_EQ(integralRect(QRectF(12.5, 0, 75, 50)), QRect(12, 0, 76, 50));
}

QImage wideImage()
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

TEST(UIImageViewAligned, innerViewFollowsImageAlignmentAndSize)
{
    UIImageViewAligned view;
    view.resize(100, 100);
    // Qt holds back the resize events of a hidden widget until it is shown. Showing the view first
    // lets the later resize lay out at once.
    view.show();
    // Without an image the inner view covers the full bounds.
    EXPECT_EQ(view.realImageView()->geometry(), QRect(0, 0, 100, 100));
    view.setContentMode(ViewContentMode::ScaleAspectFit);
    view.setImage(wideImage());
    // Setting the image lays out at once.
    EXPECT_EQ(view.realImageView()->geometry(), QRect(0, 25, 100, 50));

    view.setAlignTop(true);
    EXPECT_EQ(view.alignment(), Mask::top);
    EXPECT_EQ(view.realImageView()->geometry(), QRect(0, 0, 100, 50));
    view.setProperty("alignBottom", true);
    EXPECT_EQ(view.alignment().rawValue(), 12);
    // Top won while both bits were set. Removing it leaves bottom, which moves the picture to y =
    // 100 - 50 = 50.
    view.setAlignTop(false);
    EXPECT_EQ(view.realImageView()->geometry(), QRect(0, 50, 100, 50));

    // An unchanged alignment does not lay out again.
    view.realImageView()->setGeometry(1, 2, 3, 4);
    view.setAlignBottom(true);
    view.setAlignment(Mask::bottom);
    EXPECT_EQ(view.realImageView()->geometry(), QRect(1, 2, 3, 4));

    // A resize lays out.
    view.resize(100, 200);
    // The width still limits the scale to 0.5, so the picture stays 100x50 and its bottom
    // alignment gives y = 200 - 50 = 150.
    EXPECT_EQ(view.realImageView()->geometry(), QRect(0, 150, 100, 50));

    // The content mode takes effect at the next layout pass.
    view.setContentMode(ViewContentMode::ScaleToFill);
    EXPECT_EQ(view.realImageView()->geometry(), QRect(0, 150, 100, 50));
    // Delivers the events waiting for this view without running an event loop, so the pending
    // layout happens here.
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(view.realImageView()->geometry(), QRect(0, 0, 100, 200));
}

QImage samplePicture()
{
    QImage image(160, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The gradient runs from corner to corner, which makes it visible in the screenshots which
    // part of the picture was cropped.
    QLinearGradient gradient(0, 0, 160, 100);
    gradient.setColorAt(0, QColor(30, 136, 229));
    gradient.setColorAt(1, QColor(255, 196, 0));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 20, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Page"));
    return image;
}

TEST(UIImageViewAligned, screenshotOfModesAndAlignments)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        QWidget panel;
        panel.setStyleSheet(QStringLiteral("background: palette(window)"));
        auto *grid = new QGridLayout(&panel);
        struct Sample {
            const char *label;
            ViewContentMode mode;
            Mask alignment;
        };
        const Sample samples[] = {
            {"fit, centre", ViewContentMode::ScaleAspectFit, Mask::center},
            {"fit, top", ViewContentMode::ScaleAspectFit, Mask::top},
            {"fit, bottom", ViewContentMode::ScaleAspectFit, Mask::bottom},
            {"fill, left", ViewContentMode::ScaleAspectFill, Mask::left},
            {"fill, right", ViewContentMode::ScaleAspectFill, Mask::right},
            {"centre, top-left", ViewContentMode::Center, Mask::topLeft},
        };
        int column = 0;
        for (const Sample &sample : samples) {
            auto *frame = new QWidget;
            // The 160x100 picture becomes 120x75 when fitted into this frame and 224x140 when
            // filling it. Its own size in the centre mode is 40 too wide.
            frame->setFixedSize(120, 140);
            frame->setStyleSheet(QStringLiteral("background: palette(mid)"));
            // As a child of the frame, the view is clipped to it, so overflow from the fill and
            // centre modes does not cover the neighbouring samples.
            auto *view = new UIImageViewAligned(frame);
            view->setGeometry(0, 0, 120, 140);
            view->setContentMode(sample.mode);
            view->setAlignment(sample.alignment);
            view->setImage(samplePicture());
            // The grid makes the parentless frame and its caption children of the panel, which
            // deletes them at the end of each theme.
            grid->addWidget(frame, 0, column);
            grid->addWidget(new QLabel(QString::fromLatin1(sample.label)), 1, column, Qt::AlignHCenter);
            ++column;
        }
        panel.adjustSize();
        EXPECT_FALSE(testsupport::saveScreenshot(&panel, QStringLiteral("aligned_image_view_modes_") + theme)
                         .isEmpty());
    });
}

}  // namespace
