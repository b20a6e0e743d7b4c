/*
 * Checks which annotation records a thumbnail draws and in what order. Single records go to
 * annotationIsShownInThumbnail, which decides from the record and its group; annotationsInBand
 * collects a note's records whose top lies in a vertical range, sorted by their order value. Most
 * records are built through the fixture's context, and several tests save it first because saved
 * records are fetched differently from pending ones. The last test reads the band through a second
 * context on the same coordinator, which shows which values were loaded together with the band.
 */
#include "ThumbnailFixture.h"

#include "thumbnails/BandFetch.h"
#include "thumbnails/ThumbnailVisibility.h"

using namespace thumbnails;

class VisibilityAndBandTest : public ThumbnailFixture {};

TEST_F(VisibilityAndBandTest, WhatTheGroupOfARecordLetsAThumbnailShow)
{
    struct Row {
        const char *why;
        bool hasGroup;
        std::optional<bool> isGroup;
        std::optional<bool> isCovered;
        std::optional<bool> isCoveredHidden;
        bool isFlashCard;
        std::optional<bool> isFrontShowing;
        std::optional<bool> isFrontOrBack;
        bool shown;
    };
    // Absent flags count: an unset isGroup hides the record, while false shows it whatever the
    // cover and card flags say. For a card the record's side must equal the showing side, and an
    // absent value reads as false: showing true with side false hides, both absent shows.
    const Row rows[] = {
        {"no group", false, {}, {}, {}, false, {}, {}, false},
        {"a group that never said what it is", true, {}, {}, {}, false, {}, {}, false},
        {"a plain container", true, false, true, false, true, true, false, true},
        {"a user group", true, true, {}, {}, false, {}, {}, true},
        {"a covered group", true, true, true, false, false, {}, {}, false},
        {"a covered group without the lifted flag", true, true, true, {}, false, {}, {}, false},
        {"a cover that was lifted", true, true, true, true, false, {}, {}, true},
        {"a group that is not covered", true, true, false, false, false, {}, {}, true},
        {"the front of a card showing its front", true, true, {}, {}, true, true, true, true},
        {"the back of a card showing its front", true, true, {}, {}, true, true, false, false},
        {"the back of a card showing its back", true, true, {}, {}, true, false, false, true},
        {"the front of a card showing its back", true, true, {}, {}, true, false, true, false},
        {"absent sides read as back", true, true, {}, {}, true, {}, {}, true},
        {"a lifted cover's card still hides its other side", true, true, true, true, true, true, false, false},
    };
    for (const Row &row : rows) {
        auto g = group(row.isGroup);
        g->setIsCovered(row.isCovered);
        g->setIsCoveredHidden(row.isCoveredHidden);
        g->setIsFlashCard(row.isFlashCard);
        g->setIsFrontShowing(row.isFrontShowing);
        auto a = record(annotations::kinds::Square, QRectF(0, 0, 10, 10), 0, g);
        a->setIsFrontOrBack(row.isFrontOrBack);
        // The record is first made inside a group like in the other rows and then detached, so the
        // missing parent is what this row tests.
        if (!row.hasGroup)
            a->setParent(std::shared_ptr<persistence::AnnotationGroup>());
        EXPECT_EQ(annotationIsShownInThumbnail(*a), row.shown) << row.why;
    }
}

TEST_F(VisibilityAndBandTest, TheBandHoldsOnlyThisNotesRecordsWithTopsInsideSortedByOrder)
{
    // Created out of order on purpose. Sorting by top would give 100, 150, 199.5, that is first,
    // third, second, so only the order values 1, 2, 3 produce the expected list.
    auto third = record(annotations::kinds::Square, QRectF(0, 150, 10, 10), 3);
    auto first = record(annotations::kinds::Square, QRectF(0, 100, 10, 10), 1);
    // This rectangle reaches down to 209.5 but still belongs to the band: only the top counts. The
    // range includes 100 and excludes 200, so a record falls into one of two adjoining bands, not
    // both.
    auto second = record(annotations::kinds::Ink, QRectF(0, 199.5, 10, 10), 2);
    record(annotations::kinds::Square, QRectF(0, 200, 10, 10), 0);   // the next band's
    record(annotations::kinds::Square, QRectF(0, 99.9, 10, 10), 0);  // the band above's
    // Its rectangle would place it inside the band, and order 0 would put it ahead of the others.
    // Clearing the stored top must be enough to keep it out.
    auto topless = record(annotations::kinds::Square, QRectF(0, 150, 10, 10), 0);
    topless->setBoundy1(std::nullopt);
    auto other = make<persistence::Note>();
    // Position and order would fit here too; the record is left out because its group belongs to
    // another note.
    record(annotations::kinds::Square, QRectF(0, 150, 10, 10), 0, group(false, other));

    // Asked before and after the save, because pending records and stored ones must give the same
    // band.
    EXPECT_EQ(annotationsInBand(*note, *context, 100, 200), (QList{first, second, third}));
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(annotationsInBand(*note, *context, 100, 200), (QList{first, second, third})) << "after saving";
}

