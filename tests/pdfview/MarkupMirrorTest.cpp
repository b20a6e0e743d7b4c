/*
 * Follows markup records from a note in a store to the marks the mirror shows on its pages.
 * Records are added, edited or deleted in the main context and saved; the mirror, loaded once for
 * a note and a page layout, then picks up later saves by itself and reports which pages changed.
 * Because that update can come after the save has finished, the tests wait on the mirror's state
 * before they check it. The placement rules are also checked alone, on plain y positions.
 */
#include "pdfview/MarkupMirror.h"

#include "MarkupStoreFixture.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

using annotations::AnnotationKind;
namespace kinds = annotations::kinds;
using pdfview::MarkupMirror;

namespace {

// Two pages: 600 x 800, then a narrower 400 x 500 one centred below it.
pdf::NoteLayout twoPages()
{
    // In note space the first page covers y 0 to 800 and the second y 800 to 1300. The second is
    // 200 points narrower than the first, so centring puts its left edge at x 100.
    pdf::PageGeometry first;
    first.mediaBox = first.cropBox = QRectF(0, 0, 600, 800);
    pdf::PageGeometry second;
    second.mediaBox = second.cropBox = QRectF(0, 0, 400, 500);
    return pdf::NoteLayout({first, second});
}

class MarkupMirrorTest : public test::MarkupStoreFixture {
protected:
    MarkupMirror mirror;
    // One entry per report, each holding the page numbers that report named. Tests clear it before
    // the step they want to observe.
    QList<QList<int>> changes;
    QStringList failures;

    void SetUp() override
    {
        // The base set-up makes the note that the tests later load into the mirror. It has to be
        // called explicitly, since this override replaces it.
        test::MarkupStoreFixture::SetUp();
        mirror.setPagesChanged([this](const QList<int> &pages) { changes.append(pages); });
        mirror.setFailureReport([this](const QString &message) { failures << message; });
    }
};

}  // namespace

TEST(MarkupMirrorPlacement, ARecordAboveTheFirstPageIsClampedIntoItAndOneBelowTheLastIsLeftOut)
{
    const pdf::NoteLayout layout = twoPages();
    EXPECT_EQ(MarkupMirror::rebuildPage(layout, -40), 0);
    EXPECT_EQ(MarkupMirror::rebuildPage(layout, 0), 0);
    // The edge at 800 belongs to the lower page: 799.5 is still page 0 and 800 is page 1. The
    // bottom edge at 1300 is already outside, and a layout without pages has no place for any
    // position.
    EXPECT_EQ(MarkupMirror::rebuildPage(layout, 799.5), 0);
    EXPECT_EQ(MarkupMirror::rebuildPage(layout, 800), 1);
    EXPECT_EQ(MarkupMirror::rebuildPage(layout, 1300), std::nullopt);
    EXPECT_EQ(MarkupMirror::rebuildPage(pdf::NoteLayout(), 10), std::nullopt);
    // A record that arrives as a change is treated differently from one found while loading: at
    // 1300 it goes on page 0 instead of being left out.
    EXPECT_EQ(MarkupMirror::changedRecordPage(layout, 1300), 0);
    EXPECT_EQ(MarkupMirror::changedRecordPage(layout, 900), 1);
}

