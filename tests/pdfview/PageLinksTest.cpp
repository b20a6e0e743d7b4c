/*
 * Covers links on a page from typed text to the jump or the opened address. Typed text is given a
 * scheme, checked and stored as a link record; a tap looks for a shown link first and then for an
 * address in the word under it. A link may hold an address, opened through a menu, or a page
 * target, which is turned into a scroll offset. The store-backed tests create, edit and remove
 * records through the selection prompt and the mirror, while the others work on plain values.
 */
#include "pdfview/LinkLookup.h"
#include "pdfview/MarkupMirror.h"
#include "pdfview/PageLinks.h"
#include "pdfview/SelectionEditMenu.h"
#include "platform/canvas/NoteViewport.h"

#include "MarkupStoreFixture.h"
#include "TextNoteFixture.h"

#include <QtEndian>

using pdfview::LinkOpening;
using pdfview::PageLinks;
namespace kinds = annotations::kinds;

TEST(PageLinks, HttpGoesInFrontOnlyOfAnAddressWithoutAScheme)
{
    // A colon alone does not make a scheme: a host with a port still gets the prefix, while a
    // telephone or mail address is kept. Existing schemes keep their upper or lower case, and text
    // that holds a scheme further in is returned as typed.
    const std::pair<QString, QString> cases[] = {
        {"example.com", "http://example.com"},
        {"example.com/a?b=c", "http://example.com/a?b=c"},
        {"example.com:8080/path", "http://example.com:8080/path"},
        {"localhost:3000", "http://localhost:3000"},
        {"mailto:a@b.org", "mailto:a@b.org"},
        {"MAILTO:a@b.org", "MAILTO:a@b.org"},
        {"https://example.com", "https://example.com"},
        {"tel:123", "tel:123"},
        {"see ftp://x", "see ftp://x"},
    };
    for (const auto &[typed, address] : cases)
        EXPECT_EQ(pdfview::linkAddress(typed), address) << typed.toStdString();
}

TEST(PageLinks, OnlyWebAndMailAddressesOpenWithoutAsking)
{
    EXPECT_EQ(pdfview::linkOpening(QUrl("https://a.org")), LinkOpening::Open);
    // The scheme is compared without regard to case.
    EXPECT_EQ(pdfview::linkOpening(QUrl("HTTP://a.org")), LinkOpening::Open);
    EXPECT_EQ(pdfview::linkOpening(QUrl("mailto:a@b.org")), LinkOpening::Open);
    EXPECT_EQ(pdfview::linkOpening(QUrl("file:///etc/passwd")), LinkOpening::Ask);
    EXPECT_EQ(pdfview::linkOpening(QUrl("myapp:run")), LinkOpening::Ask);
    // An empty address is refused outright instead of being put to the user.
    EXPECT_EQ(pdfview::linkOpening(QUrl()), LinkOpening::Refuse);

    QList<QUrl> opened;
    const auto open = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    int asked = 0;
    // Stands in for a user who says no, and counts the questions, so the test can tell "opened
    // without asking" from "asked and declined".
    const auto decline = [&](const QUrl &) {
        ++asked;
        return false;
    };
    EXPECT_EQ(PageLinks::openLink("mailto:a@b.org", decline, open), std::nullopt);
    EXPECT_EQ(PageLinks::openLink("example.com", decline, open), std::nullopt);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("mailto:a@b.org"), QUrl("http://example.com")}));
    EXPECT_EQ(asked, 0);
    // Declining is not an error: the result is empty, just as after a successful opening. Only the
    // two lists of effects tell them apart.
    EXPECT_EQ(PageLinks::openLink("file:///etc/passwd", decline, open), std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened.size(), 2) << "a declined link is not opened";
    // Here the user agrees but the opening itself fails, and that is what produces a message.
    EXPECT_EQ(PageLinks::openLink("file:///x", [](const QUrl &) { return true; }, [](const QUrl &) { return false; }),
              "Cannot open url file:///x");
    // A blank in the host makes the address invalid, so it is refused. The message repeats the
    // text as typed.
    EXPECT_EQ(PageLinks::openLink("http://exa mple.com", decline, open), "Cannot open url http://exa mple.com");
}

