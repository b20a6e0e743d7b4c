// The screen of a video link: time stamps as text, the player's height, the comment menu, the watch
// address at a second; comments listed, added, edited, timed and deleted through the screen's rows, and
// nothing stored for empty or unchanged text; the link's comments badge on the page. Screenshots:
// videolink-*.png.

#include "Screenshot.h"
#include "WaitHelpers.h"

#include "annotations/AnnotationKinds.h"
#include "media/videolink/CommentTime.h"
#include "media/videolink/YoutubeTableCell.h"
#include "media/videolink/YoutubeViewController.h"
#include "overlay/VideoLinkView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace media {
namespace {

// Minutes appear once they are at least 1, and hours likewise. The seconds are padded to two
// digits, while the minutes after an hour are not: 3903 = 1 × 3600 + 5 × 60 + 3 reads "1:5:03",
// and 3600 reads "1:0:00". A negative time reads as zero.
TEST(CommentTimeTest, TimeStampsReadAsSecondsMinutesOrHours)
{
    struct Case {
        int seconds;
        const char *text;
    };
    for (const Case &c : {Case{5, ":05"}, Case{65, "1:05"}, Case{3599, "59:59"}, Case{3600, "1:0:00"},
                          Case{3903, "1:5:03"}, Case{-4, ":00"}}) {
        EXPECT_EQ(formatCommentTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(CommentTimeTest, PlayerHeightAndMenuEntries)
{
    // The height is 9/16 of the width while that fits: 800 × 9 / 16 = 450. In a window 400 high it
    // is cut to 340, which leaves 60 below the player, and a window 60 high still gives it 10
    // instead of nothing.
    EXPECT_EQ(videoPlayerHeight(800, 600), 450);
    EXPECT_EQ(videoPlayerHeight(800, 400), 340);
    EXPECT_EQ(videoPlayerHeight(800, 60), 10);
    // The first flag stands for a time and the second for a text, as the rows of the screen test
    // below confirm. The order of the entries is part of the check, and "Delete" stays when both
    // flags are false.
    EXPECT_EQ(commentMenuEntries(true, true), (QStringList{"Edit Timestamp", "Edit Comment", "Delete"}));
    EXPECT_EQ(commentMenuEntries(false, false), QStringList{"Delete"});
}

TEST(CommentTimeTest, WatchAddressesOnlyForValidIds)
{
    const auto at = watchAddressAt(QStringLiteral("dQw4w9WgXcQ"), 95);
    ASSERT_TRUE(at);
    EXPECT_TRUE(at->toString().endsWith(QStringLiteral("watch?v=dQw4w9WgXcQ&t=95s"))) << at->toString().toStdString();
    // Second 0 is the start of the video, so the address carries no time parameter at all.
    EXPECT_FALSE(watchAddressAt(QStringLiteral("dQw4w9WgXcQ"), 0)->toString().contains(QStringLiteral("&t=")));
    // An id that is empty or holds a space, an ampersand, a slash or markup gives no address, so
    // an id cannot add parameters or path parts of its own.
    for (const char *id : {"", "a b", "x&autoplay=1", "../x", "id\"><script>"})
        EXPECT_FALSE(watchAddressAt(QString::fromLatin1(id), 3)) << id;
}

TEST(VideoLinkViewTest, TheCommentsBadgeShowsOnlyWithAHandlerAndTakesItsTap)
{
    overlay::VideoLinkView view(QStringLiteral("dQw4w9WgXcQ"));
    view.resize(240, 160);
    // The badge's place is worked out from the view's size, so the view must be resized before
    // this and keep that size for the taps below.
    const auto badge = overlay::videoCommentsBadgeRect(view.size());
    ASSERT_TRUE(badge);
    EXPECT_FALSE(view.tapAt(badge->center()));  // no handler: no badge
    int opened = 0;
    view.setCommentsRequested([&] { ++opened; });
    EXPECT_TRUE(view.offersComments());
    EXPECT_TRUE(view.tapAt(badge->center()));
    EXPECT_EQ(opened, 1);
    // A view of 60 × 40 has no room for the badge, and the empty result is what callers have to
    // test for.
    EXPECT_FALSE(overlay::videoCommentsBadgeRect(QSizeF(60, 40)));
}

// Runs the comments screen on a real store in a temporary folder that holds one note with one
// video annotation. Tests add comments first, then call save() and openScreen(), and work through
// the rows as a user would.
class VideoCommentsScreenTest : public ::testing::Test {
protected:
    // A failed assertion in here keeps the test body from running, so tests may use manager and
    // video without checking them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        auto &context = *manager->mainThreadManagedObjectContext();
        auto &factories = manager->factories();
        auto note = factories.createNote(nullptr, context, false);
        video = factories.createAnnotation(factories.availableAnnotationGroup(note, context, false, false, false),
                                           context, false);
        video->setType(annotations::kinds::YoutubeVideo);
        video->setVideoid(QStringLiteral("dQw4w9WgXcQ"));
        // Saving here leaves the context without changes of its own, so that a later hasChanges()
        // tells about the test's own steps.
        save();
    }
    void TearDown() override
    {
        // The screen was built on *manager, so it goes first. Pending saves are then waited for,
        // because they still write to the temporary folder, which is removed with the fixture.
        screen.reset();
        test::spinUntil([&] { return manager->pendingSaves() == 0; }, 10000);
        manager.reset();
    }
    // Saving reports its end through a callback, so the event loop has to run until that comes. A
    // failed assertion ends this helper and marks the test as failed, but the calling test goes
    // on.
    void save()
    {
        bool saved = false;
        manager->saveContext(manager->mainThreadManagedObjectContext(), [&](const auto &) { saved = true; });
        ASSERT_TRUE(test::spinUntil([&] { return saved; }, 10000));
    }
    void openScreen()
    {
        screen = std::make_unique<YoutubeViewController>(*manager, video);
        // Addresses are recorded instead of being handed to a browser. Returning true tells the
        // screen that the address was opened.
        screen->setOpenAddress([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // The width decides the player's height checked later: 560 × 9 / 16 = 315, which fits well
        // into 520.
        screen->resize(560, 520);
        screen->show();
        testsupport::settleLayout(screen.get());
    }
    // The comment exists just in the main context until save() is called. Passing std::nullopt as
    // the time makes an untimed comment.
    std::shared_ptr<persistence::Comment> addComment(const QString &text, std::optional<int> time)
    {
        auto comment = manager->factories().createComment(video, *manager->mainThreadManagedObjectContext(), false);
        comment->setComment(text);
        comment->setTime(time);
        return comment;
    }
    // Goes through the same steps as typing in a row: editing begins, the text changes, and the
    // end of editing is what hands the text over. The event loop then runs briefly, so that work
    // queued by that last step is done before the caller checks.
    void type(YoutubeTableCell *cell, const QString &text)
    {
        cell->beginCommentEditing();
        cell->textView()->setText(text);
        cell->endCommentEditing();
        test::spinFor(20);
    }

    // Declared first and therefore destroyed last, after everything that may have files open in
    // the folder.
    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::shared_ptr<persistence::Annotation> video;
    std::unique_ptr<YoutubeViewController> screen;
    // Filled by the handler set in openScreen(), in the order of the clicks.
    QList<QUrl> opened;
};

TEST_F(VideoCommentsScreenTest, CommentsAreListedByAgeAboveTheAddRowAndPlayFromTheirSecond)
{
    addComment(QStringLiteral("The chorus starts"), 95);
    // The short waits give the comments different ages. Without them two could be equally old, and
    // the order of the rows would not be determined.
    test::spinFor(5);
    addComment(QStringLiteral("No time yet"), std::nullopt);
    test::spinFor(5);
    addComment(QStringLiteral("Hours in"), 3903);
    save();
    openScreen();
    // Three comments and the add row, which comes last.
    ASSERT_EQ(screen->rowCount(), 4);
    EXPECT_EQ(screen->cellAt(0)->timeButton()->text(), QStringLiteral("1:35"));
    EXPECT_EQ(screen->cellAt(1)->timeButton()->text(), QStringLiteral("+ Add Timestamp"));
    EXPECT_EQ(screen->cellAt(2)->timeButton()->text(), QStringLiteral("1:5:03"));
    EXPECT_EQ(screen->cellAt(0)->textView()->text(), QStringLiteral("The chorus starts"));
    YoutubeTableCell *addRow = screen->cellAt(3);
    // The add row has no comment behind it and shows its button until editing begins. isHidden()
    // asks about the widget's own state, so the answer does not depend on whether its parents are
    // on screen.
    EXPECT_FALSE(addRow->comment());
    EXPECT_TRUE(addRow->textView()->isHidden());
    EXPECT_FALSE(addRow->addButton()->isHidden());
    EXPECT_EQ(screen->playerView()->height(), 315);  // 560 × 9 / 16
    // The flags follow the rows: the first comment has a time and a text, the second a text
    // without a time.
    EXPECT_EQ(screen->cellAt(0)->menuEntries(), commentMenuEntries(true, true));
    EXPECT_EQ(screen->cellAt(1)->menuEntries(), commentMenuEntries(false, true));

    // A timed comment's button opens the video at its second, here 95, while the play button below
    // opens it from the start, without a time.
    screen->cellAt(0)->timeButton()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toString().endsWith(QStringLiteral("&t=95s")));
    screen->playButton()->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_FALSE(opened.last().toString().contains(QStringLiteral("&t=")));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveScreenshot(screen.get(), QStringLiteral("videolink-comments-") + suffix);
    });
}

TEST_F(VideoCommentsScreenTest, TheAddRowStoresOneCommentAndEmptyOrUnchangedTextStoresNothing)
{
    openScreen();
    ASSERT_EQ(screen->rowCount(), 1);
    // Ending the edit with no text must bring the add row back as it was: still one row, no
    // comment made, and the button showing again.
    type(screen->cellAt(0), QString());
    EXPECT_EQ(screen->rowCount(), 1);
    EXPECT_TRUE(video->comments().isEmpty());
    EXPECT_FALSE(screen->cellAt(0)->addButton()->isHidden());

    type(screen->cellAt(0), QStringLiteral("Great intro"));
    // The new comment takes row 0 and a fresh add row follows it, hence two rows.
    ASSERT_TRUE(test::spinUntil([&] { return screen->rowCount() == 2; }, 3000));
    ASSERT_EQ(screen->comments().comments().size(), 1);
    EXPECT_EQ(screen->comments().comments().first()->comment(), QStringLiteral("Great intro"));
    // The save runs on after the row appears, so it has to finish before hasChanges() can show
    // that nothing was left unsaved.
    ASSERT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0; }, 10000));
    EXPECT_FALSE(manager->mainThreadManagedObjectContext()->hasChanges());

    // Unchanged text saves nothing; an existing comment's emptied text is removed, the comment kept.
    const auto comment = screen->comments().comments().first();
    // Row 0 is now the stored comment and no longer the add row, so the same call edits instead of
    // adding.
    type(screen->cellAt(0), QStringLiteral("Great intro"));
    EXPECT_FALSE(manager->mainThreadManagedObjectContext()->hasChanges());
    EXPECT_EQ(manager->pendingSaves(), 0);
    type(screen->cellAt(0), QString());
    ASSERT_TRUE(test::spinUntil([&] { return !comment->comment().has_value(); }, 3000));
    EXPECT_EQ(screen->comments().comments().size(), 1);
}

