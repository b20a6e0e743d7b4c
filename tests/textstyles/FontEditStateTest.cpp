/*
 * Drives FontEditState through the calls behind the font editor's controls and checks the values
 * it shows, the text it reports and the typing attributes it leaves on the host. With a selection,
 * values are read from the text and changes go to the selected range; without one, values come
 * from the typing attributes and changes go to the whole text. The host has to be set up before
 * the fixture's editor() is called, because load() reads it there. A change arrives as the
 * complete new text, which the fixture counts and keeps in `last`.
 */
#include "FakeTextHost.h"
#include "TestCatalogue.h"

#include "textstyles/FontEditState.h"

#include <gtest/gtest.h>

namespace {

using textstyles::FontEditState;
using text::AttributedString;
using text::Font;
using text::TextAttributes;

// Leaving out the paragraph argument gives attributes with no paragraph style at all, which is not
// the same as a style with default values. The alignment and line height tests depend on that
// difference.
TextAttributes attributes(const Font &font, const QColor &color, std::optional<text::ParagraphStyle> paragraph = {})
{
    TextAttributes a;
    a.font = font;
    a.foregroundColor = color;
    a.paragraphStyle = paragraph;
    return a;
}

// "Hello world": "Hello " in Helvetica 12 red and centred, "world" in Z Serif bold 18 blue without a
// paragraph style.
AttributedString twoRuns()
{
    text::ParagraphStyle centred;
    centred.alignment = text::TextAlignment::Center;
    // A run is given as start, length and attributes. The two cover all 11 characters, 0 to 5 and
    // 6 to 10. The result is dereferenced unchecked, so the runs have to stay valid for the string
    // if either is edited.
    return *AttributedString::fromRuns(
        QStringLiteral("Hello world"),
        {{0, 6, attributes(Font{QStringLiteral("Helvetica"), 12, 400, false}, Qt::red, centred)},
         {6, 5, attributes(Font{QStringLiteral("Z Serif"), 18, 700, false}, Qt::blue)}});
}

// gtest builds a new fixture for each test, so the host and the counter start fresh. The editors
// are locals of the test bodies and are gone before the host they point to.
class FontEditStateTest : public ::testing::Test {
public:
    // Makes a loaded editor on the fixture's host. The callback is set before load(), so a change
    // reported while loading would be counted too and would upset the tests that expect an exact
    // number. It captures `this`, so the editor must not outlive the fixture.
    std::unique_ptr<FontEditState> editor(const AttributedString &text, bool pdf = false)
    {
        auto state = std::make_unique<FontEditState>(testCatalogue(), &host, text, pdf, false);
        state->changedCallback = [this](const AttributedString &changed) {
            ++changes;
            last = changed;
        };
        state->load();
        return state;
    }

