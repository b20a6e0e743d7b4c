/*
 * Checks how object links are classified, opened, edited and removed, using a fake presenter that
 * records what the user would have seen. An address first gets a scheme if it has none and is then
 * opened at once, put to the user as a question, or refused with an alert. Menu and prompt
 * callbacks are called by the tests themselves in place of clicks, and stored results are read
 * back through a fresh lookup after settle().
 */
#include "LayerFixture.h"

#include "annotations/layers/LinkOpening.h"
#include "annotations/layers/ObjectHyperlinks.h"

using namespace annotations;

// Starts each test with one saved stamp that has a link address, a page and a point, so that
// removal and undo have all three values to clear and restore.
class HyperlinksTest : public LayerFixture {
public:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines below use the host, the editor and the
        // record helpers.
        LayerFixture::SetUp();
        links = std::make_unique<ObjectHyperlinks>(host, editor());
        linked = annotation(kinds::Stamp, {10, 20, 30, 40});
        linked->setLinkURL(QStringLiteral("http://example.com"));
        linked->setLinkPage(3);
        linked->setLinkPoint(QStringLiteral("{1, 2}"));
        // Saving here puts the linked state into the store before a test counts history rows, so a
        // later count of one more row belongs to the tested action alone.
        save();
    }
    FakePresenter &presenter() { return host.fakePresenter; }
    // Looks the record up by name in the store instead of trusting the linked pointer, so call
    // settle() after an edit and before this.
    std::shared_ptr<persistence::Annotation> reread() { return stored(*linked->recordName()); }

    std::unique_ptr<ObjectHyperlinks> links;
    std::shared_ptr<persistence::Annotation> linked;
};

// Covers the decision alone, without a presenter. Anything that parses but is neither web nor mail
// falls to Ask, including schemes the code has no special knowledge of, such as x-custom-handler.
TEST(LinkOpeningTest, OnlyWebAndMailAddressesOpenUnasked)
{
    struct Row {
        const char *address;
        LinkOpening opening;
    };
    const std::vector<Row> rows = {
        {"http://example.com", LinkOpening::Open},
        {"HTTPS://example.com/a?b=c", LinkOpening::Open},
        {"mailto:someone@example.com", LinkOpening::Open},
        {"file:///etc/passwd", LinkOpening::Ask},
        {"file:relative", LinkOpening::Ask},
        {"smb://server/share", LinkOpening::Ask},
        {"javascript:alert(1)", LinkOpening::Ask},
        {"x-custom-handler://run", LinkOpening::Ask},
        {"no scheme", LinkOpening::Refuse},
        {"http://exa mple.com", LinkOpening::Refuse},
    };
    // Strict parsing matters for the last row: the space in the host makes the URL invalid, and an
    // invalid URL is refused, not asked about, even though it starts with http.
    for (const Row &row : rows)
        EXPECT_EQ(linkOpening(QUrl(QString::fromUtf8(row.address), QUrl::StrictMode)), row.opening)
            << row.address;
    EXPECT_EQ(linkAddress(QStringLiteral("abc")), QStringLiteral("http://abc"));
    EXPECT_EQ(linkAddress(QStringLiteral("ftp://host")), QStringLiteral("ftp://host"));
    EXPECT_EQ(linkAddress(QStringLiteral("mailto:a@b.c")), QStringLiteral("mailto:a@b.c"));
}

TEST_F(HyperlinksTest, AFileLinkIsNotOpenedUnlessTheUserAgrees)
{
    links->openLink(QStringLiteral("file:///home/user/.ssh/id_rsa"));
    EXPECT_TRUE(presenter().opened.isEmpty()) << "not handed to the desktop";
    // The question must be there before it can be answered, hence ASSERT. It carries the full URL,
    // so the user sees exactly which file would be opened.
    ASSERT_EQ(presenter().questions.size(), 1);
    EXPECT_EQ(presenter().questions[0], QUrl(QStringLiteral("file:///home/user/.ssh/id_rsa")));
    presenter().answerQuestion(false);
    EXPECT_TRUE(presenter().opened.isEmpty()) << "declined";

    links->openLink(QStringLiteral("file:///tmp/notes.txt"));
    presenter().answerQuestion(true);
    EXPECT_EQ(presenter().opened, QList<QUrl>{QUrl(QStringLiteral("file:///tmp/notes.txt"))}) << "agreed";
}

TEST_F(HyperlinksTest, WebAndMailAddressesOpenAtOnce)
{
    for (const QString &address :
         {QStringLiteral("http://example.com/page"), QStringLiteral("https://example.com"),
          QStringLiteral("mailto:someone@example.com")}) {
        // Cleared in each round so that the comparison covers the whole list and would also catch
        // an address opened twice. The questions are left to add up and are checked once after the
        // loop.
        presenter().opened.clear();
        links->openLink(address);
        EXPECT_EQ(presenter().opened, QList<QUrl>{QUrl(address)}) << address.toStdString();
    }
    EXPECT_TRUE(presenter().questions.isEmpty());

    presenter().opened.clear();
    links->openLink(QStringLiteral("example.com"));
    EXPECT_EQ(presenter().opened, QList<QUrl>{QUrl(QStringLiteral("http://example.com"))})
        << "http:// in front";
}

