/*
 * Checks the overlays laid over a view, first their geometry and animation timing as plain
 * calculations, then the widgets themselves. Each kind of overlay is a child of the view marked
 * with its own tag, by which it is found, counted, replaced or removed. The loading overlay also
 * disables the view and may be stacked, while the guide, update and snapshot overlays replace the
 * last one of their kind. Replaced overlays must leave the view at once, since the tests count
 * them without running an event loop.
 */
#include "ui/components/alerts/Overlays.h"
#include "ui/components/alerts/OverlayLayout.h"
#include "ui/components/alerts/OverlayPictures.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace components {

namespace {

constexpr QSizeF kView(800, 600);
// The middle of kView, 800 / 2 and 600 / 2. The expected rectangles are placed from here.
const QPointF kCenter(400, 300);

TEST(OverlayLayout, PartsSitAtFixedDistancesBelowThePicture)
{
    const LoadingOverlayLayout loading = loadingOverlayLayout(kView, true);
    // Centred at (400, 300) with size 60 by 30, so its top left corner is at (370, 285).
    EXPECT_EQ(loading.indicator, rectCenteredAt(kCenter, {60, 30}));
    EXPECT_EQ(loading.message, rectCenteredAt(kCenter + QPointF(0, 50), {200, 30}));
    EXPECT_FALSE(loadingOverlayLayout(kView, false).message);

    struct Case {
        bool title, message, button;
        // Distance from the middle of the view down to the middle of the button; empty when there
        // is no button.
        std::optional<double> buttonOffset;
    };
    // The button normally sits at 200. Without a message it moves up to 140, the message's own
    // place, so its middle is at 300 + 140 = 440. A missing title moves nothing: in the last case
    // the message is still at 140.
    for (const Case &c : {Case{true, true, true, 200}, Case{true, false, true, 140},
                          Case{false, false, false, {}}, Case{false, true, false, {}}}) {
        const GuideOverlayLayout guide = guideOverlayLayout(kView, c.title, c.message, c.button);
        EXPECT_EQ(guide.panel, rectCenteredAt(kCenter, {210, 140}));
        // The panel leaves an even border around the picture: (210 - 180) / 2 = 15 at the sides
        // and (140 - 117) / 2 = 11.5 above and below.
        EXPECT_EQ(guide.picture, rectCenteredAt(kCenter, {180, 117}));
        EXPECT_EQ(guide.title.has_value(), c.title);
        if (guide.title) {
            EXPECT_EQ(*guide.title, rectCenteredAt(kCenter + QPointF(0, 90), {300, 40}));
        }
        EXPECT_EQ(guide.message.has_value(), c.message);
        if (guide.message) {
            EXPECT_EQ(*guide.message, rectCenteredAt(kCenter + QPointF(0, 140), {300, 50}));
        }
        ASSERT_EQ(guide.button.has_value(), c.buttonOffset.has_value());
        if (guide.button) {
            EXPECT_EQ(*guide.button, rectCenteredAt(kCenter + QPointF(0, *c.buttonOffset), {300, 40}));
        }
    }

    // This overlay has its own, tighter distances: the title's middle is at 300 + 50 = 350 and the
    // button's at 300 + 80 = 380.
    const DownloadGuideOverlayLayout download = downloadGuideOverlayLayout(kView, true, true);
    EXPECT_EQ(download.picture, rectCenteredAt(kCenter, {100, 60}));
    EXPECT_EQ(download.title, rectCenteredAt(kCenter + QPointF(0, 50), {300, 40}));
    EXPECT_EQ(download.button, rectCenteredAt(kCenter + QPointF(0, 80), {400, 40}));
}

TEST(PageFlipAnimation, PageTurnsAndRestsInALoop)
{
    EXPECT_DOUBLE_EQ(PageFlipAnimation::turnAt(0), 0);
    EXPECT_NEAR(PageFlipAnimation::turnAt(0.6), 0.5, 1e-9);
    // The page is fully turned by 1.3 but the loop starts over only at 1.6, so it rests in
    // between. A time of 2.2 therefore gives the same half turn as 0.6.
    EXPECT_DOUBLE_EQ(PageFlipAnimation::turnAt(1.3), 1);
    EXPECT_NEAR(PageFlipAnimation::turnAt(1.6 + 0.6), 0.5, 1e-9) << "the loop starts again";
    EXPECT_LT(PageFlipAnimation::turnAt(0.3), PageFlipAnimation::turnAt(0.9));
}

// A view that counts the mouse presses reaching it.
class PressCountingView : public QWidget {
public:
    int presses = 0;

protected:
    // Qt passes a press that a child ignores on to its parent, so a press let through by an
    // overlay would be counted here.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Gathers labels and buttons at any depth, labels first. Sorting makes the result independent of
// the order in which they were created, so expected lists must be in sorted order too.
QStringList labelTexts(const QWidget *overlay)
{
    QStringList texts;
    for (const QLabel *label : overlay->findChildren<QLabel *>())
        texts.append(label->text());
    for (const QPushButton *button : overlay->findChildren<QPushButton *>())
        texts.append(button->text());
    texts.sort();
    return texts;
}

class OverlaysTest : public ::testing::Test {
protected:
    OverlaysTest()
    {
        view.resize(800, 600);
        view.show();
    }
    // Deletes overlays still waiting for it while the view, a member, is alive.
    ~OverlaysTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // findOverlay() gives one overlay, so duplicates show only by counting. Only direct children
    // count, including one that is hidden or waiting for deletion but still carries its tag.
    int overlaysTagged(int tag) const
    {
        int count = 0;
        for (QObject *child : view.children())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && viewTag(widget) == tag)
                ++count;
        return count;
    }

