/*
 * Follows a font preset from opening its editor to handing over the result. Built from a catalogue
 * alone, FontStyleEditorState makes a new preset; given a preset and an index, it edits a copy.
 * After load(), presses and row choices change the object behind selectedFontBase(), and confirm()
 * passes that to the receiver either as an addition or as an edit with its index. The rows, the
 * highlighted paragraph item and the sample size are kept apart from the preset's own fields, so
 * several tests check moments when the two differ.
 */
#include "TestCatalogue.h"

#include "textstyles/FontStyleEditorState.h"

#include <gtest/gtest.h>

namespace {

using textboxes::FontBase;
using textboxes::FontParagraphType;
using textstyles::FontStyleEditorState;
using Item = FontStyleEditorState::Item;

// Records deliveries in order. It holds the shared pointers, so the presets can still be examined
// after confirm() has returned.
class Receiver : public textstyles::INewPenViewDelegate {
public:
    void didAddFontStyle(const std::shared_ptr<FontBase> &font) override { added << font; }
    void didEditFontStyle(int index, const std::shared_ptr<FontBase> &font) override
    {
        edited << std::make_pair(index, font);
    }
    QList<std::shared_ptr<FontBase>> added;
    QList<std::pair<int, std::shared_ptr<FontBase>>> edited;
};

std::shared_ptr<FontBase> headerPreset()
{
    // The name is that of a family, not of a face such as "ZSerif-Bold". The test on opening a
    // preset relies on it being kept as given.
    auto preset = std::make_shared<FontBase>(QStringLiteral("Z Serif"), false, false, QColor(Qt::red),
                                             QStringLiteral("Header"), 18, FontParagraphType::Header);
    preset->recordName = QStringLiteral("FontStyle.1");
    return preset;
}

TEST(FontStyleEditorStateTest, ANewPresetStartsFromTheDefaultsAndConfirmsAsF1)
{
    FontStyleEditorState state(testCatalogue());
    state.load();
    EXPECT_EQ(state.confirmTitle(), QStringLiteral("Add"));
    EXPECT_EQ(state.selectedFontBase()->mCustomName, QStringLiteral("F1"));
    EXPECT_EQ(state.selectedParagraphItem(), FontParagraphType::Mono);
    Receiver receiver;
    // The default name "F1" is not empty, so confirming works without a call to setCustomName().
    EXPECT_EQ(state.confirm(&receiver), FontStyleEditorState::Confirmation::Added);
    ASSERT_EQ(receiver.added.size(), 1);
    // New presets start at size 20; the size tests below count from there.
    EXPECT_EQ(receiver.added.first()->mFontSize, 20);
    EXPECT_TRUE(receiver.edited.isEmpty());
}

TEST(FontStyleEditorStateTest, EditingWorksOnACopySoCancelLeavesThePresetAlone)
{
    const auto preset = headerPreset();
    // 3 is the place of the preset in the caller's list. The editor does not look it up, it hands
    // it back with the edit.
    FontStyleEditorState state(testCatalogue(), *preset, 3);
    state.load();
    EXPECT_EQ(state.confirmTitle(), QStringLiteral("Edit"));
    state.press(Item::Bigger);
    state.press(Item::Underline);
    state.setCustomName(QStringLiteral("Changed"));
    // Cancel: nothing is sent, and the strip's object is as it was.
    EXPECT_EQ(preset->mFontSize, 18);
    EXPECT_FALSE(preset->mIsFontUnderline);
    EXPECT_EQ(preset->mCustomName, QStringLiteral("Header"));

    Receiver receiver;
    EXPECT_EQ(state.confirm(&receiver), FontStyleEditorState::Confirmation::Edited);
    ASSERT_EQ(receiver.edited.size(), 1);
    EXPECT_EQ(receiver.edited.first().first, 3);
    const auto &result = *receiver.edited.first().second;
    // One press of Bigger adds 2, so 18 becomes 20.
    EXPECT_EQ(result.mFontSize, 20);
    EXPECT_TRUE(result.mIsFontUnderline);
    EXPECT_EQ(result.mCustomName, QStringLiteral("Changed"));
    // The two compare equal although size, underline and custom name now differ, so equality of
    // presets goes by the record name and not by content. Comparing whole presets would therefore
    // not show whether an edit took effect, which is why the fields are checked one by one above.
    EXPECT_EQ(result, *preset) << "the copy keeps the record name";
}

TEST(FontStyleEditorStateTest, OpeningAPresetSelectsItsFamilyAndItsParagraphType)
{
    FontStyleEditorState state(testCatalogue(), *headerPreset(), 0);
    state.load();
    // The test catalogue lists Helvetica, Plain Sans and Z Serif in rows 0, 1 and 2.
    EXPECT_EQ(state.selectedFamilyRow(), 2);
    EXPECT_EQ(state.fontNames(), (QStringList{QStringLiteral("ZSerif"), QStringLiteral("ZSerif-Bold")}));
    EXPECT_EQ(state.selectedFaceRow(), -1) << "the face column moves only with a style or size item";
    // The first family selected applies the preset's own font name instead of the family's first
    // face. load() found the family here and has already used up that one occasion.
    EXPECT_FALSE(state.isFirstShowing());
    EXPECT_EQ(state.selectedFontBase()->mFontName, QStringLiteral("Z Serif")) << "its own face, once";
    EXPECT_EQ(state.selectedParagraphItem(), FontParagraphType::Header);
}

TEST(FontStyleEditorStateTest, AFacePreviewsAt20AndTheNextSizePressShowsThePresetsSize)
{
    FontStyleEditorState state(testCatalogue(), *headerPreset(), 0);
    state.load();
    // The first showing is over after load(), so this choice replaces the font name with the first
    // face of the new family.
    state.selectFamilyRow(0);
    EXPECT_EQ(state.selectedFontBase()->mFontName, QStringLiteral("Helvetica")) << "the family's first face";
    // The sample is drawn at 20 while the preset still holds 18.
    EXPECT_EQ(state.sampleFont()->pointSize, 20);
    EXPECT_FALSE(state.selectedParagraphItem()) << "no paragraph item is shown after a face";
    EXPECT_EQ(state.selectedFontBase()->mParagraphType, FontParagraphType::Header) << "though the type stays";
    state.press(Item::Smaller);
    // The step counts from the preset's 18, not from the 20 on show: 18 − 2 = 16. Taking the
    // preview size as the start would give 18.
    EXPECT_EQ(state.selectedFontBase()->mFontSize, 16);
    EXPECT_EQ(state.sampleFont()->pointSize, 16);
    // The size press also moves the face column to the preset's face.
    EXPECT_EQ(state.selectedFaceRow(), 0);
}

TEST(FontStyleEditorStateTest, BoldAndItalicChangeTheFaceWithinItsFamily)
{
    FontStyleEditorState state(testCatalogue());
    // This has to be set before load(): the default face is not in the test catalogue, and bold
    // and italic do nothing for an unknown face.
    state.selectedFontBase()->mFontName = QStringLiteral("Helvetica");
    state.load();
    state.press(Item::Bold);
    EXPECT_TRUE(state.isItemSelected(Item::Bold));
    EXPECT_EQ(state.selectedFontBase()->mFontName, QStringLiteral("Helvetica-Bold"));
    // Faces are ordered by weight and then by length of name: Helvetica, Helvetica-Oblique,
    // Helvetica-Bold. That puts bold in row 2.
    EXPECT_EQ(state.selectedFaceRow(), 2);
    state.press(Item::Italic);
    EXPECT_EQ(state.selectedFontBase()->mFontName, QStringLiteral("Helvetica-BoldOblique"));
    state.press(Item::Bold);
    EXPECT_FALSE(state.isItemSelected(Item::Bold));
    EXPECT_EQ(state.selectedFontBase()->mFontName, QStringLiteral("Helvetica-Oblique"));
}

TEST(FontStyleEditorStateTest, APresetWhoseFaceIsUnknownStillTakesSizesButNotTraits)
{
    FontStyleEditorState state(testCatalogue());  // "SFProDisplay-Regular" is not listed
    state.load();
    EXPECT_FALSE(state.sampleFont());
    // No family matched while loading, so the one use of the preset's own name is still to come.
    EXPECT_TRUE(state.isFirstShowing());
    state.press(Item::Bold);
    // Without a known face there is no family to search for a bold one, so the name stays.
    EXPECT_EQ(state.selectedFontBase()->mFontName, QStringLiteral("SFProDisplay-Regular"));
    state.press(Item::Bigger);
    // Sizes need no catalogue entry: 20 + 2 = 22.
    EXPECT_EQ(state.selectedFontBase()->mFontSize, 22);
    // The first family picked applies the preset's own face name once.
    state.selectFamilyRow(1);
    EXPECT_EQ(state.selectedFontBase()->mFontName, QStringLiteral("SFProDisplay-Regular"));
    EXPECT_FALSE(state.isFirstShowing());
    state.selectFamilyRow(1);
    // The same row chosen again now gives the family's first face, because the first choice used
    // up the exception.
    EXPECT_EQ(state.selectedFontBase()->mFontName, QStringLiteral("PlainSans-Light"));
}

TEST(FontStyleEditorStateTest, ParagraphTypesAreStoredAndShown)
{
    // Mono is left out because a new preset starts with it, so it would pass even if the press did
    // nothing.
    for (FontParagraphType type : {FontParagraphType::Title, FontParagraphType::Header, FontParagraphType::Sub_Header,
                                   FontParagraphType::Body}) {
        FontStyleEditorState state(testCatalogue());
        state.load();
        state.pressParagraphType(type);
        EXPECT_EQ(state.selectedFontBase()->mParagraphType, type);
        // Reopening from the preset alone shows that the type is stored in it and not just in the
        // first editor.
        FontStyleEditorState reopened(testCatalogue(), *state.selectedFontBase(), 0);
        reopened.load();
        EXPECT_EQ(reopened.selectedParagraphItem(), type);
    }
}

TEST(FontStyleEditorStateTest, TheCustomNameKeepsTenCharactersAndRefusesLongerChangesWhole)
{
    // What counts is the length after the change. "abcdefghij" with 1 character replaced stays at
    // 10 and is allowed; with none replaced it would be 11 and is refused. "abc" plus 10
    // characters would be 13, and the whole insertion is refused instead of being cut to fit.
    const struct {
        const char *current;
        int replaced;
        const char *replacement;
        bool allowed;
    } cases[] = {{"", 0, "much longer than ten", true},  // an empty field accepts anything
                 {"abcdefghi", 0, "j", true},
                 {"abcdefghij", 0, "k", false},
                 {"abcdefghij", 1, "k", true},
                 {"abc", 0, "defghijklm", false}};
    for (const auto &c : cases)
        EXPECT_EQ(FontStyleEditorState::shouldChangeCustomName(QString::fromLatin1(c.current), c.replaced,
                                                               QString::fromLatin1(c.replacement)),
                  c.allowed)
            << c.current << " + " << c.replacement;

    FontStyleEditorState state(testCatalogue());
    state.setCustomName(QStringLiteral("Twelve chars"));
    // Setting the name cuts it instead of refusing it: of 12 characters the first 10 remain. This
    // also limits an overlong text that an empty field accepted.
    EXPECT_EQ(state.selectedFontBase()->mCustomName, QStringLiteral("Twelve cha"));
}

TEST(FontStyleEditorStateTest, AnEmptyNameIsNotConfirmed_ANameOfSpacesIs)
{
    FontStyleEditorState state(testCatalogue());
    Receiver receiver;
    state.setCustomName(QString());
    // A refused confirmation sends nothing and leaves the state usable, so the same object can be
    // confirmed again below once it has a name.
    EXPECT_EQ(state.confirm(&receiver), FontStyleEditorState::Confirmation::NeedsCustomName);
    EXPECT_TRUE(receiver.added.isEmpty());
    state.setCustomName(QStringLiteral("   "));
    EXPECT_EQ(state.confirm(&receiver), FontStyleEditorState::Confirmation::Added);
    EXPECT_EQ(receiver.added.size(), 1);
}

}  // namespace
