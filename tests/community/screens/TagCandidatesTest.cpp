// The upload screen's tag suggestions: which "#" word is being typed, the candidates for it, and the
// chosen tag put into the text; and the list under the description in a window.
#include "community/screens/NotePublisher.h"
#include "community/screens/SocialUploadViewController.h"
#include "community/screens/TagCandidates.h"
#include "platform/foundation/OperationQueue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace communitytest {
namespace {

using community::screens::TagCandidates;

// The cases pin down both ends of the word: it has to start with a hash that nothing is glued to,
// and it has to stop exactly where the cursor stands. Text after the cursor is allowed as long as
// it does not continue the word.
TEST(TagCandidates, TheWordBeingTypedIsAHashWordEndingAtTheCursor)
{
    const struct {
        const char *text;
        // Counted in characters from the start: "rings of " is nine and "#sat" four, so 13 is the
        // end of "#sat" but falls between the t and the u of "#saturn".
        int cursor;
        const char *word;  // null: none
    } cases[] = {
        {"rings of #sat", 13, "#sat"},
        {"#", 1, "#"},
        {"rings of #sat and more", 13, "#sat"},
        {"rings of #saturn", 13, nullptr},  // inside the word
        {"C# code", 2, nullptr},            // glued to a word before it
        {"no tag here", 5, nullptr},
        {"#a #b", 5, "#b"},
        {"", 0, nullptr},
    };
    for (const auto &c : cases) {
        const auto word = TagCandidates::wordBeingTyped(QString::fromUtf8(c.text), c.cursor);
        if (!c.word)
            EXPECT_FALSE(word) << c.text;
        else {
            // Stops the test before the empty result would be dereferenced on the next line.
            ASSERT_TRUE(word) << c.text;
            EXPECT_EQ(word->text, QString::fromUtf8(c.word)) << c.text;
        }
    }
}

TEST(TagCandidates, CandidatesAreSortedOnceEachAndTheChosenOneReplacesTheWord)
{
    TagCandidates tags;
    // Five names go in and three come out: "saturn" and "#saturn" become one tag, the empty name
    // is dropped, and the rest get a hash and are sorted.
    tags.setAllTags({QStringLiteral("saturn"), QStringLiteral("rings"), QStringLiteral("#saturn"), QStringLiteral("sat"), QString()});
    EXPECT_EQ(tags.allTags(), (QStringList{QStringLiteral("#rings"), QStringLiteral("#sat"), QStringLiteral("#saturn")}));
    EXPECT_EQ(tags.filtered(QStringLiteral("#")), tags.allTags());
    EXPECT_EQ(tags.filtered(QStringLiteral("#sa")), (QStringList{QStringLiteral("#sat"), QStringLiteral("#saturn")}));
    EXPECT_TRUE(tags.filtered(QStringLiteral("#x")).isEmpty());
    int cursor = 12;  // after "#sa"
    // The tag brings a space of its own and the one already in the text stays, hence two before
    // "and". The cursor is passed by reference and ends behind the new space: 9 + 7 + 1 = 17.
    EXPECT_EQ(TagCandidates::insert(QStringLiteral("rings of #sa and"), cursor, QStringLiteral("#saturn")),
              QStringLiteral("rings of #saturn  and"));
    EXPECT_EQ(cursor, 17);
}

TEST(TagCandidates, TheUploadScreenSuggestsWhileTypingAndAClickPutsTheTagIn)
{
    foundation::OperationQueue queue;
    // A null first argument is enough here, since the test types and chooses tags but never
    // publishes.
    community::screens::NotePublisher publisher(nullptr, queue, QString());
    community::screens::SocialUploadViewController screen(publisher);
    screen.resize(340, 600);
    screen.show();
    screen.setPopularTags({QStringLiteral("saturn"), QStringLiteral("sat"), QStringLiteral("rings")});
    screen.prepareUpload(QStringLiteral("Rings"), {}, QStringLiteral("Note.1"));
    QPlainTextEdit *field = screen.descriptionField();
    field->setFocus();
    for (const QChar c : QStringLiteral("Moons #sa")) {
        // The key code is 0 and the character travels as the event's text, which is what the field
        // inserts. Sending the keys one by one lets the list follow the word as it grows.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    ASSERT_TRUE(screen.tagList()->isVisible());
    // "#sa" matches "#sat" and "#saturn" but not "#rings". The count is asserted because item(1)
    // is dereferenced next.
    ASSERT_EQ(screen.tagList()->count(), 2);
    EXPECT_EQ(screen.tagList()->item(1)->text(), QStringLiteral("#saturn"));
    // Emitting the list's own signal stands for the click, so the test does not depend on where
    // the row is drawn.
    emit screen.tagList()->itemClicked(screen.tagList()->item(1));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Moons #saturn "));
    EXPECT_FALSE(screen.tagList()->isVisible());
    // A word without candidates lists itself; choosing it only closes the list.
    for (const QChar c : QStringLiteral("#zz")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    // The space left behind "#saturn" lets "#zz" begin a word of its own, so the list opens again.
    ASSERT_EQ(screen.tagList()->count(), 1);
    EXPECT_EQ(screen.tagList()->item(0)->text(), QStringLiteral("#zz"));
    emit screen.tagList()->itemClicked(screen.tagList()->item(0));
    // Unlike the chosen candidate above, the word gets no space after it.
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Moons #saturn #zz"));
    EXPECT_FALSE(screen.tagList()->isVisible());
}

}  // namespace
}  // namespace communitytest
