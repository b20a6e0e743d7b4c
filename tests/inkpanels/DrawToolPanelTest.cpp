/*
 * Builds the draw tool panel over a preset store and drives it as a user would, by clicking
 * buttons, moving sliders and emitting list signals. Results are read from the brush under edit,
 * the recording delegate and the saved records. The fixture supplies the services and hooks
 * dismissal and alerts to a counter and a list. The practice area is a recording fake or, with no
 * factory given, the panel's own ink canvas. Pressure curve state is shared across the process, so
 * set-up resets it. A preset click swaps the brush object, so tests ask the panel for its brush
 * again afterwards.
 */
#include "inkpanels/DrawToolListsView.h"
#include "inkpanels/INewPenView1Controller.h"
#include "inkpanels/PressureCurve.h"
#include "inkpanels/PracticeCanvas.h"
#include "inkpanels/PressureCurvePage.h"
#include "toolbars/ColorGrid.h"
#include "toolbars/pickers/OvalView.h"
#include "toolbars/pickers/SwatchStrip.h"

#include "toolbars/PresetFixture.h"

#include "ink/BrushBase.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Screenshot.h"
#include "ui/components/controls/IStackViewSelect.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>

namespace {

using namespace inkpanels;

// Keeps the shared pointers it is handed, so a test can compare object identity as well as values,
// even after the panel that reported them is gone.
class RecordingDelegate : public INewPenViewDelegate {
public:
    void didCreateBrush(const std::shared_ptr<ink::BrushBase> &brush) override { created << brush; }
    void didEditBrush(int index, const std::shared_ptr<ink::BrushBase> &brush) override
    {
        edited << index;
        editedBrush = brush;
    }
    QList<std::shared_ptr<ink::BrushBase>> created;
    QList<int> edited;
    std::shared_ptr<ink::BrushBase> editedBrush;
};

// A practice area that records what the panel asks of it.
class FakePractice final : public QWidget, public PracticeArea {
public:
    explicit FakePractice(QWidget *parent) : QWidget(parent) {}
    QWidget *widget() override { return this; }
    void setSelectedBrush(std::shared_ptr<ink::BrushBase> brush) override { selected = std::move(brush); }
    void clearCanvas() override { ++clears; }
    QWidget *connectorSampleView() override { return &sample; }
    // A member that is also a Qt child of this widget. Members are destroyed before the QWidget
    // base, so the sample leaves its parent's child list before that base deletes the children it
    // still has.
    QWidget sample{this};
    std::shared_ptr<ink::BrushBase> selected;
    int clears = 0;
};

// Holds everything the panel borrows: factories, defaults and delegate are passed as raw pointers,
// and the callbacks capture the fixture. A panel made here must therefore die before the fixture
// does, which holds as long as tests keep it in a local variable.
class DrawToolPanelTest : public PresetFixture {
public:
    void SetUp() override
    {
        PresetFixture::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so it has to be
        // checked here before the stores are used.
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("paneltest"), dir.path());
        // The curve lives in a singleton. Without the reset, a curve edited by an earlier test in
        // the same process would show up in this one.
        PressureCurveState::shared().reset();
    }

    DrawToolPanelServices services(bool notesFlavour = true)
    {
        DrawToolPanelServices s;
        s.context = context;
        s.factories = factories.get();
        s.defaults = defaults.get();
        s.notesFlavour = notesFlavour;
        // Ownership goes to the caller. The fixture keeps just a borrowed pointer to the latest
        // fake, so it may be read only while the panel that asked for it is alive.
        s.practiceAreaFactory = [this](QWidget *parent) {
            auto practice = std::make_unique<FakePractice>(parent);
            lastPractice = practice.get();
            return practice;
        };
        return s;
    }