TEST(PageLinks, AddressesAreFoundInWordsAndShownLinksWinOverThem)
{
    EXPECT_EQ(PageLinks::detectLink("www.example.com,"), "www.example.com");
    // Brackets and punctuation around an address are stripped, but those inside it stay. A word
    // with just a dot at its end is not an address.
    EXPECT_EQ(PageLinks::detectLink("(https://a.org/x)."), "https://a.org/x");
    EXPECT_EQ(PageLinks::detectLink("me@example.org"), "me@example.org");
    EXPECT_EQ(PageLinks::detectLink("plain"), "");
    EXPECT_EQ(PageLinks::detectLink("line."), "");

    const pdf::PageText text = pdf::PageText::build(
        {{"visit", QRectF(0, 0, 30, 10), -1, true, false}, {"example.org.", QRectF(35, 0, 70, 10), -1, false, true}}, {},
        QSizeF(200, 200));
    // The same spot is passed twice: in user space, with y upwards, for the records, and in text
    // space, with y downwards, for the words. On a page 200 high, y 195 and y 5 are the same
    // height.
    auto detected = PageLinks::linkAt({}, 1, QPointF(50, 195), &text, QPointF(50, 5));
    ASSERT_TRUE(detected);
    EXPECT_EQ(detected->message, "example.org");
    EXPECT_EQ(detected->url, QUrl("http://example.org"));
    // A detected address has no record behind it, so the menu offers nothing to edit or remove.
    EXPECT_EQ(PageLinks::menuItems(*detected), (QStringList{"Open Link", "Copy Link", "Cancel"}));
    // At x 10 the point falls on the first word, which is no address.
    EXPECT_FALSE(PageLinks::linkAt({}, 1, QPointF(10, 195), &text, QPointF(10, 5)));

    pdfview::ShownMarkup link;
    link.kind = annotations::AnnotationKind::Link;
    // This covers the tapped point and the detected word as well, so the result shows which of the
    // two wins.
    link.bounds = QRectF(0, 180, 120, 30);
    link.linkURL = "https://a.org/caf%C3%A9";
    const auto hit = PageLinks::linkAt({link}, 1, QPointF(50, 195), &text, QPointF(50, 5));
    ASSERT_TRUE(hit && hit->record);
    // The message shows the address with its percent codes decoded, for reading.
    EXPECT_EQ(hit->message, "https://a.org/café");
    EXPECT_EQ(PageLinks::menuItems(*hit), (QStringList{"Open Link", "Copy Link", "Edit Link", "Remove Link", "Cancel"}));
}

TEST(SelectionEditMenu, ItemsFollowTheSelection)
{
    const auto titles = [](bool selection, bool highlight) {
        QStringList list;
        for (const auto &item : pdfview::selectionEditMenuItems(selection, highlight))
            list << item.title;
        return list;
    };
    EXPECT_EQ(titles(true, false), (QStringList{"Copy", "Select All", "Highlight", "Hyperlink", "Underline",
                                                "Strikethrough", "Select Paragraph", "Edit PDF Text"}));
    // Once the selection meets a highlight, the third item changes its title but keeps its place.
    EXPECT_EQ(titles(true, true)[2], "Unhighlight");
    EXPECT_FALSE(titles(false, false).contains("Hyperlink"));
    for (const auto &item : pdfview::selectionEditMenuItems(true, true))
        EXPECT_FALSE(item.title.contains("Redact", Qt::CaseInsensitive));
}

namespace {

class SelectionLinkTest : public test::MarkupStoreFixture {
protected:
    test::NoteFixture text;
    std::unique_ptr<pdfview::PageTextSelection> selection;
    void SetUp() override
    {
        test::MarkupStoreFixture::SetUp();
        selection = std::make_unique<pdfview::PageTextSelection>(text.selection());
    }
    // Reads the stored line extents back as little-endian 32-bit floats, whatever the byte order
    // of the machine: 24 bytes give six values.
    std::vector<float> floats(const QByteArray &bytes)
    {
        std::vector<float> values(size_t(bytes.size()) / 4);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = qFromLittleEndian<float>(bytes.constData() + 4 * i);
        return values;
    }
};

}  // namespace

