/*
 * Drives the brush popover against a list of recorded delegate calls and a count of closings, so
 * that a test can tell who was told apart from whether the popover closed. The fixture hands out
 * popovers with the delegate and the closing hook already attached; the tests then press buttons,
 * choose rows or call the handlers directly. Reports and closings add up over a whole test, so the
 * expected numbers depend on the order of its steps. The last test renders the popover and two
 * other panels once per theme.
 */
#include "inkpanels/BrushDetailViewController.h"

#include "toolbars/PresetFixture.h"

#include "ink/BrushBase.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "toolbars/ColorItem.h"
#include "toolbars/ColorPalette.h"

#include <QPushButton>

namespace {

using namespace inkpanels;

// Turns each report into one string, in order of arrival, so that a single list shows what was
// reported and how often. A colour is written as its #rrggbb name and a size as a plain number:
// 13.0 becomes "size 13".
class RecordingDetailDelegate : public IBrushDetailDelegate {
public:
    void brushDetailEditDetails() override { calls << "edit"; }
    void brushDetailDelete() override { calls << "delete"; }
    void brushDetailDuplicate() override { calls << "duplicate"; }
    void brushDetailColorChanged(const QColor &color) override { calls << "color " + color.name(); }
    void brushDetailSizeChanged(double size) override { calls << QStringLiteral("size %1").arg(size); }
    QStringList calls;
};

class BrushDetailTest : public PresetFixture {
public:
    void SetUp() override
    {
        PresetFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so without this check
        // the next line would run on stores that may not have been set up.
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }
    std::unique_ptr<BrushDetailViewController> detail(std::shared_ptr<ink::BrushBase> brush, bool notes = true)
    {
        auto made = std::make_unique<BrushDetailViewController>(std::move(brush), context, *factories, notes);
        made->delegate = &delegate;
        // The hook counts and destroys nothing, so a test can go on driving the same popover after
        // it has asked to close.
        made->dismissPopover = [this] { ++dismissals; };
        return made;
    }
    std::unique_ptr<persistence::EntityFactories> factories;
    RecordingDetailDelegate delegate;
    int dismissals = 0;
};

TEST_F(BrushDetailTest, ButtonsAndTheSizeOffsetFollowTheFlavourAndTheBrush)
{
    auto pen = ink::BrushBase::penPreset(QStringLiteral("_p"));
    auto notes = detail(pen, true);
    EXPECT_FALSE(notes->btnEditDetails->isHidden());
    EXPECT_EQ(notes->sizeCVTopConstraint, 0);
    auto pdf = detail(pen, false);
    EXPECT_TRUE(pdf->btnDelete->isHidden());
    // For the same pen, turning the notes flag off hides the delete button and takes the offset
    // from 0 to -34.
    EXPECT_EQ(pdf->sizeCVTopConstraint, -34);
    auto text = ink::BrushBase::highlighterTextPreset(QStringLiteral("_t"));
    // For the text highlighter the flag makes no difference to the offset.
    EXPECT_EQ(detail(text, true)->sizeCVTopConstraint, -92);
    EXPECT_EQ(detail(text, false)->sizeCVTopConstraint, -92);
}

TEST_F(BrushDetailTest, OpeningAddsAMissingBrushColourToThePalette)
{
    auto pen = ink::BrushBase::penPreset(QStringLiteral("_p"));
    pen->color = QColor(11, 22, 33);
    pen->defaultBrushSize = 7;
    auto popover = detail(pen);
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 10) << "nine defaults and the brush's colour";
    const auto &palette = popover->mColorSelectView->colorPalette();
    ASSERT_GE(palette.selectedColorIndex(), 0);
    EXPECT_EQ(palette.colors()[palette.selectedColorIndex()]->mColor.rgb(), QColor(11, 22, 33).rgb());
    // The brush's size of 7 is row 5 of the size list; the next test chooses row 7, which is 13.
    EXPECT_EQ(popover->mSizeSelectView->markedRow(), 5);
    EXPECT_EQ(pen->color, QColor(11, 22, 33)) << "the popover changes no brush";
}

TEST_F(BrushDetailTest, EveryChoiceClosesThePopoverAndOnlyItsOwnPickersReport)
{
    auto pen = ink::BrushBase::penPreset(QStringLiteral("_p"));
    pen->color = QColor(0, 122, 255);  // the first default colour: nothing is added
    auto popover = detail(pen);
    popover->mSizeSelectView->chooseRow(7);
    EXPECT_EQ(delegate.calls, QStringList({"size 13"}));
    EXPECT_EQ(dismissals, 1);
    popover->mColorSelectView->chooseRow(0);
    EXPECT_EQ(delegate.calls.last(), QStringLiteral("color #007aff"));
    popover->btnDuplicate->click();
    EXPECT_EQ(delegate.calls.last(), QStringLiteral("duplicate"));
    EXPECT_EQ(dismissals, 3);

    auto other = detail(pen);
    const auto item = std::make_shared<toolbars::ColorItem>();
    item->mColor = Qt::red;
    // Three direct calls that close the popover without a report: a colour and a size from another
    // popover's pickers, then an empty entry from its own. They take the closings from 3 to 6
    // while the recorded calls stay at 3.
    popover->didSelectColor(other->mColorSelectView, item);
    popover->sizeSelectViewDidSelect(other->mSizeSelectView, 5);
    popover->didSelectColor(popover->mColorSelectView, nullptr);
    EXPECT_EQ(delegate.calls.size(), 3) << "another picker's choice and an empty entry tell nobody";
    EXPECT_EQ(dismissals, 6);

    popover->delegate = nullptr;
    popover->btnDelete->click();
    EXPECT_EQ(dismissals, 7) << "without a delegate the popover only closes";
}

}  // namespace

#include "inkpanels/IEraserOptionsController.h"
#include "inkpanels/PressureCurvePage.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Screenshot.h"

namespace {

using namespace inkpanels;

TEST_F(BrushDetailTest, ScreenshotsOfTheSmallPanels)
{
    foundation::UserDefaults defaults(QStringLiteral("shots"), dir.path());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        auto pen = ink::BrushBase::penPreset(QStringLiteral("_p"));
        pen->color = QColor(0, 122, 255);
        auto popover = detail(pen);
        popover->resize(340, 180);
        EXPECT_FALSE(testsupport::saveScreenshot(popover.get(), QStringLiteral("inkpanels_brush_detail_") + suffix).isEmpty());
        IEraserOptionsController options;
        options.resize(300, 420);
        EXPECT_FALSE(testsupport::saveScreenshot(&options, QStringLiteral("inkpanels_eraser_options_") + suffix).isEmpty());
        INewPenView4Controller page(pen, defaults);
        page.resize(470, 520);
        EXPECT_FALSE(testsupport::saveScreenshot(&page, QStringLiteral("inkpanels_pressure_curve_") + suffix).isEmpty());
    });
}

}  // namespace