    // Both flags pick a variant of the panel. Clearing the factory makes the panel fall back to
    // its own PracticeCanvas, which the connector and screenshot tests need. Alerts are flattened
    // to "title/message", so one string comparison covers both parts.
    std::unique_ptr<INewPenView1Controller> panel(bool notesFlavour = true, bool fakePractice = true)
    {
        DrawToolPanelServices given = services(notesFlavour);
        if (!fakePractice)
            given.practiceAreaFactory = nullptr;
        auto made = std::make_unique<INewPenView1Controller>(given);
        made->delegate = &delegate;
        made->dismissPopover = [this] { ++dismissals; };
        made->showAlert = [this](const QString &title, const QString &message) { alerts << title + "/" + message; };
        return made;
    }

    // Gives null for an index past the end, because QList::value returns a default there, and also
    // for a subview that is not a push button.
    static QPushButton *arranged(QWidget *stack, int i)
    {
        return qobject_cast<QPushButton *>(components::IStackViewSelect::arrangedSubviews(stack).value(i));
    }

    std::unique_ptr<persistence::EntityFactories> factories;
    std::unique_ptr<foundation::UserDefaults> defaults;
    RecordingDelegate delegate;
    FakePractice *lastPractice = nullptr;
    int dismissals = 0;
    QStringList alerts;
};

TEST_F(DrawToolPanelTest, ANewPanelConfirmsAPenUnderItsGeneratedName)
{
    auto p = panel();
    EXPECT_EQ(p->mLblTitle->text(), QStringLiteral("New Draw Tool"));
    EXPECT_EQ(p->mBtnCreate->text(), QStringLiteral("Create"));
    EXPECT_EQ(lastPractice->selected, p->brush()) << "the practice area draws with the brush under edit";
    const QString name = p->mTxtCustomName->text();
    EXPECT_EQ(name.size(), 39);
    p->mBtnCreate->click();
    EXPECT_EQ(dismissals, 1);
    // Fatal on purpose: the next line indexes the list, which must not happen when nothing was
    // created.
    ASSERT_EQ(delegate.created.size(), 1);
    EXPECT_EQ(delegate.created[0]->customname, name);
    EXPECT_FALSE(p->mCancelled);
}

TEST_F(DrawToolPanelTest, AnEmptyNameStopsConfirmationWithTheAlert)
{
    auto p = panel();
    // The name control is a button whose text is the name, so clearing the text is enough to reach
    // the empty-name case. The panel must then stay open, report nothing and still count as
    // cancelled.
    p->mTxtCustomName->setText(QString());
    p->mBtnCreate->click();
    EXPECT_EQ(alerts, QStringList({"Custom Name/Please Input Custom Name."}));
    EXPECT_EQ(dismissals, 0);
    EXPECT_TRUE(delegate.created.isEmpty());
    EXPECT_TRUE(p->mCancelled);
}

TEST_F(DrawToolPanelTest, TheNameAlertSetsTheButtonAndTheBrush)
{
    auto p = panel();
    p->promptCustomName = [] { return std::optional<QString>(QStringLiteral("Marker")); };
    p->mTxtCustomName->click();
    EXPECT_EQ(p->mTxtCustomName->text(), QStringLiteral("Marker"));
    EXPECT_EQ(p->brush()->customname, QStringLiteral("Marker"));
    // An empty optional stands for Cancel, which differs from an optional holding a string: the
    // earlier name has to survive it.
    p->promptCustomName = [] { return std::optional<QString>(); };
    p->mTxtCustomName->click();
    EXPECT_EQ(p->brush()->customname, QStringLiteral("Marker")) << "Cancel changes nothing";

    CustomNameValidator validator;
    QString text = QStringLiteral("ABCDEFGHIJK");
    int pos = 0;
    // The verdict depends on the length before the change as well as on the new text. The same 11
    // characters are refused when the field held 10 and accepted when it held none.
    validator.setPreviousLength(10);
    EXPECT_EQ(validator.validate(text, pos), QValidator::Invalid) << "an 11th character is refused";
    validator.setPreviousLength(0);
    EXPECT_EQ(validator.validate(text, pos), QValidator::Acceptable) << "pasted into an empty field";
}

