// A notebook laid out without a view, for its page frames on the long scroll: the same layout the text
// list makes when it opens the note, cut into pages of 792 points.

#include "TextNoteFixture.h"
#include "persistence/entities/Note.h"
#include "persistence/pdfstorage/AssembledPDFCache.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/NotePageGeometry.h"
#include "textnotes/HeadlessTextLayout.h"
#include "textnotes/ITextListViewController.h"

#include <cmath>

using persistence::TToggleType;

class HeadlessTextLayoutTest : public TextNoteFixture {
public:
    void SetUp() override
    {
        TextNoteFixture::SetUp();
        storage = std::make_unique<persistence::NotePDFStorage>(manager->factories(), &cache);
        geometry = std::make_unique<persistence::NotePageGeometry>(*storage, &layout);
    }
    // Taken down in the reverse order of SetUp(): the geometry was built on the storage, and the
    // storage on the manager's factories.
    void TearDown() override
    {
        geometry.reset();
        storage.reset();
        TextNoteFixture::TearDown();
    }
    // `count` paragraphs of one to five wrapped lines, and a closed toggle hiding two more.
    void fill(int count)
    {
        auto col = singleColumnBlock(0);
        // The repeat count cycles through 0, 8, 16, 24 and 32, so neighbouring paragraphs differ
        // in height and an error in one offset shows in the frames after it.
        for (int i = 0; i < count; ++i)
            paragraph(col, QStringLiteral("Paragraph %1 ").arg(i) + QStringLiteral("with some words ").repeated(8 * (i % 5)));
        auto toggle = paragraph(col, "closed toggle", 0, TToggleType::Toggle);
        toggle->setIsExpanded(false);
        // Long on purpose: if hidden text were measured into the layout, the total height would be
        // clearly wrong.
        paragraph(col, QStringLiteral("hidden ").repeated(200), 1);
        paragraph(col, "hidden too", 1);
        // Leaves the context without pending changes, which the test that laying out writes
        // nothing relies on.
        save(false);
    }
    // Pages keep their full height even when the text ends early. A height of 1600 gives ceil(1600
    // / 792) = 3 pages, starting at 0, 792 and 1584.
    static QList<QRectF> pagesOf(double width, double height, double pageHeight = 792)
    {
        QList<QRectF> pages;
        for (int k = 0; k < int(std::ceil(height / pageHeight)); ++k)
            pages.append(QRectF(0, k * pageHeight, width, pageHeight));
        return pages;
    }

    // The cache and the layout are declared before the objects that receive their addresses, so
    // they outlive them.
    persistence::AssembledPDFCache cache;
    std::unique_ptr<persistence::NotePDFStorage> storage;
    textnotes::HeadlessTextLayout layout;
    std::unique_ptr<persistence::NotePageGeometry> geometry;
};

TEST_F(HeadlessTextLayoutTest, ANotebookIsLaidOutAsTheTextListLaysItOutAndCutIntoPages)
{
    fill(120);
    textnotes::ITextListViewController list(*manager);
    list.loadNote(note);
    // The height is read only after measuring has finished, because it is the reference for the
    // page count below.
    list.finishMeasuring();
    const double listHeight = list.param().cvHeight;
    ASSERT_GT(listHeight, 3 * 792) << "the fixture spans several pages";
    // Measured again here, not read from what the list measured.
    for (const auto &p : note->allParagraphs())
        p->tempWidth = p->tempHeight = 0;

    const QList<QRectF> pages = geometry->pageFrames(*note, 612);
    EXPECT_EQ(pages, pagesOf(612, listHeight));
    const persistence::TextLayoutFrames frames = geometry->textLayoutFrames(*note, 612);
    EXPECT_EQ(frames.cellFrames, list.frames().cellFrames) << "hidden paragraphs get no cell either";
    EXPECT_EQ(frames.blockFrames, list.frames().blockFrames);
    // 120 paragraphs plus the closed toggle; the two hidden beneath it are not counted.
    EXPECT_EQ(frames.cellFrames.size(), 121);
    list.closeNote();
}

TEST_F(HeadlessTextLayoutTest, PagesFollowTheWidthUnlessTheNotebookStoresItsOwn)
{
    fill(40);
    const textnotes::HeadlessTextLayout::Layout wide = layout.layOut(*note, 612);
    const textnotes::HeadlessTextLayout::Layout narrow = layout.layOut(*note, 300);
    EXPECT_DOUBLE_EQ(narrow.param.cvWidth, 300);
    EXPECT_GT(narrow.param.cvHeight, wide.param.cvHeight) << "narrower lines wrap more";
    EXPECT_EQ(geometry->pageFrames(*note, 300), pagesOf(300, narrow.param.cvHeight));
    EXPECT_EQ(geometry->pageFrames(*note, 0), pagesOf(612, wide.param.cvHeight)) << "no width: a letter page's";

    note->setCvWidth(612.0f);
    // The same request for 300 gave narrow pages a moment ago, so a result for an earlier width
    // must not be reused once the note stores one.
    EXPECT_EQ(geometry->pageFrames(*note, 300), pagesOf(612, wide.param.cvHeight)) << "the stored width wins";
}

// An empty note is 60 points high, and ceil(60 / 792) is 1, so it still gets one full page.
TEST_F(HeadlessTextLayoutTest, LayingOutWritesNothingAndAnEmptyNotebookIsOnePage)
{
    EXPECT_EQ(geometry->pageFrames(*note, 612), pagesOf(612, 30 + 30)) << "only the insets";
    EXPECT_TRUE(note->blocks().isEmpty()) << "no paragraph is made for it";
    fill(10);
    // The frames are not looked at; the two calls are made only for what they might leave behind
    // in the context.
    geometry->pageFrames(*note, 500);
    geometry->textLayoutFrames(*note, 500);
    EXPECT_FALSE(main()->hasChanges());
}