TEST_F(HyperlinksTest, AnAddressThatCannotBeOpenedIsNamedAsStored)
{
    presenter().openSucceeds = false;
    links->openLink(QStringLiteral("example.com"));
    EXPECT_EQ(presenter().alerts, QStringList{QStringLiteral("Cannot open url example.com")});
    presenter().alerts.clear();
    links->openLink(QStringLiteral("exa mple"));
    EXPECT_EQ(presenter().alerts, QStringList{QStringLiteral("Cannot open url exa mple")}) << "not a URL";
    // One attempt for two calls: the first address was passed on and failed to open, while the
    // second was refused before reaching the presenter.
    EXPECT_EQ(presenter().opened.size(), 1);

    host.hasPresenter = false;
    links->openLink(QStringLiteral("http://example.com"));
    EXPECT_EQ(presenter().opened.size(), 1) << "no window, nothing happens";
}

TEST_F(HyperlinksTest, TheLinkMenuOffersItsItemsInOrder)
{
    bool selected = false;
    links->showLinkMenu(linked, [&] { selected = true; });
    ASSERT_EQ(presenter().sheets.size(), 1);
    // This reference points into the presenter's list of sheets, so it is used only until the
    // second menu is shown below; after that the newest sheet is fetched with last().
    const ActionSheetRequest &sheet = presenter().sheets[0];
    EXPECT_EQ(sheet.message, QStringLiteral("http://example.com"));
    EXPECT_EQ(sheet.sourceRect, QRectF(10, 20, 30, 40));
    QStringList titles;
    for (const auto &action : sheet.actions)
        titles.append(action.title);
    EXPECT_EQ(titles,
              (QStringList{"Open Link", "Copy Link", "Edit Link", "Select Object", "Remove Link", "Cancel"}));
    EXPECT_EQ(sheet.actions[4].role, PresentedAction::Role::Destructive);
    EXPECT_EQ(sheet.actions[5].role, PresentedAction::Role::Cancel);
    // Handlers are picked by position, so a change in the order of the menu breaks these calls as
    // well as the title check. Index 3 must run the callback given to showLinkMenu, and index 0
    // opens the record's link.
    sheet.actions[3].handler();
    EXPECT_TRUE(selected);
    sheet.actions[0].handler();
    EXPECT_EQ(presenter().opened, QList<QUrl>{QUrl(QStringLiteral("http://example.com"))});
    sheet.actions[2].handler();
    ASSERT_EQ(presenter().prompts.size(), 1);
    EXPECT_EQ(presenter().prompts[0].text, QStringLiteral("http://example.com"));
    EXPECT_TRUE(presenter().prompts[0].placeholder.isEmpty());

    linked->setLinkURL(QStringLiteral("abc"));
    links->showLinkMenu(linked, {});
    presenter().sheets.last().actions[1].handler();
    EXPECT_EQ(presenter().clipboard, QStringLiteral("abc")) << "copied as stored, no scheme added";
}

TEST_F(HyperlinksTest, PromptsStoreWithTheSchemeRuleAndRefuseEmptyOrInvalidText)
{
    links->promptForHyperlink(linked);
    ASSERT_EQ(presenter().prompts.size(), 1);
    EXPECT_EQ(presenter().prompts[0].title, QStringLiteral("Hyperlink"));
    EXPECT_EQ(presenter().prompts[0].placeholder, QStringLiteral("URL"));
    // The confirm callback can be run more than once on the same prompt, which lets the test try
    // an empty answer and then a good one.
    presenter().prompts[0].confirmed(QString());
    EXPECT_EQ(presenter().alerts, QStringList{QStringLiteral("Pleaase input url.")});
    presenter().prompts[0].confirmed(QStringLiteral("abc"));
    settle();
    EXPECT_EQ(reread()->linkURL(), QStringLiteral("http://abc"));

    links->editHyperlink(linked, QStringLiteral("http://abc"));
    // Taken as a copy, so the same prompt can be answered three times whatever happens to the list
    // meanwhile: empty, invalid, then valid.
    const auto edit = presenter().prompts.last();
    presenter().alerts.clear();
    edit.confirmed(QString());
    EXPECT_EQ(presenter().alerts.last(), QStringLiteral("Please input url."));
    edit.confirmed(QStringLiteral("not a url"));
    EXPECT_EQ(presenter().alerts.last(), QStringLiteral("Please input valid url."));
    settle();
    // The value stored through the first prompt is still there, which shows that both refusals
    // returned before writing.
    EXPECT_EQ(reread()->linkURL(), QStringLiteral("http://abc")) << "refused edits store nothing";
    edit.confirmed(QStringLiteral("https://example.org"));
    settle();
    EXPECT_EQ(reread()->linkURL(), QStringLiteral("https://example.org")) << "a full address stays unchanged";

    // The new-link prompt does not check: a text the parser rejects is stored after the scheme rule.
    links->saveHyperlink(QStringLiteral("not a url"), linked);
    settle();
    EXPECT_EQ(reread()->linkURL(), QStringLiteral("http://not a url"));
}

TEST_F(HyperlinksTest, RemovingALinkClearsPageAndPointAndUndoes)
{
    const int rows = historyRows();
    // Address, page and point go in one step: a single new history row covers all three, so one
    // undo brings them all back. Clearing them in separate saves would leave a half-removed link
    // after an undo.
    links->removeLink(linked);
    settle();
    auto removed = reread();
    EXPECT_FALSE(removed->linkURL().has_value());
    EXPECT_FALSE(removed->linkPage().has_value());
    EXPECT_FALSE(removed->linkPoint().has_value());
    EXPECT_EQ(historyRows(), rows + 1);
    ASSERT_TRUE(history->undo(noteName(), main()));
    settle();
    auto back = reread();
    EXPECT_EQ(back->linkURL(), QStringLiteral("http://example.com"));
    EXPECT_EQ(back->linkPage(), 3);
    EXPECT_EQ(back->linkPoint(), QStringLiteral("{1, 2}"));
}