TEST_F(DrawToolPanelTest, EditModeReportsTheIndexAndCancelKeepsChangesUnstored)
{
    auto owned = ink::BrushBase::fountainPenPreset(QStringLiteral("_1"));
    {
        // The first panel lives in its own scope, so it is gone before a second one starts editing
        // the same brush.
        auto p = panel();
        p->beginEditing(owned, 3);
        EXPECT_EQ(p->mLblTitle->text(), QStringLiteral("Edit Draw Tool"));
        EXPECT_EQ(p->mBtnCreate->text(), QStringLiteral("Done"));
        p->mBtnCreate->click();
        EXPECT_EQ(delegate.edited, QList<int>({3}));
        EXPECT_EQ(delegate.editedBrush, owned);
    }
    auto p = panel();
    p->beginEditing(owned, 5);
    arranged(p->presetStackView, 0)->click();  // a new Pen replaces the brush under edit
    // The preset click has already put another brush under edit, so this opacity goes to the
    // replacement and not to the owned brush.
    p->editor().changeOpacity(0.1);
    // Set directly on the caller's brush after the edit, as a marker: cancelling must neither
    // restore an older value nor copy the replacement's values over it.
    owned->planeOpacity = 0.33;
    p->btnCancel->click();
    EXPECT_TRUE(p->mCancelled);
    // The 3 is left over from the first panel. A report from the second one would have added a 5.
    EXPECT_EQ(delegate.edited, QList<int>({3})) << "the delegate is not told";
    EXPECT_EQ(owned->planeOpacity, 0.33);
}

TEST_F(DrawToolPanelTest, ThePresetButtonsReplaceTheBrushAndMoveTheRing)
{
    auto p = panel();
    // A curve unlike a plain diagonal, so that finding it on the new brush shows it was carried
    // over from the old one and not set afresh.
    p->brush()->splinePoints = {{0, 0}, {0.3, 0.8}, {1, 1}};
    arranged(p->presetStackView, 2)->click();
    EXPECT_EQ(p->brush()->name, values::BrushName::HighlighterText);
    EXPECT_EQ(p->brush()->splinePoints, QList<QPointF>({{0, 0}, {0.3, 0.8}, {1, 1}}));
    EXPECT_EQ(p->presetStackViewSelect->selectedIdx, 2);
    EXPECT_EQ(lastPractice->selected, p->brush());
}

TEST_F(DrawToolPanelTest, ControlsFollowTheBrushKind)
{
    auto p = panel();
    p->show();
    // Writing to the brush directly does not go through the panel's controls, so refreshControls
    // has to be called before the rows are checked.
    p->brush()->name = values::BrushName::Connector;
    p->refreshControls();
    // isHidden looks at the widget's own hidden flag, so the result does not depend on whether its
    // ancestors are on screen. The rows are checked through the parent because the stack sits
    // inside the row that is switched.
    EXPECT_TRUE(p->typeStackView->parentWidget()->isHidden());
    EXPECT_FALSE(p->connectorTypeStackView->parentWidget()->isHidden());
    EXPECT_FALSE(p->practiceConnectorView->isHidden());
    arranged(p->connectorTypeStackView, 1)->click();
    arranged(p->connectorEndTypeStackView, 2)->click();
    EXPECT_EQ(p->brush()->connectorType, 1);
    EXPECT_EQ(p->brush()->connectorEndType, 2);
    EXPECT_EQ(p->connectorEndTypeStackViewSelect->selectedIdx, 2);
    // This preset replaces the connector brush with one of another kind, and the click alone must
    // bring the type row back, without a refreshControls call.
    arranged(p->presetStackView, 1)->click();
    EXPECT_FALSE(p->typeStackView->parentWidget()->isHidden());
    EXPECT_TRUE(p->connectorTypeStackView->parentWidget()->isHidden());
    EXPECT_TRUE(p->practiceConnectorView->isHidden());
    arranged(p->typeStackView, 0)->click();
    EXPECT_TRUE(p->btnCustomizePressureCurve->isHidden()) << "fixed width has no pressure curve";
    EXPECT_GE(lastPractice->clears, 1) << "appearing clears the practice area";
}

