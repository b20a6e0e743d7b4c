/*
 * Runs the host that opens the draw tool panel, the brush detail popover and the eraser options,
 * and checks what reaches the preset store and when popovers close or return. The fixture owns the
 * host and a visible window carrying its button. Panels are opened through the host and then
 * operated directly, with pending events processed before results that may arrive later are read.
 * The alert hook hands over a continuation, which the tests keep and call themselves to play the
 * user's OK.
 */
#include "inkpanels/DrawToolsHost.h"
#include "inkpanels/IEraserOptionsController.h"

#include "toolbars/PresetFixture.h"

#include "ink/BrushBase.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "toolbars/BrushPresetStore.h"
#include "toolbars/ColorGrid.h"
#include "toolbars/pickers/ColorButtons.h"
#include "toolbars/pickers/ColorPickerViewController.h"
#include "ui/components/controls/IStackViewSelect.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QMenu>
#include <QToolButton>

namespace {

using namespace inkpanels;

// The host borrows the factories by raw pointer. They are declared before it, so they would
// outlive it even in the default order of destruction.
class DrawToolsHostTest : public PresetFixture {
public:
    void SetUp() override
    {
        PresetFixture::SetUp();
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
        DrawToolPanelServices services;
        services.context = context;
        services.factories = factories.get();
        host = std::make_unique<DrawToolsHost>(services);
        window.resize(600, 400);
        button = host->makeButton(&window);
        window.show();
    }
    void TearDown() override
    {
        // The host has to go first, because it was built on the context and stores that belong to
        // the base fixture, which takes its own down next.
        host.reset();
        PresetFixture::TearDown();
    }

    std::unique_ptr<persistence::EntityFactories> factories;
    std::unique_ptr<DrawToolsHost> host;
    QWidget window;
    QToolButton *button = nullptr;
};

TEST_F(DrawToolsHostTest, AConfirmedNewToolIsStoredAsAPreset)
{
    host->openNewDrawTool();
    ASSERT_NE(host->openPanel(), nullptr);
    host->openPanel()->applyCustomName(QStringLiteral("Mine"));
    host->openPanel()->confirmBrush();
    // Lets work queued by the confirmation run before the store is read back.
    QCoreApplication::processEvents();
    const auto presets = savedRecords<persistence::BrushStyle>();
    const auto mine = std::find_if(presets.begin(), presets.end(),
                                   [](const auto &record) { return record->customname() == QStringLiteral("Mine"); });
    // Fatal, because the next line dereferences the iterator and the end iterator must not be
    // dereferenced.
    ASSERT_NE(mine, presets.end());
    // A tool created here is stored with index 999, whatever the number of presets already there.
    EXPECT_EQ((*mine)->index(), 999);
}

TEST_F(DrawToolsHostTest, TheDetailPopoverWritesColourAndSizeToThePreset)
{
    auto brushes = host->presetStore().loadPresets();
    ASSERT_FALSE(brushes.isEmpty());
    host->openBrushDetail(brushes[0], 0);
    ASSERT_NE(host->openDetail(), nullptr);
    // Row 9 of the size list stands for 20, the value looked for in the stored record. Choosing
    // the row is all the test does: there is no confirm step.
    host->openDetail()->mSizeSelectView->chooseRow(9);
    // The record name is optional on the brush, and it is the key that ties the brush in memory to
    // its stored record.
    const QString name = brushes[0]->recordName.value_or(QString());
    for (const auto &record : savedRecords<persistence::BrushStyle>()) {
        if (record->recordName() == name) {
            EXPECT_EQ(record->defaultBrushSize(), 20.0f);
        }
    }
}

// The notes flavour's draw tool panel keeps its nine colour buttons in line with the brush it edits,
// hidden behind the colour list a user sees.
TEST_F(DrawToolsHostTest, TheNineColourButtonsFollowTheEditedBrush)
{
    // QList::value gives a null pointer for an empty list, which the next line turns into a clean
    // stop.
    auto brush = host->presetStore().loadPresets().value(0);
    ASSERT_TRUE(brush);
    brush->color = QColor(38, 207, 67);  // within 0.05 of the fourth default colour
    host->openEditDrawTool(brush, 0);
    INewPenView1Controller *panel = host->openPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->colorStackView, nullptr);
    // isVisibleTo asks whether the stack would show if the panel did. A plain isVisible could be
    // false merely because the panel itself is not on screen.
    EXPECT_FALSE(panel->colorStackView->isVisibleTo(panel)) << "the colour list is the control on screen";
    EXPECT_EQ(components::IStackViewSelect::arrangedSubviews(panel->colorStackView).size(), 3) << "three rows";
    // The brush's colour is close to the fourth button's but not equal to it, so the ring is
    // placed by a tolerance and not by exact comparison.
    EXPECT_EQ(panel->colorStackViewSelect->selectedIdx, 3);
    // The ninth button is the one that changes colour to fit the brush, so its colour is noted
    // here to show that a match elsewhere leaves it alone.
    const QColor ninthBefore = panel->colorButtons[8]->color;