TEST_F(VisibilityAndBandTest, RecordsOfEqualOrderKeepTheStoresOrderWhetherOrNotTheBandIsSorted)
{
    // Saved tops 100, 110, 120, 130: the store gives them top to bottom.
    struct Case {
        std::vector<double> orders;      // of the records, top to bottom
        std::vector<size_t> drawnOrder;  // indices into them
    };
    // Equal orders must not change places. With orders 2, 1, 2, 1 the records at 1 and 3 come
    // first, then those at 0 and 2, each pair still top to bottom.
    const std::vector<Case> cases = {
        {{1, 1, 2, 2}, {0, 1, 2, 3}},  // read in drawing order already
        {{2, 1, 2, 1}, {1, 3, 0, 2}},  // sorted, ties as the store gave them
        {{3, 3, 3, 3}, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        // Each case gets its own note, since all cases use the same tops and records of an earlier
        // case would otherwise appear in the band.
        auto owner = make<persistence::Note>();
        auto in = group(false, owner);
        QList<std::shared_ptr<persistence::Annotation>> records;
        for (size_t i = 0; i < c.orders.size(); ++i)
            records.append(
                record(annotations::kinds::BeautyInk, QRectF(0, 100 + 10.0 * double(i), 10, 10), c.orders[i], in));
        ASSERT_TRUE(context->save().ok());
        QList<std::shared_ptr<persistence::Annotation>> expected;
        for (size_t index : c.drawnOrder)
            expected.append(records[qsizetype(index)]);
        EXPECT_EQ(annotationsInBand(*owner, *context, 100, 200), expected)
            << "orders " << ::testing::PrintToString(c.orders);
    }
}

TEST_F(VisibilityAndBandTest, ANoteWithoutRecordNameHasNoBand)
{
    // The top of 10 lies within 0 to 100, so an empty result can only come from the missing record
    // name.
    record(annotations::kinds::Square, QRectF(0, 10, 10, 10));
    note->setRecordName(std::nullopt);
    EXPECT_TRUE(annotationsInBand(*note, *context, 0, 100).isEmpty());
}

TEST_F(VisibilityAndBandTest, RecordsOfOtherKindsThanInkComeWithWhatDrawingThemReads)
{
    auto text = record(annotations::kinds::FreeText, QRectF(0, 110, 40, 20), 1);
    text->setContents(QByteArray("before"));
    text->setFontSize(11.0f);
    auto shape = square(QRectF(0, 120, 10, 10), Qt::red, 2);
    auto stroke = record(annotations::kinds::BeautyInk, QRectF(0, 130, 10, 10), 3);
    stroke->setLinewidth(2.0f);
    stroke->setColor(QStringLiteral("#112233"));
    ASSERT_TRUE(context->save().ok());

    // A separate context keeps its own objects, so later edits made through the fixture's context
    // do not touch the ones read here. The save above must come first, or this context could not
    // find the note.
    auto drawing = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                       stores.coordinator);
    auto found = drawing->objectWithID(note->objectID());
    auto drawnNote = std::dynamic_pointer_cast<persistence::Note>(found);
    ASSERT_NE(drawnNote, nullptr);
    const auto band = annotationsInBand(*drawnNote, *drawing, 100, 200);
    // Orders 1, 2 and 3 fix the positions used below: text, square, ink.
    ASSERT_EQ(band.size(), 3);

    // Stored anew after the band was read: what the band read already stays; what it left out is read
    // on first use, so the new value.
    text->setContents(QByteArray("after"));
    text->setFontSize(30.0f);
    shape->setOverlaycolor(QStringLiteral("#00FF00"));
    stroke->setLinewidth(9.0f);
    stroke->setColor(QStringLiteral("#445566"));
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(band[0]->contents(), QByteArray("before"));
    EXPECT_EQ(band[0]->fontSize(), 11.0f);
    EXPECT_EQ(band[1]->overlaycolor(), values::stringFromColor(Qt::red));
    EXPECT_EQ(band[2]->color(), QStringLiteral("#112233")) << "what ink drawing reads comes with the band";
    // This has to be the first read of the ink's line width. Reading it before the second save
    // would have given 2.0 instead of 9.0.
    EXPECT_EQ(band[2]->linewidth(), 9.0f) << "ink's other values are left to first use";
}
