/*
 * Exercises the editor behind the draw tool panel without any widgets. Calls such as
 * changeSizeFromIndex() or applyPreset() alter the brush that brush() gives access to, and
 * controls() turns the state of that brush into values for the panel. Its first argument picks the
 * notes flavour or the other one, the second is false for the phone layout, and the colours are
 * those of the nine buttons. Some values may be unset, which means that the panel has nothing to
 * change there. The result is a snapshot, so the tests ask for it again after altering the brush.
 */
#include "inkpanels/DrawToolEditor.h"

#include "ink/BrushBase.h"

#include <gtest/gtest.h>

namespace {

using namespace inkpanels;
using values::BrushName;

const std::array<QColor, 9> kButtons = {QColor(0, 122, 255),  QColor(162, 132, 94), QColor(142, 142, 147),
                                        QColor(40, 205, 65),  QColor(255, 149, 0),  QColor(255, 45, 85),
                                        QColor(175, 82, 222), QColor(255, 59, 48),  QColor(255, 204, 0)};

TEST(DrawToolEditorTest, ANewToolIsAPenNamedWithAFreshIdentifier)
{
    DrawToolEditor editor;
    EXPECT_EQ(editor.title(), QStringLiteral("New Draw Tool"));
    EXPECT_FALSE(editor.confirmButtonTitle());
    EXPECT_EQ(editor.brush()->name, BrushName::Pen);
    EXPECT_EQ(editor.brush()->defaultBrushSize, 4);
    EXPECT_TRUE(editor.brush()->customname.startsWith(QStringLiteral("Pen")));
    // Three characters for "Pen" and 36 for a UUID written without braces: 32 hex digits and 4
    // hyphens.
    EXPECT_EQ(editor.brush()->customname.size(), 3 + 36);
    const QString name = editor.brush()->customname;
    // This name has 39 characters and is accepted unchanged: the limit of ten applies to names
    // typed through applyCustomName(), not to confirm().
    EXPECT_TRUE(editor.confirm(name));
    EXPECT_EQ(editor.brush()->customname, name) << "confirming without editing hands over that name";
}

TEST(DrawToolEditorTest, EditModeWorksOnTheOwnersBrushAndKeepsItsIndex)
{
    auto owned = ink::BrushBase::fountainPenPreset(QStringLiteral("_x"));
    DrawToolEditor editor;
    editor.beginEditing(owned, 7);
    EXPECT_EQ(editor.title(), QStringLiteral("Edit Draw Tool"));
    EXPECT_EQ(editor.confirmButtonTitle(), QStringLiteral("Done"));
    EXPECT_EQ(editor.shouldEditBrushIdx(), 7);
    editor.changeSizeFromIndex(8);
    // The editor holds the same shared object rather than a copy, so a change is visible to the
    // owner at once, before any confirm().
    EXPECT_EQ(owned->defaultBrushSize, 15) << "the very object the owner passed";
}

TEST(DrawToolEditorTest, TheCustomNameStopsAtTenCharacters)
{
    struct Row {
        const char *why;
        int current, replaced, replacement;
        bool allowed;
    };
    // The length after the edit is current - replaced + replacement and may be at most 10, so 10 -
    // 3 + 3 passes and 10 - 0 + 1 does not. An empty field lets even 25 characters through, and
    // applyCustomName() then cuts the text to its first ten.
    const Row rows[] = {
        {"an 11th character is refused", 10, 0, 1, false},
        {"the 10th is taken", 9, 0, 1, true},
        {"a replacement within the limit", 10, 3, 3, true},
        {"pasting into an empty field is allowed", 0, 0, 25, true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DrawToolEditor::allowsNameEdit(row.current, row.replaced, row.replacement), row.allowed) << row.why;
    DrawToolEditor editor;
    EXPECT_EQ(editor.applyCustomName(QStringLiteral("Marker")), QStringLiteral("Marker"));
    EXPECT_EQ(editor.brush()->customname, QStringLiteral("Marker"));
    EXPECT_EQ(editor.applyCustomName(QStringLiteral("ABCDEFGHIJKLMNO")), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_FALSE(editor.confirm(QString())) << "an empty name stops confirmation";
    // The refused confirmation leaves the earlier name in place.
    EXPECT_EQ(editor.brush()->customname, QStringLiteral("ABCDEFGHIJ"));
}

TEST(DrawToolEditorTest, APresetButtonKeepsThePressureCurve)
{
    DrawToolEditor editor;
    const QList<QPointF> spline = {{0, 0}, {0.2, 0.6}, {1, 1}};
    editor.brush()->splinePoints = spline;
    editor.applyPreset(2);
    EXPECT_EQ(editor.brush()->name, BrushName::HighlighterText);
    EXPECT_EQ(editor.brush()->splinePoints, spline);
    EXPECT_EQ(editor.controls(true, true, kButtons).presetIdx, 2);
    editor.applyPreset(9);
    EXPECT_EQ(editor.brush()->name, BrushName::Pen) << "any other position gives a pen";
}

TEST(DrawToolEditorTest, FixedWidthDerivesMinimumAndSensitivityAndHidesTheCurveButton)
{
    DrawToolEditor editor;
    editor.changeSizeFromIndex(6);  // 10
    editor.brush()->splinePoints.clear();
    editor.changeSizeType(true, true);
    EXPECT_EQ(editor.brush()->sizeMode, ink::UseType::Fixed);
    // The minimum is a fifth of the size, 10 / 5 = 2, and the sensitivity equals the size. Size 13
    // gives 2.6 and 13 in the same way further down.
    EXPECT_EQ(editor.brush()->minBrushSize, 2);
    EXPECT_EQ(editor.brush()->forceSensitivity, 10);
    EXPECT_EQ(editor.brush()->splinePoints.size(), 3) << "an empty curve becomes the diagonal";
    auto controls = editor.controls(true, true, kButtons);
    EXPECT_EQ(controls.pressureCurveButtonHidden, true);
    EXPECT_EQ(controls.widthTypeIdx, 0);
    editor.changeSizeType(false, true);
    controls = editor.controls(true, true, kButtons);
    EXPECT_EQ(editor.brush()->sizeMode, ink::UseType::UseForce);
    EXPECT_EQ(controls.pressureCurveButtonHidden, false);
    EXPECT_EQ(controls.widthTypeIdx, 1);
}

TEST(DrawToolEditorTest, ConnectorBrushesSwapWidthControlsForConnectorControls)
{
    DrawToolEditor editor;
    editor.brush()->name = BrushName::Connector;
    auto controls = editor.controls(true, true, kButtons);
    EXPECT_EQ(controls.widthTypeHidden, true);
    EXPECT_EQ(controls.connectorControlsHidden, false);
    EXPECT_FALSE(controls.connectorSampleHidden);
    editor.changeConnectorType(1, true);
    editor.changeConnectorEndType(3, true);
    EXPECT_EQ(editor.brush()->connectorType, 1);
    EXPECT_EQ(editor.brush()->connectorEndType, 3);
    editor.brush()->name = BrushName::FountainPen;
    controls = editor.controls(true, true, kButtons);
    EXPECT_EQ(controls.widthTypeHidden, false);
    EXPECT_EQ(controls.connectorControlsHidden, true);
    EXPECT_TRUE(controls.connectorSampleHidden);
    EXPECT_FALSE(editor.controls(true, false, kButtons).widthTypeHidden) << "the phone layout keeps its own";
}

TEST(DrawToolEditorTest, TheHighlighterPartHasItsOwnSizeOpacityAndColour)
{
    DrawToolEditor editor;
    // The highlighter part is switched on before it is selected; after that the same setters write
    // to the highlighter fields and leave those of the pen alone.
    editor.brush()->isHighlighterIncluded = true;
    editor.selectPenPart(false);
    ASSERT_TRUE(editor.highlighterPartActive());
    editor.changeOpacity(0.25);
    editor.changeSizeFromIndex(9);
    editor.changeColor(Qt::green);
    EXPECT_EQ(editor.brush()->highlighterOpacity, 0.25);
    EXPECT_EQ(editor.brush()->highlighterSize, 20);
    EXPECT_EQ(editor.brush()->defaultBrushSize, 4) << "the pen part stays";
    EXPECT_EQ(editor.brush()->highlighterColor, QColor(Qt::green));
    EXPECT_FLOAT_EQ(editor.controls(true, true, kButtons).opacity, 0.25);
    // The result says whether the panel has to refresh, not whether the size was taken: below, the
    // pen part returns false and still gets size 13. For changeSizeFromIndex(), false does mean
    // that the index was refused.
    EXPECT_TRUE(editor.chooseListSize(3)) << "the highlighter part refreshes after a list size";
    editor.selectPenPart(true);
    EXPECT_FALSE(editor.chooseListSize(7));
    EXPECT_EQ(editor.brush()->defaultBrushSize, 13);
    EXPECT_DOUBLE_EQ(editor.brush()->minBrushSize, 2.6);
    EXPECT_EQ(editor.brush()->forceSensitivity, 13);
    EXPECT_FALSE(editor.changeSizeFromIndex(16)) << "no size outside the list";
}

TEST(DrawToolEditorTest, TheNotesFlavourMarksTheNearestSizeAndTheMatchingColourButton)
{
    struct Row {
        double size;
        int nearest;
    };
    // Sizes beyond either end go to the first or last entry, so -3 gives 0 and 60 gives 15. A tie
    // goes to the smaller size: 8.5 is 1.5 away from both 7 (index 5) and 10 (index 6), and index
    // 5 wins. exactSizeIndex() has no such fallback and gives nothing for 6.
    for (const Row &row : {Row{6, 4}, Row{60, 15}, Row{1, 0}, Row{8.5, 5}, Row{-3, 0}})
        EXPECT_EQ(DrawToolEditor::nearestSizeIndex(row.size), row.nearest) << row.size;
    EXPECT_EQ(DrawToolEditor::exactSizeIndex(7), 5);
    EXPECT_FALSE(DrawToolEditor::exactSizeIndex(6));

    DrawToolEditor editor;
    // Button 4 is (255, 149, 0). The differences are 0, 1 / 255 and 5 / 255, at most about 0.02,
    // while the green of button 8 is 54 / 255, about 0.21, away.
    editor.brush()->color = QColor(255, 150, 5);
    auto controls = editor.controls(true, true, kButtons);
    EXPECT_EQ(controls.colorButtonIdx, 4) << "within 0.05 per component";
    EXPECT_FALSE(controls.ninthColorButton);
    // No button is near this colour, so the ninth one is marked and takes it over, including its
    // alpha of 30.
    editor.brush()->color = QColor(10, 10, 10, 30);
    controls = editor.controls(true, true, kButtons);
    EXPECT_EQ(controls.colorButtonIdx, 8);
    EXPECT_EQ(controls.ninthColorButton, QColor(10, 10, 10, 30));
    EXPECT_FALSE(controls.colorToMarkOrAdd) << "the notes flavour leaves the palette alone";
}

TEST(DrawToolEditorTest, TheOtherFlavourMarksTheListsAndShowsTheName)
{
    DrawToolEditor editor;
    editor.brush()->customname = QStringLiteral("Mine");
    const auto controls = editor.controls(false, true, kButtons);
    // This is the size itself, the default of 4, and not a position in the list; the button index
    // used by the notes flavour stays unset.
    EXPECT_EQ(controls.sizeToMark, 4);
    EXPECT_EQ(controls.customNameShown, QStringLiteral("Mine"));
    EXPECT_EQ(controls.colorToMarkOrAdd, editor.brush()->color);
    EXPECT_FALSE(controls.sizeButtonIdx);
}

}  // namespace
