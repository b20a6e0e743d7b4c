/*
 * Compares notebook layouts taken through a cache with layouts made straight from the same
 * entities, so a stale cached layout shows up as a difference. The cache's count of layouts made
 * tells a reused layout from a new one, which equal frames alone could not. The fixture builds one
 * notebook in the store, and the tests edit its entities in place between two requests. One test
 * covers the edits that must lead to a new layout, the other two notebooks requested in turn.
 */
#include "NoteStoresFixture.h"
#include "mainwindow/panes/NotebookSearchLayout.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/EntityFactories.h"

#include <functional>

using mainwindow::NotebookSearchLayoutCache;
using search::DocumentSearch;

namespace {

// Two layouts count as the same when both the pages and the cells sit at equal frames; a cell that
// moved within unchanged pages is a difference.
bool sameLayout(const DocumentSearch::NotebookLayout &a, const DocumentSearch::NotebookLayout &b)
{
    return a.pageFrames == b.pageFrames && a.cellFrames == b.cellFrames;
}

}  // namespace

// A notebook of a toggle with a child, a long wrapping paragraph and a block of two columns, laid out for
// the searches inside it through the cache and without it.
class NotebookSearchLayoutTest : public NoteStoresFixture {
public:
    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        note->setIsNotebook(true);
        auto &factories = manager->factories();
        auto first = block(1);
        left = factories.createColumn(first);
        left->setWidthPercent(1.0f);
        toggle = paragraph(left, "toggle", 1);
        toggle->setToggleType(qint16(persistence::TToggleType::Toggle));
        toggle->setIsExpanded(true);
        child = paragraph(left, "inside the toggle", 2);
        child->setIndentLevel(1);
        wrapping = paragraph(left, QStringLiteral("words that wrap onto more lines ").repeated(8), 3);
        auto second = block(2);
        auto a = factories.createColumn(second);
        a->setWidthPercent(0.5f);
        a->setOrder(1);
        right = factories.createColumn(second);
        right->setWidthPercent(0.5f);
        right->setOrder(2);
        paragraph(a, "left column", 1);
        rightParagraph = paragraph(right, "right column", 1);
    }
    // The test's own references to the entities are dropped before the base fixture takes its
    // stores down.
    void TearDown() override
    {
        left.reset();
        right.reset();
        toggle.reset();
        child.reset();
        wrapping.reset();
        rightParagraph.reset();
        settle();
        NoteStoresFixture::TearDown();
    }
    // The order doubles as the record name, `block(1)` giving "TBlock.1", so two blocks need
    // different orders.
    std::shared_ptr<persistence::TBlock> block(double order)
    {
        auto made = main()->insertNewObject<persistence::TBlock>();
        made->setRecordName(QStringLiteral("TBlock.%1").arg(order));
        made->setOrder(order);
        made->setParent(note);
        return made;
    }
    std::shared_ptr<persistence::TParagraph> paragraph(const std::shared_ptr<persistence::TColumn> &column,
                                                       const QString &text, double order)
    {
        auto &factories = manager->factories();
        auto made = factories.createParagraph(factories.createParagraphGroup(column));
        // The running number keeps record names apart across columns, where `order` starts at 1
        // again: the first paragraph of the left column and that of the right one both have order
        // 1 but different names.
        made->setRecordName(QStringLiteral("TParagraph.%1").arg(++made_));
        made->setOrder(order);
        made->setAttributedText(text::AttributedString(text));
        return made;
    }
    // The reference to compare with: it goes past the cache and lays the note out as its entities
    // stand now.
    DocumentSearch::NotebookLayout fresh(double width) const
    {
        return mainwindow::layOutNotebookForSearch(manager->factories(), *note, width);
    }

    NotebookSearchLayoutCache cache;
    std::shared_ptr<persistence::TColumn> left, right;
    std::shared_ptr<persistence::TParagraph> toggle, child, wrapping, rightParagraph;
    int made_ = 0;
};