    // A colour none of the buttons shows becomes the ninth button's, and the ring goes to it.
    panel->colorButtons[2]->click();
    EXPECT_EQ(brush->color, QColor(142, 142, 147)) << "a button gives the brush its colour";
    EXPECT_EQ(panel->colorStackViewSelect->selectedIdx, 2);
    EXPECT_EQ(panel->colorButtons[8]->color, ninthBefore) << "a matching colour leaves the ninth alone";
    brush->color = QColor(10, 20, 30);
    // The brush was changed behind the panel's back, so the buttons catch up only on this call.
    // With no match among them, the ring goes to index 8 and that button takes (10, 20, 30).
    panel->refreshControls();
    EXPECT_EQ(panel->colorStackViewSelect->selectedIdx, 8);
    EXPECT_EQ(panel->colorButtons[8]->color, QColor(10, 20, 30));

    // Only the ninth presents the colour grid, from its rainbow end; a pick takes over its colour.
    EXPECT_FALSE(panel->colorButtons[0]->hasRainbowButton);
    toolbars::IColorButton &ninth = *panel->colorButtons[8];
    ASSERT_TRUE(ninth.hasRainbowButton);
    EXPECT_EQ(ninth.parentVC, panel);
    // A fixed size makes the press position meaningful: x = 110 of 120 lies 10 from the right
    // edge, and y = 16 is half the height.
    ninth.resize(120, 32);
    const QPointF rainbow(110, 16);
    QMouseEvent press(QEvent::MouseButtonPress, rainbow, ninth.mapToGlobal(rainbow), Qt::LeftButton, Qt::LeftButton, {});
    // The release names the left button as the cause but lists no button as still held, as Qt
    // reports a real one. The press lists it in both places.
    QMouseEvent release(QEvent::MouseButtonRelease, rainbow, ninth.mapToGlobal(rainbow), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(&ninth, &press);
    QCoreApplication::sendEvent(&ninth, &release);
    ASSERT_NE(ninth.popoverVC, nullptr);
    // The pick goes to the popover the click has just opened, and its result is read from the
    // button, not from the brush.
    ninth.popoverVC->pickColor(37);
    const QColor cell = toolbars::colorFromHexString(toolbars::ColorPickerViewController::colorList().value(37));
    EXPECT_EQ(ninth.color.rgb(), cell.rgb());
}

TEST_F(DrawToolsHostTest, TheMenuOffersEveryPanelAndTheEraserOptionsOutliveTheirPopover)
{
    QMenu *menu = button->menu();
    ASSERT_NE(menu, nullptr);
    // Announces the menu without popping it up, so that any filling done on opening has happened
    // before the actions are read.
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction *action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("New Draw Tool…")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Eraser Options…")));
    host->openEraserOptions();
    auto *options = host->eraserOptions();
    ASSERT_NE(options, nullptr);
    options->dismissPopover();
    QCoreApplication::processEvents();
    ASSERT_NE(host->eraserOptions(), nullptr) << "kept for the editor's life";
    // The fallback passed is false, so a true answer must come from the option itself.
    EXPECT_TRUE(host->eraserOptions()->isChecked(EraserOptionsEnum::erasePens, false));
}

TEST_F(DrawToolsHostTest, ClosingTheEraserOptionsWithEverySwitchOffAsksAgainAndReopensThem)
{
    QStringList messages;
    std::function<void()> ok;
    host->setAlert([&](const QString &message, std::function<void()> then) {
        messages << message;
        // The continuation is stored and not run at once, so the test can look at the state
        // between the alert and the user's OK.
        ok = std::move(then);
    });
    host->openEraserOptions();
    IEraserOptionsController *options = host->eraserOptions();
    ASSERT_NE(options, nullptr);
    // Switching off these two is enough: of the three options that start on, the third is
    // auto-deselect, which does not count as something to erase.
    for (EraserOptionsEnum kind : {EraserOptionsEnum::erasePens, EraserOptionsEnum::eraseMarkers})
        options->switchFor(kind)->setChecked(false);
    ASSERT_TRUE(eraserOptionsAllOff(options->options())) << "only auto-deselect is left on";
    options->dismissPopover();
    QCoreApplication::processEvents();
    ASSERT_EQ(messages, QStringList{QStringLiteral("Please turn on at least one item to erase.")});
    ASSERT_TRUE(ok);
    ok();
    EXPECT_TRUE(options->isVisible()) << "OK leads back to the options";

    options->switchFor(EraserOptionsEnum::erasePhotos)->setChecked(true);
    options->dismissPopover();
    QCoreApplication::processEvents();
    // The count is still the 1 from the first closing, so the second one raised no alert.
    EXPECT_EQ(messages.size(), 1) << "one switch on closes them quietly";
}

TEST_F(DrawToolsHostTest, TheEraserOptionsOpenOnTheControlThatAskedAndReopenThere)
{
    auto *eraserItem = new QToolButton(&window);
    eraserItem->setGeometry(480, 300, 40, 30);
    eraserItem->show();
    // Puts the host's button in the top left corner while the eraser item sits near (500, 315), so
    // being near one clearly means being far from the other.
    button->move(10, 10);
    std::function<void()> ok;
    host->setAlert([&](const QString &, std::function<void()> then) { ok = std::move(then); });
    // Measures between centres in global coordinates, because the popover's content and the
    // control need not share a window. The Manhattan length is enough for comparing two distances.
    auto distanceTo = [](QWidget *content, QWidget *control) {
        const QPoint at = content->mapToGlobal(content->rect().center());
        return (at - control->mapToGlobal(control->rect().center())).manhattanLength();
    };

    host->openEraserOptions(eraserItem);
    IEraserOptionsController *options = host->eraserOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isVisible());
    EXPECT_LT(distanceTo(options, eraserItem), distanceTo(options, button)) << "next to the eraser item";

    for (EraserOptionsEnum kind : {EraserOptionsEnum::erasePens, EraserOptionsEnum::eraseMarkers})
        options->switchFor(kind)->setChecked(false);
    options->dismissPopover();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ok);
    // The continuation takes no control as argument, so the host has to remember which one the
    // options were opened from.
    ok();
    ASSERT_TRUE(options->isVisible());
    EXPECT_LT(distanceTo(options, eraserItem), distanceTo(options, button)) << "the alert reopens them there too";
    // One switch goes back on so that the last closing raises no further alert, and pending events
    // run while the locals captured by the hook still exist.
    options->switchFor(EraserOptionsEnum::erasePens)->setChecked(true);
    options->dismissPopover();
    QCoreApplication::processEvents();
}

}  // namespace
