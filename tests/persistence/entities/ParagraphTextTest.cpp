/*
 * Checks how a paragraph keeps styled text in two places: as archived bytes in its stored textData
 * and as a ready value in textTemp, which reading prefers. Setting text fills both, while another
 * context sees just the bytes. Bytes that cannot be read give empty text and one logged warning,
 * which WarningCapture collects through a global list.
 */
#include "EntityFixture.h"

#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/text/AttributedStringCoder.h"

#include <QStringList>

using namespace persistence;

namespace {

// Global because a Qt message handler is a plain function and cannot carry an object along.
QStringList capturedWarnings;

void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        capturedWarnings.append(message);
}

// Collects the warnings logged while it lives.
class WarningCapture {
public:
    // Installing the handler returns the one before it, which the destructor puts back. The list
    // is emptied here, so every capture starts at zero, and a nested capture would wipe what the
    // outer one had collected.
    WarningCapture() : m_previous(qInstallMessageHandler(captureWarning)) { capturedWarnings.clear(); }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &warnings() const { return capturedWarnings; }

private:
    QtMessageHandler m_previous;
};

// Two runs with different attributes make up "  \tTitle here". The blanks and the tab in front
// matter to the display name test.
text::AttributedString styledText()
{
    text::TextAttributes bold;
    bold.font = text::Font{QStringLiteral("Sans"), 14, 700, false};
    text::TextAttributes link;
    link.link = QStringLiteral("https://example.org");
    link.foregroundColor = QColor(Qt::blue);
    text::AttributedString text(QStringLiteral("  \tTitle "), bold);
    text.append(text::AttributedString(QStringLiteral("here"), link));
    return text;
}

class ParagraphTextTest : public EntityFixture {
protected:
    // A notebook whose only paragraph is returned.
    std::shared_ptr<TParagraph> paragraphOfNewNotebook()
    {
        // Builds the chain note, block, column, group, paragraph. Four parent() calls therefore
        // lead from the paragraph back to the note.
        auto note = make<Note>(stores.cloud);
        note->setIsNotebook(true);
        auto block = make<TBlock>();
        block->setParent(note);
        auto column = make<TColumn>();
        column->setParent(block);
        auto group = make<TParagraphGroup>();
        group->setParent(column);
        auto paragraph = make<TParagraph>();
        paragraph->setParent(group);
        return paragraph;
    }
};

TEST_F(ParagraphTextTest, TextIsStoredAsItsArchiveAndKeptInMemory)
{
    context->performAndWait([&] {
        auto paragraph = paragraphOfNewNotebook();
        EXPECT_EQ(paragraph->attributedText(), text::AttributedString()) << "no text at all reads as empty";

        // Sizes other than zero make it visible that setting a text resets them, as measurements
        // of the old text no longer fit.
        paragraph->tempWidth = 300;
        paragraph->tempHeight = 40;
        paragraph->setAttributedText(styledText());
        EXPECT_EQ(paragraph->textData(), text::archiveAttributedString(styledText()));
        EXPECT_EQ(paragraph->textTemp, styledText());
        EXPECT_EQ(paragraph->tempWidth, 0);
        EXPECT_EQ(paragraph->tempHeight, 0);
        EXPECT_EQ(paragraph->attributedText(), styledText());

        // Without the kept text the stored bytes are read, and reading keeps nothing.
        paragraph->textTemp.reset();
        EXPECT_EQ(paragraph->attributedText(), styledText());
        EXPECT_FALSE(paragraph->textTemp);

        // The kept text wins over the bytes.
        paragraph->textTemp = text::AttributedString(QStringLiteral("kept"));
        EXPECT_EQ(paragraph->attributedText().string(), QStringLiteral("kept"));
    });
}

TEST_F(ParagraphTextTest, SavedTextReadsBackInAnotherContext)
{
    store::ObjectID id;
    context->performAndWait([&] {
        auto paragraph = paragraphOfNewNotebook();
        paragraph->setAttributedText(styledText());
        save();
        // Taken after the save, so the ID stands for a stored object that a different context can
        // look up.
        id = paragraph->objectID();
    });
    auto other = store::ManagedObjectContext::create(
        store::ManagedObjectContext::ConcurrencyType::PrivateQueue, stores.coordinator);
    other->performAndWait([&] {
        auto paragraph = std::dynamic_pointer_cast<TParagraph>(other->objectWithID(id));
        ASSERT_TRUE(paragraph);
        // The kept text belongs to the object in the first context. This one starts without it, so
        // the next read has to go through the stored bytes.
        EXPECT_FALSE(paragraph->textTemp);
        EXPECT_EQ(paragraph->attributedText(), styledText());
        auto note = paragraph->parent()->parent()->parent()->parent();
        ASSERT_TRUE(note);
        EXPECT_EQ(note->displayName(), QStringLiteral("Title here")) << "leading blanks and tabs removed";
    });
}

TEST_F(ParagraphTextTest, BytesThatDoNotReadGiveEmptyTextAndAWarning)
{
    const QByteArray archive = text::archiveAttributedString(styledText());
    const struct {
        const char *why;
        QByteArray data;
    } cases[] = {
        {"plain UTF-8", QByteArrayLiteral("Title")},
        {"an empty value", QByteArray()},
        {"a truncated archive", archive.left(archive.size() / 2)},
        {"an archive of a string, not of text",
         foundation::encodeArchive(foundation::ArchiveValue(QStringLiteral("Title")))},
    };
    for (const auto &c : cases) {
        context->performAndWait([&] {
            auto paragraph = paragraphOfNewNotebook();
            // A stored value of no bytes is not the same as no value: it fails to read like the
            // others and is expected to warn once.
            paragraph->setTextData(c.data);
            // Starts after the setup, so only warnings from reading are counted. The count is
            // checked before displayName is called, which works from the same text.
            WarningCapture capture;
            EXPECT_EQ(paragraph->attributedText(), text::AttributedString()) << c.why;
            EXPECT_EQ(capture.warnings().size(), 1) << c.why;
            EXPECT_FALSE(paragraph->textTemp) << c.why;
            auto note = paragraph->parent()->parent()->parent()->parent();
            EXPECT_EQ(note->displayName(), QString()) << c.why << ": a first paragraph that does not read";
            // Discards the unsaved notebook, so the next case does not add to it.
            context->rollback();
        });
    }
}

}  // namespace
