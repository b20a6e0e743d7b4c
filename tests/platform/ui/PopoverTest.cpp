/*
 * Presents real popover widgets beside a button in a test window, then checks where they land, how
 * they close and which pixels they paint. PopoverFixture supplies the window, the anchor button
 * and a dismissal counter, which the behaviour tests read after present(), dismiss(), a key event
 * or close(). The look test builds its own windows for each theme, once translucent and once
 * opaque, and samples grabbed images instead. Placements are in global coordinates, so geometry
 * local to a widget goes through mapToGlobal() before it is compared with them.
 */
#include "platform/ui/Popover.h"

#include "Screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets INKWARDEN_COMPOSITING for the life of the object: translucent windows, or opaque ones as on an X
// server without a compositor (and on the offscreen platform, whose windows keep no alpha).
class CompositingOverride {
public:
    explicit CompositingOverride(bool compositing)
    {
        qputenv("INKWARDEN_COMPOSITING", compositing ? "1" : "0");
    }
    // This removes the variable instead of putting back an earlier value, so overrides must not be
    // nested: the end of the inner one would also clear the outer one's setting.
    ~CompositingOverride() { qunsetenv("INKWARDEN_COMPOSITING"); }
};

// A window of a light, striped pattern in either theme, so that black shows wherever it appears.
class PatternWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(196, 208, 222));
        for (int y = 0; y < height(); y += 16)
            painter.fillRect(0, y, width(), 8, QColor(214, 222, 232));
    }
};

// A content of one solid colour, so that its cut corners show.
class SolidContent : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(220, 40, 40)); }
};

bool nearlyBlack(QRgb pixel)
{
    // The sum runs from 0 to 765. The darker stripe of PatternWindow gives 196 + 208 + 222 = 626
    // and SolidContent gives 300, so both stay far above the limit even when a shadow dims them.
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 120;
}

struct PopoverFixture : testing::Test {
    // Members are built in this order and destroyed in reverse: the popover's constructor takes
    // the content, and the popover goes away before the window that holds its source view. The
    // button is a child of the window, which deletes it.
    QWidget window;
    QWidget *button = new QWidget(&window);
    QLabel *content = new QLabel(QStringLiteral("First option"));
    ui::Popover popover{content};
    int dismissals = 0;

    PopoverFixture()
    {
        window.resize(800, 600);
        // Leaves enough room that the preferred size is not cut: below the button 600 - 10 - 120 -
        // 13 = 457 points remain, and to its left 380 - 10 - 13 = 357, both more than 179.
        button->setGeometry(380, 100, 40, 20);
        window.show();
        popover.setSourceView(button);
        popover.setSourceRect(QRect(0, 0, 40, 20));
        popover.setPreferredContentSize(QSize(179, 179));
        popover.setDismissHandler([this] { ++dismissals; });
    }

    // A QRectF is returned because its bottom() is top plus height, here 20 below the top; the
    // bottom() of an integer QRect would be one less and miss the arrow tip.
    QRectF anchorInGlobal() const { return QRectF(button->mapToGlobal(QPoint(0, 0)), QSizeF(40, 20)); }
};

TEST_F(PopoverFixture, presentsNextToItsAnchorWithTheContentInside)
{
    popover.setBackgroundColor(QColor(230, 230, 235));
    popover.present();
    ASSERT_TRUE(popover.isVisible());
    const auto &placement = popover.placement();
    EXPECT_EQ(placement.arrowDirection, ui::PopoverArrowDirection::Up);
    EXPECT_EQ(placement.contentFrame.size(), QSizeF(179, 179));
    EXPECT_EQ(placement.arrowTip, QPointF(anchorInGlobal().center().x(), anchorInGlobal().bottom()));
    EXPECT_EQ(content->size(), QSize(179, 179));
    // The placement only says where the content should be; mapping the label's own origin to the
    // screen proves that the widget was really moved there.
    EXPECT_EQ(QRectF(content->mapToGlobal(QPoint(0, 0)), QSizeF(content->size())), placement.contentFrame);
    testsupport::saveScreenshot(&popover, QStringLiteral("popover-below-anchor"));
}

