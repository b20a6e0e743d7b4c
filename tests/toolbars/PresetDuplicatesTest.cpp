#include "toolbars/PresetDuplicates.h"

#include <gtest/gtest.h>

namespace {

TEST(PresetDuplicatesTest, OnlyRepeatedDefaultsAreMarkedTheOldestKept)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    const QDateTime t1 = t0.addSecs(1);
    const QStringList defaults = {"Title", "Body"};
    using Key = toolbars::PresetRecordKey;
    const QList<Key> records = {
        {QStringLiteral("Title"), t1, 0},          // 0: newer default, goes
        {QStringLiteral("Title"), t0, 0},          // 1: oldest, stays
        {QStringLiteral("Title"), t0, 999},        // 2: the user's own, stays
        {QStringLiteral("Mine"), t1, 999},         // 3: stays
        {QStringLiteral("Mine"), t0, 999},         // 4: stays (not a default)
        {QStringLiteral("Body"), t0, 3},           // 5: first of equally old, stays
        {QStringLiteral("Body"), t0, 3},           // 6: goes
        {QStringLiteral("Body"), std::nullopt, 3}, // 7: no date, goes
    };
    EXPECT_EQ(toolbars::duplicatedDefaultPositions(records, defaults), QList<int>({0, 6, 7}));
    EXPECT_EQ(toolbars::uniqueCustomName(QStringLiteral("A"), {}), QStringLiteral("A"));
    EXPECT_EQ(toolbars::uniqueCustomName(QStringLiteral("A"), {"A", "A 2"}), QStringLiteral("A 3"));
}

}  // namespace
