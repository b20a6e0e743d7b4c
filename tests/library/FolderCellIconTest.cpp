/*
 * Checks, row by row, how a stored type, name and colour number become a folder's icon, or none.
 */
#include "library/FolderCellIcon.h"

#include <gtest/gtest.h>

namespace library {
namespace {

TEST(FolderCellIconTest, TheStoredTypeNameAndColourDecideTheIcon)
{
    using Kind = FolderCellIcon::Kind;
    struct Case {
        const char *why;
        int type;
        QString name;
        // Holds 0xRRGGBB in its low three bytes. In 0x7F007AFF the top byte 7F is dropped, and 00,
        // 7A and FF give 0, 122 and 255.
        qint64 color;
        // Empty where no icon is to be made, which covers type 0, the unknown type 3 and a symbol
        // with an empty name.
        std::optional<FolderCellIcon> expected;
    };
    const Case cases[] = {
        {"a symbol in pure red", 1, QStringLiteral("star"), 0xFF0000, FolderCellIcon{Kind::Symbol, QStringLiteral("star"), QColor(255, 0, 0)}},
        {"the alpha byte is not read", 1, QStringLiteral("star"), 0x7F007AFF, FolderCellIcon{Kind::Symbol, QStringLiteral("star"), QColor(0, 122, 255)}},
        {"an emoji keeps no tint", 2, QStringLiteral("🍎"), 0xFF0000, FolderCellIcon{Kind::Emoji, QStringLiteral("🍎"), QColor()}},
        {"no icon", 0, QStringLiteral("star"), 0, std::nullopt},
        {"an unknown type changes nothing", 3, QStringLiteral("star"), 0, std::nullopt},
        {"a symbol without a name", 1, QString(), 0xFF0000, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(folderCellIcon(c.type, c.name, c.color), c.expected) << c.why;
}

}  // namespace
}  // namespace library
