// The index's lookup of records by vertical span, which the overlay asks whenever the view moves.
#include "IndexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace overlay;
using annotations::AnnotationKind;

namespace {

// Sorts the names, so that comparisons do not depend on the order in which the index returns its
// records.
QStringList namesMeeting(const RecordIndex &index, double top, double bottom)
{
    QStringList names;
    for (const IndexedRecord *r : index.meetingSpan(top, bottom))
        names.append(r->recordName);
    std::sort(names.begin(), names.end());
    return names;
}

// The same answer by walking every record, as the lookup must give.
QStringList namesMeetingByWalk(const RecordIndex &index, double top, double bottom)
{
    QStringList names;
    for (const IndexedRecord &r : index.records()) {
        const QRectF extent = drawnExtent(r);
        // Both ends count: a record that only touches the span at an edge meets it.
        if (extent.bottom() >= top && extent.top() <= bottom)
            names.append(r.recordName);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Places each record by multiples of 792, the page height here, with pages counted from 0: "page3"
// starts at 3 * 792 + 100 = 2476. The other records are cases where the page of the top edge alone
// would not be enough to find them.
RecordIndex spanFixture()
{
    RecordIndex index;
    index.upsert(entry("top", AnnotationKind::Square, QRectF(10, 10, 50, 50)));
    index.upsert(entry("across", AnnotationKind::Square, QRectF(10, 770, 50, 50)));  // over 792
    index.upsert(entry("page3", AnnotationKind::Square, QRectF(10, 3 * 792 + 100, 50, 50)));
    index.upsert(entry("tall", AnnotationKind::Square, QRectF(10, 100, 50, 100 * 792)));  // over many pages
    // Unturned, the box ends at 1564, before page 2 starts at 1584. Its centre is at 1514 and half
    // its diagonal is about 70.7, so the reach becomes about 1584.7, just over the boundary. An
    // upright box fitted tightly around the turned square would stop near 1582.3.
    IndexedRecord turned = entry("turned", AnnotationKind::Square, QRectF(10, 2 * 792 - 120, 100, 100));
    turned.rotation = 30;  // its extent grows by its diagonal, into page 2
    index.upsert(turned);
    index.upsert(entry("above", AnnotationKind::Square, QRectF(10, -400, 50, 50)));
    return index;
}

}  // namespace

TEST(RecordIndexSpanTest, ASpanFindsExactlyTheRecordsWhoseDrawnExtentMeetsIt)
{
    const RecordIndex index = spanFixture();
    struct Case {
        const char *name;
        double top;
        double bottom;
        QStringList expected;
    };
    // The expected names are in alphabetical order because namesMeeting sorts its result.
    const Case cases[] = {
        {"the first page", 0, 792, {"across", "tall", "top"}},
        {"the second page holds the end of a record across the boundary and a turned one", 800, 1500,
         {"across", "tall", "turned"}},
        {"the third page", 2 * 792, 3 * 792 - 1, {"tall", "turned"}},
        {"far down, only the tall record", 50 * 792, 51 * 792, {"tall"}},
        {"above the note", -1000, -1, {"above"}},
        {"a span larger than the note", -1e9, 1e9, {"above", "across", "page3", "tall", "top", "turned"}},
        {"an endless span", -qInf(), qInf(), {"above", "across", "page3", "tall", "top", "turned"}},
        {"an empty span (upside down)", 500, 100, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(namesMeeting(index, c.top, c.bottom), c.expected) << c.name;
        // The walk is no reference for an upside-down span. For 500 to 100 it would accept "tall",
        // whose bottom lies below 500 and whose top is not below 100, while the lookup must give
        // nothing.
        if (c.top <= c.bottom) {
            EXPECT_EQ(namesMeeting(index, c.top, c.bottom), namesMeetingByWalk(index, c.top, c.bottom)) << c.name;
        }
    }
}

TEST(RecordIndexSpanTest, TheLookupFollowsEveryChangeOfTheIndex)
{
    RecordIndex index = spanFixture();
    ASSERT_EQ(namesMeeting(index, 3 * 792, 4 * 792), (QStringList{"page3", "tall"}));
    // Moved to page 6: found there, no longer on page 3.
    index.upsert(entry("page3", AnnotationKind::Square, QRectF(10, 6 * 792 + 100, 50, 50)));
    // "tall" runs from 100 to 79300, so it still meets this page after "page3" has left it.
    EXPECT_EQ(namesMeeting(index, 3 * 792, 4 * 792), QStringList{"tall"});
    EXPECT_EQ(namesMeeting(index, 6 * 792, 7 * 792), (QStringList{"page3", "tall"}));
    index.remove("tall");
    index.upsert(entry("new", AnnotationKind::Square, QRectF(10, 6 * 792 + 300, 50, 50)));
    // "tall" must be gone from a page far from its top edge, which shows that removal reaches
    // every page the record covered.
    EXPECT_EQ(namesMeeting(index, 6 * 792, 7 * 792), (QStringList{"new", "page3"}));
    index.clear();
    EXPECT_TRUE(namesMeeting(index, -1e9, 1e9).isEmpty());
}