TEST_F(SelectionLinkTest, ASecondPromptOnTheSameTextEditsTheSameRecordOfThisNoteOnly)
{
    // From mid-line on the first line to the second line: whole lines in the rectangle, six floats.
    ASSERT_TRUE(selection->beginDrag(text.at(0, "column", 0, 0.0)));
    ASSERT_TRUE(selection->endDrag(text.at(0, "second", 0, 1.0)));
    // Supplies the rectangle for the other note's record below. Both links then differ only in
    // their note, so a lookup by position alone would find the wrong one.
    const auto link = pdfview::selectionLinkOf(*selection);
    ASSERT_TRUE(link);
    // Another note's link at exactly the same place is not this note's link.
    auto other = manager->factories().createNote(nullptr, *main(), false);
    auto foreign = addRecord(kinds::Link, link->noteRect, QColor(0, 0, 0), other);
    foreign->setLinkURL("https://other.org");
    saveMain();

    auto prompt = pdfview::SelectionLinkPrompt::open(*selection, *main(), noteName());
    ASSERT_TRUE(prompt);
    EXPECT_FALSE(prompt->existing());
    EXPECT_EQ(prompt->initialText(), "");
    const std::vector<float> extents = floats(prompt->link().lineExtents);
    // Two lines give three values each. Indexes 0 and 3 tell how far each line starts from the
    // rectangle's left edge: the first starts in mid-line, the second at the edge itself.
    ASSERT_EQ(extents.size(), 6u);
    EXPECT_GT(extents[0], 10) << "the first line starts right of the rectangle's edge";
    EXPECT_NEAR(extents[3], 0, 0.01);

    EXPECT_EQ(prompt->confirm("", *manager, *editor, note->objectID()), "Pleaase input url.");
    // An empty result means the text was accepted and a save started, which is why waitForSave
    // follows. A message would mean nothing was started and the completion would not come.
    EXPECT_EQ(prompt->confirm("example.com", *manager, *editor, note->objectID(), done()), std::nullopt);
    waitForSave();
    auto stored = records(kinds::Link);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(*stored[0]->linkURL(), "http://example.com");
    EXPECT_EQ(floats(*stored[0]->contents()), extents);

    // The selection still stands, so opening the prompt again finds the record just saved and
    // offers its address, including the added scheme.
    auto again = pdfview::SelectionLinkPrompt::open(*selection, *main(), noteName());
    ASSERT_TRUE(again && again->existing());
    EXPECT_EQ(again->initialText(), "http://example.com");
    EXPECT_EQ(again->confirm("mailto:me@example.org", *manager, *editor, note->objectID(), done()), std::nullopt);
    waitForSave();
    stored = records(kinds::Link);
    // Confirming again changed the existing record; a second one at the same place would make this
    // two.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(*stored[0]->linkURL(), "mailto:me@example.org");
    main()->refreshObject(foreign, false);
    // The link at the same place in the other note still has its own address after both
    // confirmations.
    EXPECT_EQ(*foreign->linkURL(), "https://other.org");
}

TEST_F(SelectionLinkTest, EditingAndRemovingAShownLink)
{
    auto record = addRecord(kinds::Link, QRectF(50, 80, 100, 14));
    record->setLinkURL("example.com");
    saveMain();
    // Loaded after the record was saved, so the link is shown at once and can be looked up without
    // waiting.
    pdfview::MarkupMirror mirror;
    ASSERT_TRUE(mirror.load(main(), noteName(), false, text.layout));
    const auto shown = mirror.shownFor(*record->recordName());
    ASSERT_TRUE(shown);

    EXPECT_EQ(PageLinks::saveHyperlink("", *shown, *editor), "Please input url.");
    // A rejected text returns a message, and neither rejected call is given a completion to wait
    // for.
    EXPECT_EQ(PageLinks::saveHyperlink("http://exa mple.com", *shown, *editor), "Please input valid url.");
    EXPECT_EQ(PageLinks::saveHyperlink("example.org", *shown, *editor, done()), std::nullopt);
    waitForSave();
    // The save being finished does not mean the mirror has followed, so the test waits for the new
    // address to be shown.
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shownFor(*record->recordName())->linkURL == "http://example.org"; }));

    PageLinks::removeLink(*shown, *editor, done());
    waitForSave();
    EXPECT_TRUE(records(kinds::Link).isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shown().empty(); }));
}

