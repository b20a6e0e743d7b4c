/*
 * Checks FreeTextBoxSession, which joins a text box being edited to the preset strip and to the
 * font editor. The box is a real FreeTextBoxItem on a scene, so selections and insertions go
 * through Qt's text cursor. A preset click restyles the whole text and saves at once. The font
 * editor uses the session as its host for the selection and typing attributes, and its result goes
 * back into the box through a callback, with the save left for later. Changes and saves are
 * counted separately to keep these two paths apart.
 */
#include "FakeTextHost.h"
#include "TestCatalogue.h"

#include "annotations/layers/FreeTextBoxItem.h"
#include "textboxes/FontBase.h"
#include "textstyles/FreeTextBoxSession.h"
#include "textstyles/FreeTextPresets.h"

#include <QGraphicsScene>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

using annotations::FreeTextBoxItem;
using textboxes::FontBase;
using textboxes::FontParagraphType;
using text::Font;

// A text box being edited on a scene, counting what it tells its owner.
class FreeTextBoxSessionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        box = new FreeTextBoxItem;
        // The scene takes ownership of the box and deletes it, so the fixture holds a plain
        // pointer and must not delete it itself.
        scene.addItem(box);
        box->setTextWidth(200);
        text::TextAttributes attributes;
        attributes.font = Font{QStringLiteral("Helvetica"), 12, 400, false};
        attributes.foregroundColor = QColor(Qt::black);
        box->setAttributedText(text::AttributedString(QStringLiteral("Hello there"), attributes));
        // The callbacks are set after the initial text, so filling the box does not count as a
        // change.
        box->changedCallback = [this] { ++changes; };
        box->needSaveCallback = [this] { ++saves; };
        box->beginEditing();
        // The first preset has the same font, size and colour as the text in the box, and the
        // second differs in all three. The tests for the highlight and for restyling depend on
        // this.
        presets = {std::make_shared<FontBase>(QStringLiteral("Helvetica"), false, false, QColor(Qt::black),
                                              QStringLiteral("Body"), 12, FontParagraphType::Body),
                   std::make_shared<FontBase>(QStringLiteral("Z Serif"), false, false, QColor(Qt::red),
                                              QStringLiteral("Title"), 22, FontParagraphType::Title)};
    }

    QGraphicsScene scene;
    FreeTextBoxItem *box = nullptr;
    QList<std::shared_ptr<FontBase>> presets;
    int changes = 0;
    int saves = 0;
};

TEST_F(FreeTextBoxSessionTest, ThePresetMatchingTheTextIsHighlightedAtTheStart)
{
    textstyles::FreeTextBoxSession session(testCatalogue(), box, presets);
    EXPECT_EQ(session.selectedFontIdx(), 0);
    EXPECT_EQ(session.highlightedFonts(), QList<int>{0});
}

TEST_F(FreeTextBoxSessionTest, APresetRestylesTheWholeTextAndSavesAtOnce)
{
    textstyles::FreeTextBoxSession session(testCatalogue(), box, presets);
    QTextCursor cursor(box->document());
    cursor.setPosition(2);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    // textCursor() and setTextCursor() work with copies, so a selection made on a local cursor
    // reaches the box only when it is set back. KeepAnchor holds the anchor at 2, which selects
    // characters 2 to 4.
    box->setTextCursor(cursor);

    session.fontItemClicked(1);
    const text::AttributedString text = box->attributedText();
    EXPECT_EQ(text.string(), QStringLiteral("Hello there"));
    // 0, 6 and 10 are all outside the selection, so a preset limited to the selected characters
    // would fail here.
    for (int i : {0, 6, 10}) {
        EXPECT_EQ(text.attributesAt(i).font->family, QStringLiteral("Z Serif")) << i;
        EXPECT_EQ(text.attributesAt(i).font->pointSize, 22) << i;
        EXPECT_EQ(text.attributesAt(i).foregroundColor, QColor(Qt::red)) << i;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(saves, 1) << "a preset is stored at once, as a typed blank is";
    EXPECT_EQ(session.selectedFontIdx(), 1);
    EXPECT_EQ(box->textCursor().selectionStart(), 2) << "the selection stays";
    EXPECT_EQ(box->textCursor().selectionEnd(), 5);

    session.fontItemClicked(1);
    // There are two presets, so index 7 is past the end of the list and has to be ignored.
    session.fontItemClicked(7);
    EXPECT_EQ(changes, 1) << "the highlighted preset again, or none, changes nothing";
    EXPECT_EQ(saves, 1);
}

TEST_F(FreeTextBoxSessionTest, TheFontEditorRestylesTheSelectionOfTheBoxAndWaitsForTheNextSavePoint)
{
    textstyles::FreeTextBoxSession session(testCatalogue(), box, presets);
    QTextCursor cursor(box->document());
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);

    // The session is passed as the delegate, so the editor finds the selection of the box through
    // it. The text is handed over separately, as it stands at this moment.
    textstyles::FontEditState editor(testCatalogue(), &session, box->attributedText(), false, false);
    // With `false` the new text counts as a change but is not saved, as the two counters below
    // show.
    editor.changedCallback = [&](const text::AttributedString &changed) { box->replaceTextAsChange(changed, false); };
    editor.load();
    editor.toggleBold();
    const text::AttributedString text = box->attributedText();
    EXPECT_EQ(text.attributesAt(0).font->weight, 700);
    // The selection runs from 0 to 5, so character 4 is the last one inside it.
    EXPECT_EQ(text.attributesAt(4).font->weight, 700);
    EXPECT_EQ(text.attributesAt(6).font->weight, 400) << "outside the selection";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(saves, 0) << "stored at the next blank or at the end of editing";
    box->endEditing();
    // Ending the edit saves the change that was still waiting.
    EXPECT_EQ(saves, 1);
}

TEST_F(FreeTextBoxSessionTest, TypingAttributesComeFromTheCaretAndGoToIt)
{
    textstyles::FreeTextBoxSession session(testCatalogue(), box, presets);
    QTextCursor cursor(box->document());
    cursor.setPosition(3);
    box->setTextCursor(cursor);
    const text::TextAttributes typing = session.typingAttributes();
    // The font is optional. Stopping here if it is missing protects the dereferences that follow.
    ASSERT_TRUE(typing.font);
    EXPECT_EQ(typing.font->pointSize, 12);
    text::TextAttributes bigger = typing;
    bigger.font->pointSize = 30;
    bigger.foregroundColor = QColor(Qt::blue);
    session.setTypingAttributes(bigger);
    // The cursor is fetched again after setTypingAttributes(), because the format for the next
    // insertion travels with the cursor. The local one made earlier is a separate copy.
    QTextCursor typed = box->textCursor();
    typed.insertText(QStringLiteral("X"));
    // The inserted character takes index 3, the former caret position, so its attributes show what
    // typing there would produce.
    EXPECT_EQ(box->attributedText().attributesAt(3).font->pointSize, 30);
    EXPECT_EQ(box->attributedText().attributesAt(3).foregroundColor, QColor(Qt::blue));
}

}  // namespace