TEST_F(NotebookSearchLayoutTest, ALayoutIsMadeAgainExactlyWhenWhatItIsMadeFromChanged)
{
    auto &factories = manager->factories();
    const auto first = cache.layOut(factories, *note, 612);
    ASSERT_TRUE(sameLayout(first, fresh(612)));
    // One cell for each paragraph of SetUp: the toggle, its child, the wrapping text and one in
    // each of the two columns.
    ASSERT_EQ(first.cellFrames.size(), 5);
    EXPECT_TRUE(sameLayout(cache.layOut(factories, *note, 612), first));
    EXPECT_EQ(cache.layoutsMade(), 1) << "the next query's search takes the layout made for the first";

    // The edits add up, since nothing is undone between cases: by the last one the toggle is
    // closed, the child has moved and the wrapping paragraph is gone. A case that names no width
    // is laid out at 612.
    const struct {
        const char *name;
        std::function<void()> edit;
        double width = 612;
    } cases[] = {
        {"another width", [] {}, 500},
        {"longer text", [&] { child->setAttributedText(text::AttributedString(QStringLiteral("grown ").repeated(40))); }},
        {"an indent", [&] { wrapping->setIndentLevel(2); }},
        {"a toggle closed", [&] { toggle->setIsExpanded(false); }},
        {"a list style", [&] { wrapping->setToggleType(qint16(persistence::TToggleType::Toggle)); }},
        {"column widths", [&] { right->setWidthPercent(0.7f); }},
        {"an inline object's height", [&] {
             rightParagraph->setParagraphType(qint16(persistence::TParagraphType::Inline));
             rightParagraph->setInlineboundheight(300);
         }},
        {"a paragraph moved to another column", [&] { child->setParent(factories.createParagraphGroup(right)); }},
        {"a paragraph deleted", [&] { main()->deleteObject(wrapping); }},
        {"a stored page width", [&] { note->setCvWidth(400); }},
    };
    // The count is 1 here. Each of the ten edits may raise it by exactly one, to 11 at the end;
    // the second request of a case, with nothing changed since the first, must leave it where it
    // is.
    int made = cache.layoutsMade();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        const auto cached = cache.layOut(factories, *note, c.width);
        EXPECT_TRUE(sameLayout(cached, fresh(c.width))) << "never a layout of the text as it was";
        EXPECT_EQ(cache.layoutsMade(), ++made);
        EXPECT_TRUE(sameLayout(cache.layOut(factories, *note, c.width), cached));
        EXPECT_EQ(cache.layoutsMade(), made);
    }
}

TEST_F(NotebookSearchLayoutTest, NotebooksSearchedInTurnKeepTheirOwnLayouts)
{
    auto &factories = manager->factories();
    auto other = factories.createNote(nullptr, *main(), false);
    other->setIsNotebook(true);
    auto otherBlock = main()->insertNewObject<persistence::TBlock>();
    otherBlock->setRecordName(QStringLiteral("TBlock.other"));
    otherBlock->setParent(other);
    auto otherColumn = factories.createColumn(otherBlock);
    otherColumn->setWidthPercent(1.0f);
    paragraph(otherColumn, "another notebook", 1);

    const auto mine = cache.layOut(factories, *note, 612);
    const auto theirs = cache.layOut(factories, *other, 612);
    EXPECT_EQ(theirs.cellFrames.size(), 1);
    EXPECT_TRUE(sameLayout(cache.layOut(factories, *note, 612), mine));
    EXPECT_TRUE(sameLayout(cache.layOut(factories, *other, 612), theirs));
    // Four requests, two layouts: asking for the other notebook did not push the first one out.
    EXPECT_EQ(cache.layoutsMade(), 2);

    // The layouter of a search asks the cache it is given.
    const auto layouter = mainwindow::notebookSearchLayouter(factories, 612, std::shared_ptr<NotebookSearchLayoutCache>(
                                                                                 &cache, [](NotebookSearchLayoutCache *) {}));
    // The layouter's pointer has a deleter that does nothing, because the fixture owns the cache.
    // An unchanged count shows that the layouter took the stored layout and made none of its own.
    EXPECT_TRUE(sameLayout(layouter(*note), mine));
    EXPECT_EQ(cache.layoutsMade(), 2);
}