namespace {

// The origin moves the page's user space without changing its size: with (0, 100), y runs from 100
// to 892.
pdf::PageGeometry letterPage(QPointF origin = {})
{
    pdf::PageGeometry geometry;
    geometry.mediaBox = QRectF(origin, QSizeF(612, 792));
    geometry.cropBox = geometry.mediaBox;
    return geometry;
}

}  // namespace

TEST(LinkTargets, StoredTargetsAreReadStrictlyAgainstThePagesShown)
{
    using pdfview::LinkTarget;
    // The page and the point are stored separately and either may be missing. An empty expected
    // value means the link leads nowhere.
    struct Case {
        const char *name;
        std::optional<int> page;
        std::optional<QString> point;
        std::optional<LinkTarget> expected;
    };
    // Pages count from 0, so with three pages 2 is the last and 3 is already out. A missing or
    // empty point means the page alone, but a point that cannot be read rejects the whole target,
    // even when the page is valid. Numbers must be finite: an overflowing one such as 1e999 is
    // rejected like a letter.
    const Case cases[] = {
        {"page only", 1, std::nullopt, LinkTarget{1, std::nullopt}},
        {"page with an empty point", 1, QString(""), LinkTarget{1, std::nullopt}},
        {"page and point", 2, QString("{100, 500}"), LinkTarget{2, QPointF(100, 500)}},
        {"blanks around the numbers", 0, QString(" { 12.5 , 30 } "), LinkTarget{0, QPointF(12.5, 30)}},
        {"no top given: the page's top", 1, QString("{0, 0}"), LinkTarget{1, std::nullopt}},
        {"the last page", 2, std::nullopt, LinkTarget{2, std::nullopt}},
        {"one past the last page", 3, std::nullopt, std::nullopt},
        {"a page far beyond", 1000000, QString("{1, 2}"), std::nullopt},
        {"a negative page", -1, std::nullopt, std::nullopt},
        {"a point without a page", std::nullopt, QString("{1, 2}"), std::nullopt},
        {"one coordinate", 1, QString("{1}"), std::nullopt},
        {"three coordinates", 1, QString("{1, 2, 3}"), std::nullopt},
        {"a letter", 1, QString("{a, 2}"), std::nullopt},
        {"a missing coordinate", 1, QString("{, 2}"), std::nullopt},
        {"two points", 1, QString("{1, 2}b{3, 4}"), std::nullopt},
        {"no braces", 1, QString("1, 2"), std::nullopt},
        {"an open brace", 1, QString("{1, 2"), std::nullopt},
        {"not a number", 1, QString("{nan, 1}"), std::nullopt},
        {"infinite", 1, QString("{1, inf}"), std::nullopt},
        {"too large for a double", 1, QString("{1e999, 1}"), std::nullopt},
        {"garbage after the brace", 1, QString("{1, 2}x"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pdfview::linkTargetOf(c.page, c.point, 3), c.expected) << c.name;
}

TEST(LinkTargets, ATargetIsShownAtTheTopOfTheViewBelowTheInset)
{
    using pdfview::LinkTarget;
    // Three letter pages; the last one's media box starts at (0, 100), so its user space is shifted.
    const pdf::NoteLayout layout({letterPage(), letterPage(), letterPage(QPointF(0, 100))});
    // The zoom of 2 and the top inset of 40 both enter each expected offset: a note position y
    // ends up at y * 2 - 40, just below the inset. The starting x of 30 shows whether a jump keeps
    // or replaces it.
    canvas::NoteViewport viewport;
    viewport.setViewSize(QSizeF(400, 300));
    viewport.setContentSize(QSizeF(layout.widestWidth(), layout.totalHeight()));
    viewport.setZoomScale(2);
    viewport.setContentInsets(QMarginsF(0, 40, 0, 0));
    viewport.setContentOffset(QPointF(30, 0));
    struct Case {
        const char *name;
        LinkTarget target;
        std::optional<QPointF> offset;
    };
    // For the point (100, 500) on page 1, the height in the note is 792 + (792 - 500) = 1084,
    // giving an offset of 1084 * 2 - 40 = 2128 and x 100 * 2 = 200. On the shifted page, y 892 is
    // its top edge, so it leads to the page's start at 1584. A point above its page is held at the
    // page's top.
    const Case cases[] = {
        {"page only: its top, x kept", LinkTarget{1, std::nullopt}, QPointF(30, 792 * 2 - 40)},
        {"a point: its height at the top, its x at the left", LinkTarget{1, QPointF(100, 500)},
         QPointF(200, (792 + 792 - 500) * 2 - 40)},
        {"a point above its page stays on it", LinkTarget{0, QPointF(0, 5000)}, QPointF(0, -40)},
        {"user space of a shifted box", LinkTarget{2, QPointF(0, 892)}, QPointF(0, 1584 * 2 - 40)},
        {"a page outside the layout", LinkTarget{3, std::nullopt}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pdfview::linkTargetOffset(layout, viewport, c.target), c.offset) << c.name;
}

TEST(PageLinks, AGoToLinkIsJumpedToAndOneThatLeadsNowhereLeavesTheTapToTheWord)
{
    const pdf::PageText text = pdf::PageText::build({{"example.org", QRectF(0, 0, 70, 10), -1, true, true}}, {},
                                                    QSizeF(200, 200));
    pdfview::ShownMarkup goTo;
    goTo.kind = annotations::AnnotationKind::Link;
    goTo.recordName = "goto";
    goTo.bounds = QRectF(0, 180, 120, 30);
    goTo.linkPage = 2;
    goTo.linkPoint = "{72, 700}";

    // The page count is passed in because it decides whether the target exists: page 2 is valid
    // with three pages but not with two.
    const auto hit = PageLinks::linkAt({goTo}, 3, QPointF(50, 195), &text, QPointF(50, 5));
    ASSERT_TRUE(hit && hit->goTo);
    EXPECT_EQ(*hit->goTo, (pdfview::LinkTarget{2, QPointF(72, 700)}));
    // A link that jumps within the note has no address to open.
    EXPECT_TRUE(hit->url.isEmpty());

    // With fewer pages, or a point that does not read, the link leads nowhere: the word's address wins.
    for (const auto &[pages, point] : {std::pair{2, QString("{72, 700}")}, std::pair{3, QString("{72; 700}")}}) {
        pdfview::ShownMarkup broken = goTo;
        broken.linkPoint = point;
        const auto word = PageLinks::linkAt({broken}, pages, QPointF(50, 195), &text, QPointF(50, 5));
        ASSERT_TRUE(word);
        EXPECT_FALSE(word->goTo);
        EXPECT_FALSE(word->record);
        EXPECT_EQ(word->detectedText, "example.org");
        // Without the page's text there is no word to fall back on, so a link that leads nowhere
        // gives no hit at all.
        EXPECT_FALSE(PageLinks::linkAt({broken}, pages, QPointF(50, 195), nullptr, QPointF(50, 5)));
    }

    // Overlapping links: the first that leads somewhere wins.
    pdfview::ShownMarkup web = goTo;
    // The copy keeps the page target and gains an address, so this record could lead to either.
    // The address wins, and being first in the list puts it ahead of the other link.
    web.recordName = "web";
    web.linkURL = "https://a.org";
    const auto first = PageLinks::linkAt({web, goTo}, 3, QPointF(50, 195), &text, QPointF(50, 5));
    ASSERT_TRUE(first && first->record);
    EXPECT_EQ(first->record->recordName, "web");
    EXPECT_FALSE(first->goTo) << "an address is opened through the menu";
}
