/*
 * Encodes an "open this page" request as JSON, decodes it again and checks that malformed input
 * gives an empty result. The encoder tolerates an index below zero while the decoder is strict
 * about type, title, record name and index.
 */
#include "library/tree/OpenPageActivity.h"

#include <gtest/gtest.h>

using namespace librarytree;

TEST(OpenPageActivityTest, TheActivityNamesTheNoteAndItsPageAndReadsBack)
{
    const QByteArray bytes = encodeOpenPageActivity(QStringLiteral("Note.A1"), 3);
    // Compared byte for byte, so key order and the lack of spaces are part of what is expected.
    EXPECT_EQ(bytes, QByteArray(R"({"activityType":"com.brindlex.docwarp.openpage","title":"PageDetailView",)"
                                R"("userInfo":{"index":3,"recordname":"Note.A1"}})"));
    const auto read = decodeOpenPageActivity(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->recordName, QStringLiteral("Note.A1"));
    EXPECT_EQ(read->index, 3);
    // The decoder rejects negative indexes, so reading back 0 shows that the encoder had already
    // raised -1 to 0.
    EXPECT_EQ(decodeOpenPageActivity(encodeOpenPageActivity(QStringLiteral("Note.A1"), -1))->index, 0)
        << "a row without a page opens the first";
}

TEST(OpenPageActivityTest, AnythingElseIsNoActivity)
{
    struct Case {
        const char *why;
        QByteArray bytes;
    };
    // After the first entry, each case spoils one detail of a valid activity. Index values are not
    // converted: "2" is not parsed, 1.5 is not rounded, and 1e12 is not cut down to fit.
    const Case cases[] = {
        {"not JSON", "recordname=Note.A1"},
        {"another type", R"({"activityType":"other","title":"PageDetailView","userInfo":{"index":0,"recordname":"Note.A1"}})"},
        {"another title", R"({"activityType":"com.brindlex.docwarp.openpage","title":"Other","userInfo":{"index":0,"recordname":"Note.A1"}})"},
        {"no record name", R"({"activityType":"com.brindlex.docwarp.openpage","title":"PageDetailView","userInfo":{"index":0}})"},
        {"an empty record name", R"({"activityType":"com.brindlex.docwarp.openpage","title":"PageDetailView","userInfo":{"index":0,"recordname":""}})"},
        {"no index", R"({"activityType":"com.brindlex.docwarp.openpage","title":"PageDetailView","userInfo":{"recordname":"Note.A1"}})"},
        {"an index as text", R"({"activityType":"com.brindlex.docwarp.openpage","title":"PageDetailView","userInfo":{"index":"2","recordname":"Note.A1"}})"},
        {"a fractional index", R"({"activityType":"com.brindlex.docwarp.openpage","title":"PageDetailView","userInfo":{"index":1.5,"recordname":"Note.A1"}})"},
        {"a negative index", R"({"activityType":"com.brindlex.docwarp.openpage","title":"PageDetailView","userInfo":{"index":-1,"recordname":"Note.A1"}})"},
        {"an index beyond int", R"({"activityType":"com.brindlex.docwarp.openpage","title":"PageDetailView","userInfo":{"index":1e12,"recordname":"Note.A1"}})"},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(decodeOpenPageActivity(c.bytes)) << c.why;
}