TEST_F(DrawToolPanelTest, TheOpacitySliderEditsTheActivePart)
{
    auto p = panel();
    p->brush()->isHighlighterIncluded = true;
    p->btnHighlight->click();
    // The slider works in thousandths: 400 becomes an opacity of 0.4. It edits whichever part was
    // chosen last, so the highlight button has to be clicked first.
    p->opacitySlider->setValue(400);
    EXPECT_DOUBLE_EQ(p->brush()->highlighterOpacity, 0.4);
    p->btnPen->click();
    // Switching back to the pen must reload the slider from planeOpacity, rounded to the nearest
    // thousandth. The 400 set for the highlighter must not remain.
    EXPECT_EQ(p->opacitySlider->value(), static_cast<int>(std::lround(p->brush()->planeOpacity * 1000)));
}

TEST_F(DrawToolPanelTest, TheListsSetColourAndSize)
{
    auto p = panel(false);
    // The other flavour marks the brush's colour, adding it to the palette when it is missing.
    const int marked = p->lists->colorList().markedRow();
    ASSERT_GE(marked, 0);
    EXPECT_TRUE(DrawToolColorList::colorsMatch(*p->lists->colorList().colors()[marked], p->brush()->color));
    const int colorRow = 3;
    // The signal is emitted by hand in place of a mouse click, which spares the test from
    // depending on row geometry.
    emit p->lists->mColorCollectionView->rowClicked(colorRow);
    // Comparing rgb() leaves out alpha and the colour's internal representation, which QColor's
    // own equality would take into account.
    EXPECT_EQ(p->brush()->color.rgb(), QColor(40, 205, 65).rgb());
    EXPECT_EQ(p->lists->mColorCollectionView->markedRow(), colorRow);
    emit p->lists->mSizeCollectionView->rowClicked(7);
    EXPECT_EQ(p->brush()->defaultBrushSize, 13);
    // The smallest size follows the chosen one at a fifth of it: row 7 gives 13, and 13 × 0.2 =
    // 2.6.
    EXPECT_DOUBLE_EQ(p->brush()->minBrushSize, 2.6);
    EXPECT_EQ(p->lists->mSizeCollectionView->markedRow(), 7);
}

TEST_F(DrawToolPanelTest, DraggingShowsTheTrashAndADropOnItRemovesTheColour)
{
    auto p = panel();
    p->show();
    auto *lists = p->lists;
    // Taken before the drop, since row 4 will hold another colour afterwards. The drop identifies
    // a colour by its record name, carried as the mime text.
    const QString name = lists->colorList().colors()[4]->recordName;
    emit lists->mColorCollectionView->dragStarted();
    EXPECT_TRUE(lists->mBtnAddColor->isTrash);
    QMimeData mime;
    mime.setText(name);
    EXPECT_FALSE(OvalView::canAcceptDrop(nullptr));
    ASSERT_TRUE(lists->mBtnAddColor->takeDrop(&mime));
    // Nine colours less the dropped one. The saved records are counted below as well, so the
    // removal has to reach the store and not just the list in memory.
    EXPECT_EQ(lists->colorList().colors().size(), 8);
    EXPECT_TRUE(lists->mBtnAddColor->isTrash) << "the badge stays until the drag ends";
    emit lists->mColorCollectionView->dragEnded();
    EXPECT_FALSE(lists->mBtnAddColor->isTrash);
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 8);

    emit lists->mColorCollectionView->dragStarted();
    emit lists->mColorCollectionView->moveRequested(3, 0);
    EXPECT_FALSE(lists->mBtnAddColor->isTrash) << "a move turns the badge off";
    // The colour moved from row 3 to row 0 ends up with index -1, so a stored index can be
    // negative and must not be taken for a row number.
    EXPECT_EQ(lists->colorList().colors()[0]->brushItem->index(), -1.0f);
}

