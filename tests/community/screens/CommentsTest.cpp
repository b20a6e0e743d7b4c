// Comments read and written, against the real service, and in the pane's side panel.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityComments.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/SocialCommentsViewController.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "support/Screenshot.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace communitytest {
namespace {

using community::screens::CommunityComments;
using community::screens::SocialMainViewController;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CommentsTest : public CommunityScreensFixture {};

TEST_F(CommentsTest, WhatIsAllowedToBeSent)
{
    // White space alone counts as nothing typed, and the maximum length is inclusive: a text of
    // exactly that many characters may be sent, one more may not.
    const struct {
        QString text;
        bool sent;
    } cases[] = {
        {QStringLiteral("Lovely rings"), true},
        {QStringLiteral("   \n\t"), false},
        {QString(), false},
        {QString(CommunityComments::kMaximumLength, u'a'), true},
        {QString(CommunityComments::kMaximumLength + 1, u'a'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommunityComments::canSend(c.text), c.sent) << c.text.size();
}

TEST_F(CommentsTest, CommentsAreWrittenInTheSidePanelShownOldestFirstAndCountedOnTheRow)
{
    seed(1, 1);
    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 800);
    screen.show();
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    // Waits for the row to be filled in and not just present, because its comments button is
    // clicked next.
    ASSERT_TRUE(waitFor([&] { return screen.noteView()->rowCount() == 1 && !screen.noteView()->cellAt(0)->isShowingSkeleton(); }));

    screen.noteView()->cellAt(0)->commentsButton()->click();
    auto *view = screen.commentsView();
    // Waiting until the reading has ended makes the empty list below mean "no comments", not "not
    // read yet".
    ASSERT_TRUE(waitFor([&] { return view->isVisible() && !screen.comments()->isBusy(); }));
    EXPECT_TRUE(view->shownComments().isEmpty());
    EXPECT_FALSE(view->sendButton()->isEnabled()) << "nothing typed";

    // The second round starts from the field as the first left it, so it also shows that the panel
    // can be used again after sending.
    for (const QString &text : {QStringLiteral("First!"), QStringLiteral("Lovely rings")}) {
        view->textField()->setPlainText(text);
        ASSERT_TRUE(view->sendButton()->isEnabled());
        view->sendButton()->click();
        // Checked without waiting: the field is emptied by the click itself, before the service
        // has answered.
        EXPECT_TRUE(view->textField()->toPlainText().isEmpty());
        // The size is tested before last() is called, as the list may still be empty while the
        // first comment is on its way.
        ASSERT_TRUE(waitFor([&] { return !screen.comments()->isBusy() && view->shownComments().size() >= 1 && view->shownComments().last().endsWith(text); }));
    }
    // A shown comment starts with its author's name and ends with its text. The name may arrive
    // after the text, so it is waited for.
    ASSERT_TRUE(waitFor([&] { return view->shownComments().size() == 2 && view->shownComments().first().startsWith(m_viewer->userName); }));
    EXPECT_TRUE(view->shownComments().first().endsWith(QStringLiteral("First!")));
    EXPECT_EQ(screen.feed().notes().first().notecommentscount, 2) << "the row's count as the service gave it";
    // Runs once for each theme; the suffix keeps the pictures from overwriting one another.
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_comments_") + suffix);
    });

    // Another reader sees both, oldest first.
    CommunityComments other(m_transport, m_queue);
    // A separate object with no state from the screen, so what it lists has come from the service.
    other.load(m_users[0].notes.first());
    ASSERT_TRUE(waitFor([&] { return !other.isBusy() && other.comments().size() == 2; }));
    EXPECT_EQ(other.comments()[0].text, QStringLiteral("First!"));
    EXPECT_EQ(other.comments()[1].text, QStringLiteral("Lovely rings"));

    // With the service away the text typed is kept and the reason shown.
    stopService();
    view->textField()->setPlainText(QStringLiteral("Kept while away"));
    view->sendButton()->click();
    // An end of the sending is not enough: the problem text has to be there as well, which tells
    // the failure apart from a success.
    ASSERT_TRUE(waitFor([&] { return !screen.comments()->isBusy() && !screen.comments()->problem().isEmpty(); }));
    EXPECT_EQ(view->textField()->toPlainText(), QStringLiteral("Kept while away"));
    restartService();
    // The field still holds this text from the failed attempt. It is emptied first so that the
    // same words count as newly typed.
    view->textField()->clear();
    view->textField()->setPlainText(QStringLiteral("Kept while away"));
    view->sendButton()->click();
    // Exactly three comments, the two from before and this one: the failed attempt has left no
    // second copy in the list.
    ASSERT_TRUE(waitFor([&] { return !screen.comments()->isBusy() && view->shownComments().size() == 3; }));
    EXPECT_TRUE(screen.comments()->problem().isEmpty());
}

TEST_F(CommentsTest, ALongDiscussionIsReadPastItsFirstPageOldestFirst)
{
    seed(1, 1);
    const QString note = m_users[0].notes.first();
    // Five more than one page holds, so a reader that stopped after the first page would come up
    // short.
    const int count = CommunityComments::kPageSize + 5;
    for (int i = 0; i < count; ++i) {
        // Posted directly to the service, which is quicker than typing. Each comment has its own
        // key, padded to six digits (comment-key-000007), so none is taken for a repeat. Odd
        // numbers are written by the note's owner and even ones by the viewer.
        const auto answer = m_seeder->http().post(QStringLiteral("/v1/community/comment"),
                                                  {{QStringLiteral("idempotencyKey"), QStringLiteral("comment-key-%1").arg(i, 6, 10, QLatin1Char('0'))},
                                                   {QStringLiteral("noteRecordName"), note},
                                                   {QStringLiteral("text"), QStringLiteral("Comment %1").arg(i)}},
                                                  i % 2 ? m_users[0].token : m_viewer->token);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    }
    CommunityComments comments(m_transport, m_queue);
    comments.load(note);
    // The exact count shows that no comment is lost or listed twice where the pages meet.
    ASSERT_TRUE(waitFor([&] { return !comments.isBusy() && comments.comments().size() == count; })) << comments.comments().size();
    EXPECT_EQ(comments.comments().first().text, QStringLiteral("Comment 0"));
    EXPECT_EQ(comments.comments().last().text, QStringLiteral("Comment %1").arg(count - 1));
    // Names may be filled in after the comments themselves, so the last one's is waited for
    // instead of being expected at once.
    ASSERT_TRUE(waitFor([&] { return !comments.comments().last().userName.isEmpty(); }));
}

}  // namespace
}  // namespace communitytest
