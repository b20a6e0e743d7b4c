/*
 * Checks a text storage through what it tells its edit observer and what it reads back afterwards.
 * The fixture records the reported edits in order, and the tests compare them by index, so the
 * edit that fills in the starting text counts as the first. The last test stands apart and looks
 * at a freshly made attachment.
 */
#include "textnotes/RTTextStorage.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using textnotes::RTTextStorage;
using textnotes::TextStorageEdit;

class TextStorageTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Registered before any text goes in, so edits[0] is the insertion of the starting text.
        storage.setEditObserver([this](const TextStorageEdit &edit) { edits.append(edit); });
    }
    RTTextStorage storage;
    QList<TextStorageEdit> edits;
};

TEST_F(TextStorageTest, CharacterEditsReportTheirChangeInLength)
{
    storage.replaceCharacters(0, 0, "abcdefgh");
    // Takes out "cde" and puts in five characters, so the text grows from 8 to 10.
    storage.replaceCharacters(2, 3, "12345");
    EXPECT_EQ(storage.string(), QString("ab12345fgh"));
    storage.replaceCharacters(2, 5, "");
    EXPECT_EQ(storage.string(), QString("abfgh"));
    ASSERT_EQ(edits.size(), 3);
    // The length reported is that of the replaced range, 3, not of the new text; the change is 5 -
    // 3 = 2.
    EXPECT_EQ(edits[1], (TextStorageEdit{TextStorageEdit::kEditedCharacters, 2, 3, 2, false})) << "3 replaced by 5";
    EXPECT_EQ(edits[2].changeInLength, -5);
    EXPECT_FALSE(edits[2].grouped) << "character edits are not wrapped in a begin and end of editing";
}

TEST_F(TextStorageTest, AttributeEditsChangeNoLengthAndAreGrouped)
{
    storage.replaceCharacters(0, 0, "plain bold plain");
    text::TextAttributes bold;
    bold.underline = true;
    storage.setAttributes(bold, 6, 4);
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1], (TextStorageEdit{TextStorageEdit::kEditedAttributes, 6, 4, 0, true}));
    // Starting at -1, which no valid range holds, shows that the call filled in both values.
    int start = -1, length = -1;
    // Index 7 lies inside the run, yet the range returned is that of the whole run, 6 to 10.
    const auto at = storage.attributesAtIndex(7, &start, &length);
    ASSERT_TRUE(at);
    EXPECT_TRUE(at->underline);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 4);
    EXPECT_FALSE(storage.attributesAtIndex(0)->underline);
    // The text has 16 characters, so index 99 yields no attributes instead of those of the last
    // run.
    EXPECT_FALSE(storage.attributesAtIndex(99)) << "outside the text";
    EXPECT_EQ(storage.string(), QString("plain bold plain"));
}

TEST_F(TextStorageTest, TheBackingDocumentCanBeReplaced)
{
    auto document = std::make_unique<QTextDocument>();
    document->setPlainText("from elsewhere");
    storage.setStorage(std::move(document));
    EXPECT_EQ(storage.string(), QString("from elsewhere"));
    // A null document is accepted and reads as empty text.
    storage.setStorage(nullptr);
    EXPECT_TRUE(storage.string().isEmpty());
}

TEST(SmartAttachmentTest, ItsOwnFieldsStartEmptyWhateverItIsMadeFrom)
{
    const textnotes::SmartAttachment made(QByteArray("bytes"), QString("public.png"));
    EXPECT_EQ(made.data, QByteArray("bytes"));
    EXPECT_TRUE(made.recordName.isEmpty());
    EXPECT_EQ(made.pointIdx, 0);
    EXPECT_EQ(made.offset, QPointF(0, 0));
}