TEST_F(DrawToolPanelTest, APickedColourIsStoredAndThePopoverCloses)
{
    auto p = panel();
    p->show();
    p->lists->showColorPicker();
    ASSERT_NE(p->lists->colorPicker(), nullptr);
    // The expected colour is read from the picker's own table at the same index, so the test stays
    // right if the table changes.
    const QColor cell = toolbars::colorFromHexString(toolbars::ColorPickerViewController::colorList().value(37));
    const QColor before = p->brush()->color;
    p->lists->colorPicker()->pickColor(37);
    EXPECT_EQ(p->lists->colorList().colors().last()->mColor.rgb(), cell.rgb());
    EXPECT_EQ(p->brush()->color, before) << "the brush keeps its colour";
    QCoreApplication::processEvents();
    // The nine colours of the palette plus the picked one. Pending events are processed first, so
    // that work queued by the pick has run before the store is read.
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 10);
}

TEST_F(DrawToolPanelTest, ThePressureCurvePageEditsTheBrushUnderEdit)
{
    auto p = panel();
    p->resize(470, 670);
    p->show();
    p->btnCustomizePressureCurve->click();
    ASSERT_NE(p->view4(), nullptr);
    EXPECT_EQ(p->view4()->selectedBrush(), p->brush());
    // Opening the page is enough to give the brush the samples of the shared curve, before any
    // point is dragged.
    EXPECT_EQ(p->brush()->splinePoints, PressureCurveState::shared().pressureCurveSamples());
    p->view4()->findChild<QPushButton *>(QStringLiteral("pressureCurveBack"))->click();
    testsupport::settleLayout(p.get());
}

TEST_F(DrawToolPanelTest, TheConnectorSampleIsThePracticeCanvasBoxesAlone)
{
    auto p = panel(true, false);
    p->show();
    auto *practice = dynamic_cast<PracticeCanvas *>(p->practiceView());
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(p->practiceConnectorView, practice->connectorSampleView());
    EXPECT_TRUE(p->findChildren<QWidget *>(QStringLiteral("practiceConnectorView")).isEmpty())
        << "no second connector sample beside the practice canvas";
    // The same canvas is taken through both directions, connector and then pen, so boxes that were
    // shown but not taken away again would be noticed.
    p->brush()->name = values::BrushName::Connector;
    p->refreshControls();
    EXPECT_TRUE(practice->showsConnectorBoxes());
    p->resize(470, 670);
    EXPECT_FALSE(testsupport::saveScreenshot(p.get(), QStringLiteral("inkpanels_draw_tool_connector")).isEmpty());
    p->brush()->name = values::BrushName::Pen;
    p->refreshControls();
    EXPECT_FALSE(practice->showsConnectorBoxes());
}

TEST_F(DrawToolPanelTest, Screenshots)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        // Made inside the callback, so each theme gets a panel built while that theme is in force,
        // and the suffix keeps the image names apart.
        auto p = panel(false, false);
        auto *practice = dynamic_cast<PracticeCanvas *>(p->practiceView());
        ASSERT_NE(practice, nullptr) << "no factory given: the ink canvas";
        EXPECT_FALSE(practice->showsConnectorBoxes());
        p->resize(470, 670);
        p->brush()->color = QColor(0, 122, 255);
        p->refreshControls();
        EXPECT_FALSE(testsupport::saveScreenshot(p.get(), QStringLiteral("inkpanels_draw_tool_") + suffix).isEmpty());
    });
}

}  // namespace