TEST_F(VideoCommentsScreenTest, TimesAreSetFromTheEditorAndCommentsDeletedFromTheMenu)
{
    const auto untimed = addComment(QStringLiteral("Look here"), std::nullopt);
    save();
    openScreen();
    // Starts at -1 so that an empty value afterwards proves two things: the question was asked,
    // and it was given no current time.
    std::optional<int> offered = -1;
    // Answers in place of the time dialogue, which would otherwise wait for a user. It must be set
    // before the button is clicked.
    screen->setAskTime([&](std::optional<int> current) {
        offered = current;
        return std::optional<int>(95);
    });
    // An untimed comment's button asks for a time instead of playing.
    screen->cellAt(0)->timeButton()->click();
    EXPECT_FALSE(offered.has_value());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(untimed->time(), 95);
    EXPECT_EQ(screen->cellAt(0)->timeButton()->text(), QStringLiteral("1:35"));
    // With a time set, the menu gains "Edit Timestamp" and has all three entries.
    EXPECT_EQ(screen->cellAt(0)->menuEntries().size(), 3);

    screen->cellAt(0)->chooseMenuEntry(QStringLiteral("Delete"));
    EXPECT_EQ(screen->rowCount(), 1);
    // The test's own shared pointer keeps the object readable after its deletion.
    EXPECT_TRUE(untimed->isDeleted());
    EXPECT_TRUE(screen->cellAt(0)->menuEntries().isEmpty());  // the add row has no menu
    // The deletion is saved in the background as well, and the test ends once that is done.
    ASSERT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0; }, 10000));
}

}  // namespace
}  // namespace media