TEST_F(PopoverFixture, permittedDirectionsAreHonoured)
{
    popover.setPermittedArrowDirections(ui::PopoverArrowDirection::Right);
    popover.present();
    // The direction is the way the arrow points, not the side the bubble is on, so Right puts the
    // bubble to the left of the button.
    EXPECT_EQ(popover.placement().arrowDirection, ui::PopoverArrowDirection::Right);
    EXPECT_LE(popover.placement().contentFrame.right(), anchorInGlobal().left());
}

TEST_F(PopoverFixture, dismissalIsReportedOnceWhicheverWayItCloses)
{
    popover.present();
    popover.dismiss();
    EXPECT_FALSE(popover.isVisible());
    // The popover is already hidden here, so this call must leave the handler alone and the count
    // at 1.
    popover.dismiss();
    EXPECT_EQ(dismissals, 1);

    popover.present();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers before it returns and does not take ownership, so the event can live on
    // the stack and the result can be checked on the next line.
    QApplication::sendEvent(&popover, &escape);
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(dismissals, 2);

    popover.present();
    popover.close();  // as when the user clicks outside the popup
    EXPECT_EQ(dismissals, 3);
}

TEST_F(PopoverFixture, tinyWindowShrinksTheContentButKeepsAPopover)
{
    // Less the margin of 10 on both sides, 180 points of width remain, just enough for the
    // preferred 179. Only the height has to give way.
    window.resize(200, 150);
    button->setGeometry(80, 20, 40, 20);
    popover.present();
    const auto &placement = popover.placement();
    EXPECT_TRUE(placement.shrunk);
    const QRectF windowRect(window.mapToGlobal(QPoint(0, 0)), QSizeF(window.size()));
    EXPECT_TRUE(windowRect.contains(placement.contentFrame));
    // Below the anchor there is room for 87 of the 179 points of height.
    EXPECT_EQ(placement.arrowDirection, ui::PopoverArrowDirection::Up);
    // The button ends at 20 + 20 = 40 and the arrow takes 13, so the content starts at 53; it must
    // stop at 150 - 10 = 140, which leaves 87.
    EXPECT_EQ(placement.contentFrame.size(), QSizeF(179, 87));
    EXPECT_EQ(content->size(), QSize(179, 87));
}