    FakeTextHost host;
    int changes = 0;
    AttributedString last;
};

TEST_F(FontEditStateTest, WithASelectionReadingTakesTheLastRunOfTheWholeText)
{
    host.selection = {0, 3};  // "Hel", in the first run
    auto state = editor(twoRuns());
    EXPECT_EQ(state->selectedFamilyName(), QStringLiteral("Z Serif"));
    EXPECT_EQ(state->selectedFontName(), QStringLiteral("ZSerif-Bold"));
    EXPECT_EQ(state->selectedFontSize(), 18);
    EXPECT_TRUE(state->isBold());
    EXPECT_EQ(state->selectedColor(), QColor(Qt::blue));
    // The alignment is looked up apart from the font and colour: the last run has no paragraph
    // style, so the value comes from the first run although everything else came from the second.
    EXPECT_EQ(state->selectedAlignment(), text::TextAlignment::Center) << "only the first run carries one";
}

TEST_F(FontEditStateTest, WithoutASelectionReadingTakesTheTypingAttributes)
{
    // No selection is set on the host, so its default range counts as none and the two runs of the
    // text are not consulted for these values.
    host.typing = attributes(Font{QStringLiteral("Plain Sans"), 9, 400, true}, QColor(83, 215, 105));
    auto state = editor(twoRuns());
    EXPECT_EQ(state->selectedFontName(), QStringLiteral("PlainSans"));
    EXPECT_EQ(state->selectedFontSize(), 9);
    // The italic flag is kept even though the face found is the upright PlainSans. Flag and face
    // name are separate state and can disagree.
    EXPECT_TRUE(state->isItalic());
    EXPECT_EQ(state->colors().size(), 6) << "a fixed colour adds no cell";
    EXPECT_EQ(state->selectedColorItem(), 3);
}

TEST_F(FontEditStateTest, AFamilyNotListedFallsBackToHelvetica)
{
    host.typing = attributes(Font{QStringLiteral("Unlisted Grotesk"), 11, 400, false}, Qt::black);
    auto state = editor(twoRuns());
    EXPECT_EQ(state->selectedFamilyName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(state->selectedFontName(), QStringLiteral("Helvetica"));
    // Helvetica and its plain face are the first rows of the test catalogue, so both zeros point
    // at the fallback itself.
    EXPECT_EQ(state->familyRow(), 0);
    EXPECT_EQ(state->faceRow(), 0);
}

TEST_F(FontEditStateTest, ANewColourReadFromTheTextAddsACellAtTheEnd_APickedOneAtTheFront)
{
    host.typing = attributes(Font{QStringLiteral("Helvetica"), 12, 400, false}, QColor(10, 20, 30));
    auto state = editor(twoRuns());
    // Six fixed colours plus the one read from the typing attributes.
    ASSERT_EQ(state->colors().size(), 7);
    EXPECT_EQ(state->colors().last(), QColor(10, 20, 30));
    state->colorPicked(QColor(200, 100, 0));
    EXPECT_EQ(state->colors().first(), QColor(200, 100, 0));
    // The picked colour is at index 0 of colors() but is item 1, so items count one above the list
    // index. By the same rule, item 3 in the earlier test is colour index 2.
    EXPECT_EQ(state->selectedColorItem(), 1);
    // Picking a colour also applies it to the text at once; it does not just extend the palette.
    EXPECT_EQ(last.attributesAt(0).foregroundColor, QColor(200, 100, 0));
}

TEST_F(FontEditStateTest, WithoutASelectionApplyingRestylesTheWholeTextAndTheTypingAttributes)
{
    host.typing = attributes(Font{QStringLiteral("Helvetica"), 12, 400, false}, Qt::black);
    auto state = editor(twoRuns());
    state->toggleUnderline();
    ASSERT_EQ(changes, 1);
    // The positions are the first character, the start of the second run and the last character.
    for (int i : {0, 6, 10}) {
        EXPECT_TRUE(last.attributesAt(i).underline) << i;
        // Applying writes all the values the editor holds, not just the one toggled. The second
        // run was Z Serif bold 18 and becomes Helvetica 12, because those were the typing
        // attributes when the editor loaded.
        EXPECT_EQ(last.attributesAt(i).font, (Font{QStringLiteral("Helvetica"), 12, 400, false})) << i;
    }
    EXPECT_TRUE(host.typing.underline);
    EXPECT_EQ(state->attributedString(), last);
}

TEST_F(FontEditStateTest, WithASelectionOnlyTheSelectedRangeChangesAndTheTypingAttributesStay)
{
    host.selection = {2, 6};  // "llo wo"
    host.typing = attributes(Font{QStringLiteral("Helvetica"), 12, 400, false}, Qt::black);
    const TextAttributes typingBefore = host.typing;
    auto state = editor(twoRuns());
    state->toggleStrikethrough();
    // The range {2, 6} covers characters 2 to 7, so 1 and 8 are the nearest ones outside. Checking
    // both sides of both ends would catch a range that is off by one.
    EXPECT_FALSE(last.attributesAt(1).strikethrough);
    EXPECT_TRUE(last.attributesAt(2).strikethrough);
    EXPECT_TRUE(last.attributesAt(7).strikethrough);
    EXPECT_FALSE(last.attributesAt(8).strikethrough);
    // Character 1 is outside the range and keeps its red, although the editor itself holds black.
    EXPECT_EQ(last.attributesAt(1).foregroundColor, QColor(Qt::red));
    EXPECT_EQ(host.typing, typingBefore);
}

TEST_F(FontEditStateTest, AlignmentReachesOnlyRunsThatCarryAParagraphStyle)
{
    auto state = editor(twoRuns());
    state->cycleAlignment();  // left (typing attributes carry none) → centre
    EXPECT_EQ(last.attributesAt(0).paragraphStyle->alignment, text::TextAlignment::Center);
    // Character 8 is in the run without a paragraph style. Setting an alignment does not create a
    // style there, so the run stays without one.
    EXPECT_FALSE(last.attributesAt(8).paragraphStyle);
    state->cycleAlignment();
    state->cycleAlignment();
    // Three clicks from left pass centre and one more alignment before they reach justified; the
    // fourth wraps round to left.
    EXPECT_EQ(state->alignmentSymbolName(), QStringLiteral("text.justify"));
    state->cycleAlignment();
    EXPECT_EQ(state->selectedAlignment(), text::TextAlignment::Left) << "four clicks come back";
}

TEST_F(FontEditStateTest, SizeStepsStopAt4And101)
{
    // A step of 1 is taken only when its result stays within 4 to 101. 5 − 1 = 4 and 100 + 1 = 101
    // are allowed, while 4.5 − 1 = 3.5 and 100.5 + 1 = 101.5 are refused. A refused step leaves
    // the size as it was and does not clamp it to the limit.
    const struct {
        double size;
        bool smaller;
        double expected;
    } cases[] = {{4.5, true, 4.5}, {5, true, 4}, {100, false, 101}, {100.5, false, 100.5}, {12, false, 13}};
    for (const auto &c : cases) {
        host.typing = attributes(Font{QStringLiteral("Helvetica"), c.size, 400, false}, Qt::black);
        // A new editor is needed for each row, since the size is read from the host when it loads.
        auto state = editor(AttributedString(QStringLiteral("x")));
        c.smaller ? state->decreaseFontSize() : state->increaseFontSize();
        EXPECT_EQ(state->selectedFontSize(), c.expected) << c.size;
    }
}

TEST_F(FontEditStateTest, LineHeightsFollowTheSizeAndNeverGoBelowTheFontsOwn)
{
    text::ParagraphStyle style;
    // Puts the same attributes on the host and on the only run. The run has to carry a paragraph
    // style, because without one there would be nowhere to see the applied line height. Only the
    // minimum is set here, so a maximum found later was written by the editor.
    const auto withLineHeight = [&](double size, double lineHeight) {
        style.minimumLineHeight = lineHeight;
        host.typing = attributes(Font{QStringLiteral("Helvetica"), size, 400, false}, Qt::black, style);
        return editor(*AttributedString::fromRuns(QStringLiteral("x"), {{0, 1, host.typing}}));
    };
    auto none = withLineHeight(12, 0);
    none->increaseFontSize();
    // 0 means that no line height was chosen, and a size step does not turn it into one. The text
    // still receives a real value, the own height of the font at its new size 13.
    EXPECT_EQ(none->selectedLineHeight(), 0);
    const double own13 = textstyles::fontLineHeight(Font{QStringLiteral("Helvetica"), 13, 400, false});
    EXPECT_NEAR(last.attributesAt(0).paragraphStyle->minimumLineHeight, own13, 1e-9);

    auto tall = withLineHeight(12, 30);
    tall->toggleUnderline();
    // 30 is more than Helvetica needs at 12, so it is kept and written as both minimum and
    // maximum, which fixes the height of the line.
    EXPECT_EQ(last.attributesAt(0).paragraphStyle->minimumLineHeight, 30);
    EXPECT_EQ(last.attributesAt(0).paragraphStyle->maximumLineHeight, 30);
    tall->decreaseFontSize();
    // A size step moves a chosen line height along with it: the size goes from 12 to 11 and the
    // height from 30 to 29.
    EXPECT_EQ(tall->selectedLineHeight(), 29);

    auto tight = withLineHeight(20, 10);
    tight->toggleUnderline();
    const double own20 = textstyles::fontLineHeight(Font{QStringLiteral("Helvetica"), 20, 400, false});
    // 10 is too low for a 20 point font, so the font's own height is applied in its place.
    EXPECT_NEAR(last.attributesAt(0).paragraphStyle->maximumLineHeight, own20, 1e-9);
}

TEST_F(FontEditStateTest, BoldOnAFaceWithoutABoldVariantSetsTheFlagAndKeepsTheFace)
{
    host.typing = attributes(Font{QStringLiteral("Plain Sans"), 12, 400, false}, Qt::black);
    auto state = editor(AttributedString(QStringLiteral("x")));
    state->toggleBold();
    EXPECT_TRUE(state->isBold());
    EXPECT_EQ(state->selectedFontName(), QStringLiteral("PlainSans"));

    host.typing = attributes(Font{QStringLiteral("Helvetica"), 12, 400, false}, Qt::black);
    auto helvetica = editor(AttributedString(QStringLiteral("x")));
    helvetica->toggleBold();
    EXPECT_EQ(helvetica->selectedFontName(), QStringLiteral("Helvetica-Bold"));
    helvetica->toggleItalic();
    EXPECT_EQ(helvetica->selectedFontName(), QStringLiteral("Helvetica-BoldOblique"));
    // The applied font names the family and expresses the face through weight 700 and the italic
    // flag.
    EXPECT_EQ(last.attributesAt(0).font, (Font{QStringLiteral("Helvetica"), 12, 700, true}));
    helvetica->toggleBold();
    // Taking bold away keeps italic, so the face goes from BoldOblique to Oblique and not back to
    // the plain one.
    EXPECT_EQ(helvetica->selectedFontName(), QStringLiteral("Helvetica-Oblique"));
}

TEST_F(FontEditStateTest, ChoosingAFamilyAppliesItsFirstFaceAndItsTraits)
{
    host.typing = attributes(Font{QStringLiteral("Helvetica"), 12, 700, false}, Qt::black);
    auto state = editor(AttributedString(QStringLiteral("x")));
    EXPECT_TRUE(state->isBold());
    state->selectFamily(QStringLiteral("Plain Sans"));
    // The first face of a family is its lightest, here Light with weight 300. This differs from
    // looking up "Plain Sans" by name, which gives the regular face.
    EXPECT_EQ(state->selectedFontName(), QStringLiteral("PlainSans-Light"));
    // The flag follows the newly chosen face; the bold of the former font is not carried over.
    EXPECT_FALSE(state->isBold());
    EXPECT_EQ(last.attributesAt(0).font->weight, 300);
    EXPECT_EQ(last.attributesAt(0).font->pointSize, 12) << "the size stays";
}

TEST_F(FontEditStateTest, DefaultOnATextBoxAppliesHelvetica12BlackCentred)
{
    // The style is needed for the centring to show, since alignment reaches only runs that already
    // carry one.
    text::ParagraphStyle style;
    host.typing = attributes(Font{QStringLiteral("Z Serif"), 30, 700, false}, Qt::red, style);
    auto state = editor(*AttributedString::fromRuns(QStringLiteral("abc"), {{0, 3, host.typing}}));
    state->resetToDefault();
    EXPECT_EQ(last.attributesAt(1).font, (Font{QStringLiteral("Helvetica"), 12, 400, false}));
    EXPECT_EQ(last.attributesAt(1).foregroundColor, QColor(Qt::black));
    EXPECT_EQ(last.attributesAt(1).paragraphStyle->alignment, text::TextAlignment::Center);
    EXPECT_FALSE(state->isBold());
}

TEST_F(FontEditStateTest, DefaultOnPdfTextRestoresTheOriginal)
{
    // The second argument marks the text as PDF text, and that decides what resetToDefault() does:
    // it goes back to the text the editor was opened with instead of applying fixed values.
    auto state = editor(twoRuns(), true);
    state->toggleUnderline();
    // Makes sure there is something to undo; otherwise the comparison after the reset would prove
    // nothing.
    ASSERT_NE(state->attributedString(), twoRuns());
    state->resetToDefault();
    EXPECT_EQ(state->attributedString(), twoRuns());
    EXPECT_EQ(last, twoRuns());
    // The toggle and the reset are reported once each.
    EXPECT_EQ(changes, 2);
}

TEST_F(FontEditStateTest, DoneHandsTheResultBack)
{
    auto state = editor(twoRuns());
    // An optional tells a callback that never came from one that handed over an empty text.
    std::optional<AttributedString> done;
    state->doneCallback = [&](const AttributedString &text) { done = text; };
    state->toggleUnderline();
    state->done();
    ASSERT_TRUE(done);
    EXPECT_EQ(*done, state->attributedString());
}

}  // namespace
