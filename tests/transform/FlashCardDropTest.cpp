// Dropping dragged objects into flash cards and pulling them off.

#include "transform/FlashCardDrop.h"

#include <gtest/gtest.h>

using namespace transform;

TEST(FlashCardDropTest, FirstCardUnderThePointReceives)
{
    const QList<FlashCardTarget> cards{{"a", {0, 0, 100, 100}, false, {}}, {"b", {50, 50, 100, 100}, false, {}}};
    EXPECT_EQ(dropTargetAt(cards, {75, 75}), 0);
    EXPECT_EQ(dropTargetAt(cards, {140, 140}), 1);
    EXPECT_FALSE(dropTargetAt(cards, {400, 400}).has_value());
}

TEST(FlashCardDropTest, Decisions)
{
    const FlashCardTarget card{"card", {}, false, {}};
    const FlashCardTarget cover{"cover", {}, true, QStringLiteral("me")};
    struct Row {
        const char *name;
        DropSubject subject;
        const FlashCardTarget *target;
        DropAction expected;
    };
    const DropSubject loose{"me", QStringLiteral("container"), false, false};
    const DropSubject onCard{"me", QStringLiteral("card"), true, true};
    const DropSubject onOtherCard{"me", QStringLiteral("other"), true, true};
    const DropSubject inGroup{"me", QStringLiteral("group"), true, false};
    const Row rows[] = {
        {"loose object over a card goes in", loose, &card, DropAction::DropInto},
        {"loose object over nothing stays", loose, nullptr, DropAction::None},
        {"object over its own card stays", onCard, &card, DropAction::None},
        {"object off its card is pulled off", onCard, nullptr, DropAction::PullOff},
        {"object from one card onto another goes in", onOtherCard, &card, DropAction::DropInto},
        {"a member of a plain group never goes in", inGroup, &card, DropAction::None},
        {"a card that covers the object does not take it", loose, &cover, DropAction::None},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dropDecision(row.subject, row.target), row.expected);
    }
}