TEST_F(MarkupMirrorTest, NoRecordEndsTheWalkAndOnlyMarkupOfThisNoteIsShown)
{
    // Five records of this note and one of another are saved, and three are expected. The one at
    // 1400 lies below the pages, the square is not a kind the mirror shows, and the last highlight
    // belongs to the other note. The records at -20 and 1400 surround the valid ones, so a loop
    // that stopped at a misplaced record would lose some of them.
    auto above = addRecord(kinds::Highlight, QRectF(100, -20, 50, 12));
    auto first = addRecord(kinds::Underline, QRectF(100, 400, 50, 12), QColor(255, 0, 0));
    auto second = addRecord(kinds::Link, QRectF(150, 900, 50, 12));
    auto below = addRecord(kinds::StrikeOut, QRectF(100, 1400, 50, 12));
    addRecord(kinds::Square, QRectF(100, 100, 50, 50));
    auto other = manager->factories().createNote(nullptr, *main(), false);
    addRecord(kinds::Highlight, QRectF(100, 100, 50, 12), QColor(255, 255, 0), other);
    saveMain();

    ASSERT_TRUE(mirror.load(main(), noteName(), false, twoPages()));
    EXPECT_TRUE(failures.isEmpty());
    ASSERT_EQ(mirror.shown().size(), 3u);
    EXPECT_EQ(mirror.shownFor(*above->recordName())->page, 0);
    EXPECT_EQ(mirror.shownFor(*first->recordName())->kind, AnnotationKind::Underline);
    EXPECT_EQ(mirror.shownFor(*first->recordName())->colour, QColor(255, 0, 0));
    // The second page is centred: 100 points in, so its user space starts at x 100; y upwards from its
    // bottom at 1300.
    const auto link = mirror.shownFor(*second->recordName());
    EXPECT_EQ(link->page, 1);
    // The record's lower edge is at 900 + 12 = 912 in the note, which is 1300 - 912 = 388 above
    // the page's bottom.
    EXPECT_EQ(link->bounds, QRectF(50, 500 - 100 - 12, 50, 12));
    EXPECT_FALSE(mirror.shownFor(*below->recordName()));
    // The same record in the other orientation: here y is measured downwards from the page's top,
    // 900 - 800 = 100.
    EXPECT_EQ(mirror.boundsOnPage(1), std::vector<QRectF>{QRectF(50, 100, 50, 12)});
}

TEST_F(MarkupMirrorTest, ChangesAreFollowedOneRecordAtATime)
{
    ASSERT_TRUE(mirror.load(main(), noteName(), false, twoPages()));
    EXPECT_TRUE(mirror.shown().empty());
    auto record = addRecord(kinds::Highlight, QRectF(100, 1400, 50, 12));
    saveMain();
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shown().size() == 1; }));
    EXPECT_EQ(mirror.shownFor(*record->recordName())->page, 0) << "a reported record below the pages goes on the first";

    // Moving the record from 1400 to 850 brings it inside the second page, so the same record has
    // to change pages and not appear twice.
    record->setBoundy1(850);
    record->setColor(values::stringFromColor(QColor(0, 0, 255)));
    saveMain();
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shownFor(*record->recordName())->page == 1; }));
    EXPECT_EQ(mirror.shownFor(*record->recordName())->colour, QColor(0, 0, 255));

    // With the earlier reports gone, the last entry must come from the deletion. It names page 1,
    // where the record was last shown.
    changes.clear();
    main()->deleteObject(record);
    saveMain();
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shown().empty(); }));
    EXPECT_EQ(changes.back(), QList<int>{1});
}

TEST_F(MarkupMirrorTest, ANotebookShowsNoMarkup)
{
    addRecord(kinds::Highlight, QRectF(100, 100, 50, 12));
    saveMain();
    ASSERT_TRUE(mirror.load(main(), noteName(), true, twoPages()));
    EXPECT_TRUE(mirror.shown().empty());
    addRecord(kinds::Highlight, QRectF(100, 200, 50, 12));
    saveMain();
    // There is no condition to wait for when nothing should happen, so the event loop runs for a
    // fixed time in which a wrong update could show itself.
    test::spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(mirror.shown().empty());
}

TEST_F(MarkupMirrorTest, AFetchThatFailsIsReportedAndTheNoteIsShownWithoutMarkup)
{
    ASSERT_TRUE(mirror.load(main(), noteName(), false, twoPages()));
    addRecord(kinds::Highlight, QRectF(100, 100, 50, 12));
    saveMain();
    // A mark must be on show before the failing load; otherwise there would be nothing to clear
    // and no page to report.
    ASSERT_TRUE(test::spinUntil([&] { return mirror.shown().size() == 1; }));

    // A context over a model without annotations: every fetch of markup fails.
    auto model = store::ModelBuilder().build();
    ASSERT_TRUE(model.ok());
    auto bare = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                    std::make_shared<store::PersistentStoreCoordinator>(model.value()));
    // Drops the reports of the first load and of the added record, since the comparison at the end
    // expects exactly one report.
    changes.clear();
    EXPECT_FALSE(mirror.load(bare, noteName(), false, twoPages()));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().startsWith(MarkupMirror::kControllerFetchFailed));
    EXPECT_TRUE(mirror.shown().empty());
    EXPECT_EQ(changes, QList<QList<int>>{{0}}) << "the page that showed markup is redrawn without it";
}