    PressCountingView view;
};

TEST_F(OverlaysTest, LoadingOverlayLocksTheViewUntilHidden)
{
    QWidget *overlay = showLoadingOverlay(&view, Qt::red, QStringLiteral("Loading…"));
    EXPECT_FALSE(view.isEnabled());
    EXPECT_EQ(findOverlay(&view, kLoadingOverlayTag), overlay);
    EXPECT_EQ(overlay->geometry(), view.rect());

    // The parts inside an overlay carry tags as well, so the same search works with the overlay as
    // its root.
    QWidget *indicator = findOverlay(overlay, kLoadingIndicatorTag);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->size(), QSize(60, 30));
    auto *message = qobject_cast<QLabel *>(findOverlay(overlay, kLoadingMessageTag));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Loading…"));
    EXPECT_EQ(message->font().pixelSize(), 16);
    // Uses QRectF because the centre of a QRect is rounded to whole pixels, which could shift the
    // distance of 50.
    EXPECT_EQ(QRectF(message->geometry()).center().y() - QRectF(indicator->geometry()).center().y(), 50);
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(Qt::red));

    hideLoadingOverlay(&view);
    EXPECT_TRUE(view.isEnabled());
    EXPECT_EQ(findOverlay(&view, kLoadingOverlayTag), nullptr);
}

TEST_F(OverlaysTest, HidingRemovesEveryStackedLoadingOverlay)
{
    showLoadingOverlay(&view, Qt::gray);
    showLoadingOverlay(&view, Qt::gray, QStringLiteral("again"));
    EXPECT_EQ(overlaysTagged(kLoadingOverlayTag), 2) << "a loading overlay replaces nothing";
    // A single call must take away both, or the view would stay covered.
    hideLoadingOverlay(&view);
    EXPECT_EQ(overlaysTagged(kLoadingOverlayTag), 0);
}

TEST_F(OverlaysTest, NewBusyOverlayReplacesTheOldOneAndShowsOnlyItsOwnTexts)
{
    showGuideOverlay(&view, QStringLiteral("Syncing with iCloud..."),
                     QStringLiteral("Please do not close the app."), std::nullopt);
    QWidget *second = showGuideOverlay(&view, QStringLiteral("Syncing with iCloud..."), std::nullopt,
                                       QStringLiteral("Skip syncing and open PDF"));
    EXPECT_EQ(overlaysTagged(kBusyOverlayTag), 1);
    EXPECT_EQ(findOverlay(&view, kBusyOverlayTag), second);
    // The message of the first overlay must be gone, not just covered. The texts are listed in
    // sorted order, not as they appear on the screen.
    EXPECT_EQ(labelTexts(second), (QStringList{QStringLiteral("Skip syncing and open PDF"),
                                               QStringLiteral("Syncing with iCloud...")}));
    EXPECT_TRUE(view.isEnabled()) << "the busy overlay leaves the view's input alone";

    auto *picture = second->findChild<PageFlipAnimation *>();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isAnimating());
    auto *button = second->findChild<QPushButton *>();
    // Within the half pixel lost to the odd picture height.
    EXPECT_NEAR(QRectF(button->geometry()).center().y() - QRectF(picture->geometry()).center().y(), 140, 0.5)
        << "without a message the button takes its place";
}

