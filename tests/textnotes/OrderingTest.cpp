/*
 * Pins down the arithmetic behind the sort order: where placedOrders puts new values between two
 * neighbours, past an end or in an empty place, and when needsRenumbering finds a gap too small.
 * The functions take plain numbers, so the random term is passed in and the results are exact.
 */
#include "textnotes/TextOrdering.h"

#include <gtest/gtest.h>

using textnotes::placedOrders;

TEST(OrderingTest, OrdersBetweenNeighboursFollowTheRandomStep)
{
    for (int r : {0, 37, 99}) {
        const QList<double> orders = placedOrders(100.0, 200.0, 1, r, false);
        ASSERT_EQ(orders.size(), 1);
        // With r = 0 the order is 150, with 37 about 102.56 and with 99 about 100.99.
        EXPECT_DOUBLE_EQ(orders[0], 100 + 100.0 / (2 + r));
        EXPECT_GT(orders[0], 100);
        EXPECT_LE(orders[0], 150);
    }
}

TEST(OrderingTest, EndsAndEmptyTargetsUseTheGap)
{
    struct Row {
        const char *name;
        std::optional<double> prev, next;
        bool emptyZero;
        QList<double> expected;
    } rows[] = {
        {"after the last object", 500.0, std::nullopt, false, {560, 620, 680}},
        {"before the first object, in the given order", std::nullopt, 400.0, false, {220, 280, 340}},
        {"empty column", std::nullopt, std::nullopt, false, {60, 120, 180}},
        {"empty note or block: every order 0", std::nullopt, std::nullopt, true, {0, 0, 0}},
    };
    // The step is 60 here: after 500 come 560, 620 and 680, and before 400 the first is 400 - 3 *
    // 60 = 220.
    for (const Row &row : rows)
        EXPECT_EQ(placedOrders(row.prev, row.next, 3, 10, row.emptyZero), row.expected) << row.name;
}

TEST(OrderingTest, CloseNeighboursAskForRenumbering)
{
    EXPECT_FALSE(textnotes::needsRenumbering(100.0, 200.0, 1));
    EXPECT_TRUE(textnotes::needsRenumbering(100.0, 100.0 + 1e-5, 1));
    // With no previous neighbour there is no gap to run out of, even for five objects.
    EXPECT_FALSE(textnotes::needsRenumbering(std::nullopt, 1.0, 5));
}