TEST(PopoverLook, themedBubbleWithAntialiasedCornersAndNoBlackAroundTheArrow)
{
    testsupport::forEachTheme([](testsupport::Theme theme, const QString &suffix) {
        for (const bool compositing : {true, false}) {
            SCOPED_TRACE(suffix.toStdString() + (compositing ? " composited" : " opaque"));
            // Declared before the windows so that the setting is in force when they are created
            // and, as locals are destroyed in reverse order, until they are gone. A failed ASSERT
            // returns from the lambda and still runs the destructor.
            const CompositingOverride override(compositing);
            PatternWindow window;
            window.resize(420, 320);
            auto *button = new QWidget(&window);
            button->setGeometry(190, 40, 40, 24);
            window.show();
            auto *solid = new SolidContent;
            ui::Popover popover(solid);
            popover.setSourceView(button);
            popover.setPreferredContentSize(QSize(179, 140));
            popover.present();
            EXPECT_EQ(popover.isTranslucent(), compositing);
            // No background colour was set on this popover, so the theme's default must show
            // through.
            EXPECT_EQ(popover.backgroundColor(),
                      ui::defaultPopoverColor(theme == testsupport::Theme::dark ? ui::Appearance::Dark
                                                                                : ui::Appearance::Light));

            const QImage own = testsupport::grabWindowContents(&popover);
            ASSERT_FALSE(own.isNull());
            const QPointF origin = popover.mapToGlobal(QPoint(0, 0));
            // From here on, points are relative to the popover's own top-left corner; the
            // placement itself is global.
            const QRectF content = popover.placement().contentFrame.translated(-origin);
            const QPointF tip = popover.placement().arrowTip - origin;
            // Grabbed images are in device pixels and may be larger than the widget's size in
            // points, so each sample is scaled: at a scale of 2, point (10, 5) reads pixel (20,
            // 10).
            const double scale = own.width() / double(popover.width());
            const auto at = [&](const QPointF &point) {
                return own.pixel(int(point.x() * scale), int(point.y() * scale));
            };

            if (compositing) {
                // The window is see-through beside the bubble, partly at its rounded corner.
                EXPECT_LT(qAlpha(at(QPointF(1, 1))), 16);
                // Taken just outside the straight left edge, this is the shadow at its side. Using
                // it as the floor below keeps shadow pixels from passing as a smoothed corner.
                const int shadowAlpha = qAlpha(at(QPointF(content.left() - 1.5, content.center().y())));
                int partial = 0;
                const QPointF corner(content.right(), content.bottom());
                // Walks diagonally inwards from the bottom-right corner in quarter points, fine
                // enough to meet the narrow band of partly covered pixels. A one-bit mask would
                // jump from shadow to solid and count none.
                for (double d = 0; d < 8; d += 0.25) {
                    const int alpha = qAlpha(at(corner - QPointF(d, d)));
                    if (alpha > shadowAlpha + 10 && alpha < 245)
                        ++partial;
                }
                EXPECT_GT(partial, 0) << "the bubble's rounded corner is not antialiased";
            } else {
                EXPECT_EQ(qAlpha(at(QPointF(1, 1))), 255);
            }

            // Around the arrow and the corners, what shows is the window below, at most shaded.
            const QImage seen = compositing ? testsupport::composeWindows(&window) : own;
            // The composed picture starts at the window's corner, the popover's own grab at the
            // popover's. The shift moves popover points into whichever picture is used, and is
            // zero for the latter.
            const QPointF shift =
                compositing ? origin - QPointF(window.mapToGlobal(QPoint(0, 0))) : QPointF();
            const double seenScale = seen.width() / double(compositing ? window.width() : popover.width());
            const auto seenAt = [&](const QPointF &point) {
                return seen.pixel(((point + shift) * seenScale).toPoint());
            };

            // The content's top-left corner, along the diagonal from the bubble's corner inwards: smooth
            // steps from what is outside to the content's red, not a hard one-bit edge.
            const int outsideGreen = qGreen(seenAt(content.topLeft()));
            const int insideGreen = qGreen(seenAt(content.center()));
            // Guards the loop below: the content's green is 40 and the stripes' 208 or 222, and
            // without a wide gap between the two samples no step could be told from noise.
            ASSERT_GT(outsideGreen, insideGreen + 60);
            int blended = 0;
            for (double d = 0; d < 8; d += 0.5) {
                const int green = qGreen(seenAt(content.topLeft() + QPointF(d, d)));
                // The 15 levels at either end discard the two plain colours with slight shading;
                // only true mixtures count.
                if (green > insideGreen + 15 && green < outsideGreen - 15)
                    ++blended;
            }
            EXPECT_GT(blended, 0) << "the content's rounded corner is not antialiased";

            int black = 0;
            // Reaches 24 points to either side of the tip, 6 above it and 20 below, so it covers
            // the whole arrow, 26 wide and 13 long, and a strip of the bubble under it.
            const QRectF around = QRectF(tip - QPointF(24, 6), QSizeF(48, 26));
            for (double y = around.top(); y < around.bottom(); y += 1)
                for (double x = around.left(); x < around.right(); x += 1) {
                    const QPointF p = (QPointF(x, y) + shift) * seenScale;
                    // Points that fall outside the picture are skipped, since reading them would
                    // be invalid.
                    if (QRectF(seen.rect()).contains(p) && nearlyBlack(seen.pixel(p.toPoint())))
                        ++black;
                }
            EXPECT_EQ(black, 0) << "black pixels around the arrow";

            // Saved before dismiss(), while the popover is still on screen.
            EXPECT_FALSE(
                testsupport::saveWindowScreenshot(
                    &window,
                    QStringLiteral("popover_%1_%2").arg(suffix, compositing ? "composited" : "opaque"))
                    .isEmpty());
            popover.dismiss();
        }
    });
}

}  // namespace
