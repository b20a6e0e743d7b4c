// Search as one types, against the real service: notes, tags and users by the start of their names.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunitySearch.h"
#include "community/screens/ServiceProblem.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "community/screens/SocialSearchViewController.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QUuid>

namespace communitytest {
namespace {

using community::screens::CommunitySearch;

// One field of each hit, sorted: the order of hits of one kind is the service's.
template <class Hit> QStringList sortedField(const QList<Hit> &hits, QString Hit::*field)
{
    // The member pointer picks the field, so one function serves notes, users and tags.
    QStringList out;
    for (const Hit &hit : hits)
        out << hit.*field;
    out.sort();
    return out;
}
QStringList titles(const CommunitySearch &search) { return sortedField(search.notes(), &CommunitySearch::NoteHit::title); }
QStringList userNames(const CommunitySearch &search) { return sortedField(search.users(), &CommunitySearch::UserHit::userName); }
QStringList tagNames(const CommunitySearch &search) { return sortedField(search.tags(), &CommunitySearch::TagHit::tag); }

class CommunitySearchTest : public CommunityScreensFixture {
protected:
    void SetUp() override
    {
        // The base has to go first: seed() uses the seeder it creates, and publishing needs the
        // users from seed().
        CommunityScreensFixture::SetUp();
        seed(2, 1);  // writer0 and writer1, a "Notebook …" each; the viewer
        // This single note supplies both a title and a tag beginning with "Rings", so one typed
        // text can have hits of two kinds.
        publishNoteWithPage(m_users[0], QStringLiteral("Rings of Saturn"));  // tagged #rings
    }
};

TEST_F(CommunitySearchTest, EachKindIsFoundByTheStartOfItsName)
{
    // An empty list means that no hit of that kind may appear. With "#ri" the note "Rings of
    // Saturn" must stay out although it starts with the same letters, because the hash limits the
    // search to tags. "WRITER" finds both users regardless of case. The seeded titles end in the
    // last 8 characters of their note's record name, so they are put together from it. The text
    // with the quote must be taken as plain text: no hits, and no service problem either.
    const struct {
        const char *typed;
        QStringList notes, users, tags;
    } cases[] = {
        {"Rings", {QStringLiteral("Rings of Saturn")}, {}, {QStringLiteral("rings")}},
        {"#ri", {}, {}, {QStringLiteral("rings")}},
        {"WRITER", {}, {QStringLiteral("writer0"), QStringLiteral("writer1")}, {}},
        {"writer1", {}, {QStringLiteral("writer1")}, {}},
        {"Notebook", {QStringLiteral("Notebook ") + m_users[0].notes[0].right(8), QStringLiteral("Notebook ") + m_users[1].notes[0].right(8)}, {}, {}},
        {"of Saturn", {}, {}, {}},  // the start of a name, not a word inside it
        {"'; DROP TABLE", {}, {}, {}},
    };
    // One search serves all the cases, so the hits of each text also have to replace those of the
    // text before.
    CommunitySearch search(m_transport, m_queue);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        search.setSearchText(QString::fromUtf8(c.typed));
        // This relies on the search counting as running as soon as the text is set. Otherwise the
        // wait would end at once and the checks would read the previous case's hits.
        ASSERT_TRUE(waitFor([&] { return !search.isSearching(); }));
        EXPECT_TRUE(search.serviceProblem().isEmpty()) << search.serviceProblem().toStdString();
        // The two "Notebook" titles end in parts of record names, so their order is not known when
        // the table is written. Users and tags are listed in sorted order already.
        QStringList notes = c.notes;
        notes.sort();
        EXPECT_EQ(titles(search), notes);
        EXPECT_EQ(userNames(search), c.users);
        EXPECT_EQ(tagNames(search), c.tags);
    }
    // There is no wait before these checks, so a blank text has to clear the old hits within the
    // call itself.
    search.setSearchText(QStringLiteral("  "));
    EXPECT_FALSE(search.isSearching()) << "a blank text asks nothing";
    EXPECT_TRUE(search.notes().isEmpty() && search.users().isEmpty() && search.tags().isEmpty());
}

TEST_F(CommunitySearchTest, TypingFastKeepsOnlyTheAnswersOfTheLastText)
{
    CommunitySearch search(m_transport, m_queue);
    // No events are handled between the texts, so all five are set before any answer can be
    // delivered. The first four also match writer1, so an answer of theirs that was let in would
    // show up as a second name.
    for (const char *typed : {"w", "wr", "wri", "writer", "writer0"})
        search.setSearchText(QString::fromUtf8(typed));
    ASSERT_TRUE(waitFor([&] { return !search.isSearching(); }));
    // Let any late answer of an earlier text arrive: it must change nothing.
    waitFor([] { return false; }, 0.3);
    EXPECT_EQ(userNames(search), QStringList{QStringLiteral("writer0")});
}

TEST_F(CommunitySearchTest, TheServiceAwaySaysSoAndTheSearchRunsAgainWhenItReturns)
{
    CommunitySearch search(m_transport, m_queue);
    // The text is not typed again after the restart, so the hits can come only from the search's
    // own retry. The short interval keeps the wait brief.
    search.setRetryInterval(150);
    // Stopped before the text is set, so that the first request already fails.
    stopService();
    search.setSearchText(QStringLiteral("Rings"));
    ASSERT_TRUE(waitFor([&] { return !search.serviceProblem().isEmpty(); }));
    EXPECT_EQ(search.serviceProblem(), QString::fromUtf8(community::screens::kServiceAwayText));
    restartService();
    // Hits are waited for as well, because the problem text could be gone before the repeated
    // search has delivered them.
    ASSERT_TRUE(waitFor([&] { return search.serviceProblem().isEmpty() && !search.isSearching() && !search.notes().isEmpty(); }));
    EXPECT_EQ(titles(search), QStringList{QStringLiteral("Rings of Saturn")});
}

TEST_F(CommunitySearchTest, TheSearchScreenFollowsTheKeysTyped)
{
    using community::screens::SocialMainViewController;
    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(700, 800);
    screen.show();
    screen.toolSearch()->click();
    auto *view = screen.searchView();
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->emptyLabel()->isVisible()) << "before typing, the screen says how it finds";
    // Each key goes directly to the search field, which needs no keyboard focus for this. The key
    // code is 0, and the field inserts the text the event carries.
    for (const QChar key : QStringLiteral("Ri")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(view->searchBar(), &press);
    }
    EXPECT_EQ(view->searchBar()->text(), QStringLiteral("Ri"));
    ASSERT_TRUE(waitFor([&] { return !screen.search().isSearching() && view->results()->count() > 0; }));
    QStringList shown;
    for (int i = 0; i < view->results()->count(); ++i)
        shown << view->results()->item(i)->text();
    // Section headings are items of the list too, so the note is item 1 and the tag item 3. There
    // is no heading for users, since none starts with "Ri".
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Notes"), QStringLiteral("Rings of Saturn"), QStringLiteral("Tags"), QStringLiteral("#rings · 1 note")}));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_search_") + suffix);
    });

    // A note's hit opens that note's row in the feed, with its page and buttons; Search goes back to the hits.
    QListWidgetItem *noteHit = view->results()->item(1);
    // visualItemRect() answers in viewport coordinates, so the click is sent to the viewport and
    // not to the list.
    pressAt(view->results()->viewport(), view->results()->visualItemRect(noteHit).center());
    // Checked without waiting: the screen changes over within the click, and only the row's
    // contents load afterwards.
    EXPECT_EQ(screen.noteDisplayState(), SocialMainViewController::NoteDisplayState::note);
    EXPECT_TRUE(screen.noteView()->isVisible()) << "the note replaces the search";
    EXPECT_FALSE(screen.toolSearch()->isChecked());
    ASSERT_TRUE(waitFor([&] {
        return !screen.feed().isFetching() && screen.noteView()->rowCount() == 1 && !screen.noteView()->cellAt(0)->isShowingSkeleton();
    }));
    EXPECT_EQ(screen.feed().notes().at(0).notename, QStringLiteral("Rings of Saturn"));
    // A list made of one note has no next page to read.
    EXPECT_FALSE(screen.feed().hasMorePages());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_search_note_") + suffix);
    });
    pressAt(screen.toolSearch());
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->searchBar()->text(), QStringLiteral("Ri"));
    // Two headings and two hits, as before the note was opened.
    EXPECT_EQ(view->results()->count(), 4) << "the hits are kept";

    // A hit whose note was taken down since: the feed says so, with no service line.
    const QString gone = screen.search().notes().at(0).noteRecordName;
    // Deleted with the owner's token through the seeder's own connection, so the screen learns
    // nothing of it and its list still offers the note.
    const auto removed = m_seeder->http().post(QStringLiteral("/v1/community/note/delete"),
                                               {{QStringLiteral("noteRecordName"), gone}, {QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::WithoutBraces)}},
                                               m_users[0].token);
    ASSERT_EQ(removed.status, 200) << removed.body.toStdString();
    // Item 1 is still the note's hit, because going back to the search kept the list as it was.
    pressAt(view->results()->viewport(), view->results()->visualItemRect(view->results()->item(1)).center());
    ASSERT_TRUE(waitFor([&] { return !screen.feed().isFetching(); }));
    EXPECT_EQ(screen.noteView()->rowCount(), 0);
    EXPECT_TRUE(screen.noteView()->emptyLabel()->isVisible());
    EXPECT_EQ(screen.noteView()->emptyLabel()->text(), QStringLiteral("This note is no longer published."));
    // A note that is gone is an answer from a working service, so it belongs in the empty label
    // and not in the problem line.
    EXPECT_FALSE(screen.noteView()->problemLabel()->isVisible());
    pressAt(screen.toolSearch());

    // Replaces the whole text in one change. No seeded title, tag or user name starts with "zz".
    view->searchBar()->setText(QStringLiteral("zz"));
    ASSERT_TRUE(waitFor([&] { return !screen.search().isSearching(); }));
    // Zero items means that the section headings have to go along with their hits.
    EXPECT_EQ(view->results()->count(), 0);
    EXPECT_TRUE(view->emptyLabel()->isVisible());
    EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("Nothing starts with “zz”."));
}

}  // namespace
}  // namespace communitytest