TEST_F(OverlaysTest, OverlayButtonsCallTheirActions)
{
    int busyTaps = 0;
    int updateTaps = 0;
    QWidget *busy =
        showGuideOverlay(&view, std::nullopt, std::nullopt, QStringLiteral("Skip"), [&] { ++busyTaps; });
    busy->findChild<QPushButton *>()->click();
    EXPECT_EQ(busyTaps, 1);

    QWidget *update = showDownloadGuideOverlay(&view, QStringLiteral("Please Update App"),
                                               QStringLiteral("Click here to open the App Store & updates"),
                                               [&] { ++updateTaps; });
    update->findChild<QPushButton *>()->click();
    EXPECT_EQ(updateTaps, 1);

    // A button without an action does nothing harmful.
    showGuideOverlay(&view, std::nullopt, std::nullopt, QStringLiteral("Skip"))
        ->findChild<QPushButton *>()
        ->click();
}

TEST_F(OverlaysTest, UpdateOverlayReplacesALoadingOverlayAndFreesTheView)
{
    showLoadingOverlay(&view, Qt::black);
    QWidget *busy = showGuideOverlay(&view, QStringLiteral("busy"), std::nullopt, std::nullopt);
    QWidget *update = showDownloadGuideOverlay(&view, QStringLiteral("Please Update App"), std::nullopt);
    EXPECT_EQ(overlaysTagged(kUpdateOverlayTag), 1);
    EXPECT_EQ(findOverlay(&view, kUpdateOverlayTag), update);
    // In Qt a child of a disabled widget is disabled too, so the update button would not work
    // while the loading overlay's lock lasted.
    EXPECT_TRUE(view.isEnabled()) << "its button must be usable";
    EXPECT_EQ(findOverlay(&view, kBusyOverlayTag), busy) << "other tags stay";

    showDownloadGuideOverlay(&view, QStringLiteral("Newer"), std::nullopt);
    EXPECT_EQ(overlaysTagged(kUpdateOverlayTag), 1);
    EXPECT_EQ(labelTexts(findOverlay(&view, kUpdateOverlayTag)), QStringList{QStringLiteral("Newer")});
}

TEST_F(OverlaysTest, UpdateOverlayLeavesAViewDisabledForOtherReasonsAlone)
{
    // Disabled by its owner and not by a loading overlay, so the update overlay has no lock of its
    // own kind to lift.
    view.setEnabled(false);
    showDownloadGuideOverlay(&view, QStringLiteral("Please Update App"), std::nullopt);
    EXPECT_FALSE(view.isEnabled());
}

TEST_F(OverlaysTest, OverlaysFollowTheViewAndSwallowTheMouse)
{
    QWidget *overlay = showGuideOverlay(&view, QStringLiteral("busy"), std::nullopt, std::nullopt);
    // The view is visible, so the resize reaches it at once and the overlay must follow before the
    // next line. The new middle is 1000 / 2 = 500 and 700 / 2 = 350, the latter up to half a pixel
    // off for the odd picture height.
    view.resize(1000, 700);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 1000, 700));
    auto *picture = overlay->findChild<PageFlipAnimation *>();
    EXPECT_EQ(QRectF(picture->geometry()).center().x(), 500);
    EXPECT_NEAR(QRectF(picture->geometry()).center().y(), 350, 0.5);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), overlay->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Delivered through the application, which offers an ignored mouse event to the parent next.
    // Calling the overlay's handler directly would not show whether the view is reached.
    QApplication::sendEvent(overlay, &press);
    EXPECT_EQ(view.presses, 0);
}

TEST_F(OverlaysTest, SnapshotOverlayFreezesTheViewAndReplacesTheLastOne)
{
    auto *child = new QLabel(QStringLiteral("content"), &view);
    child->show();
    auto *first = qobject_cast<QLabel *>(addSnapshotOverlay(&view));
    ASSERT_TRUE(first);
    auto *second = qobject_cast<QLabel *>(addSnapshotOverlay(&view));
    ASSERT_TRUE(second);
    // The first snapshot may be deleted by now, so its pointer is not used again.
    EXPECT_EQ(overlaysTagged(kSnapshotOverlayTag), 1);
    EXPECT_EQ(second->geometry(), view.rect());
    // On a screen with a scale factor the pixmap has more pixels than the view has units, so the
    // sizes are compared independently of the scale.
    EXPECT_EQ(second->pixmap().deviceIndependentSize().toSize(), view.size());
    // Qt draws later children over earlier ones, so the last child covers the others.
    EXPECT_EQ(view.children().last(), second) << "on top of the view's children";

    QWidget empty;
    // A view without area has nothing to picture, so the result is null and no overlay is added.
    empty.resize(0, 0);
    EXPECT_EQ(addSnapshotOverlay(&empty), nullptr);
    EXPECT_EQ(findOverlay(&empty, kSnapshotOverlayTag), nullptr);
}

}  // namespace

}  // namespace components
