/*
 * Checks how a position on the joined timeline of several recordings is mapped to one recording
 * and an offset in it, and how a snapshot of names with their data comes back from its two
 * archives. The tests share nothing and work on plain values, with no note or store behind them.
 * Both also feed in poor input: lengths of zero or less, bytes that are no archive, and lists of
 * unequal length.
 */
#include "media/recording/RecordingSnapshot.h"
#include "media/recording/RecordingTimeline.h"

#include <gtest/gtest.h>

namespace media {
namespace {

TEST(RecordingTimelineTest, APositionFallsInTheRecordingWhoseHalfOpenIntervalHoldsIt)
{
    const RecordingTimeline timeline({10, 20, 30});
    EXPECT_DOUBLE_EQ(timeline.total(), 60);
    struct Case {
        double position;
        int index;
        double offset;
    };
    // The recordings start at 0, 10 and 30, so 10 already belongs to the second and 59.5 lies 29.5
    // into the third.
    for (const Case &c : {Case{0, 0, 0}, Case{9.99, 0, 9.99}, Case{10, 1, 0}, Case{15, 1, 5}, Case{59.5, 2, 29.5}}) {
        const auto place = timeline.locate(c.position);
        ASSERT_TRUE(place) << c.position;
        EXPECT_EQ(place->index, c.index) << c.position;
        EXPECT_NEAR(place->offset, c.offset, 1e-9) << c.position;
    }
    EXPECT_FALSE(timeline.locate(60)) << "the end belongs to no recording";
    EXPECT_FALSE(timeline.locate(-1));
    EXPECT_FALSE(RecordingTimeline().locate(0)) << "no recordings";
    const RecordingTimeline withEmpty({5, 0, -3, 5});
    EXPECT_DOUBLE_EQ(withEmpty.total(), 10) << "a negative length counts as none";
    // The first recording ends at 5 and the next two take up no room, so the fourth starts at 5 as
    // well and gets the position.
    EXPECT_EQ(withEmpty.locate(5)->index, 3) << "recordings without length hold no position";
}

TEST(RecordingSnapshotTest, ArchivesComeBackAndDamageGivesNothingHalfPaired)
{
    const RecordingSnapshot snapshot{{QStringLiteral("Annotation.a"), QStringLiteral("AnnotationGroup.g")},
                                     {QByteArray("one"), QByteArray("two")}};
    const auto back = RecordingSnapshot::fromArchives(snapshot.namesArchive(), snapshot.dataArchive());
    EXPECT_EQ(back.names, snapshot.names);
    EXPECT_EQ(back.data, snapshot.data);
    EXPECT_EQ(back.dataOf(QStringLiteral("AnnotationGroup.g")), QByteArray("two"));
    EXPECT_TRUE(back.dataOf(QStringLiteral("Annotation.missing")).isEmpty());

    // The length is passed because a zero byte is among the nine, and a plain C string would end
    // there.
    const auto damaged = RecordingSnapshot::fromArchives(QByteArray("\xff\x00garbage", 9), snapshot.dataArchive());
    EXPECT_TRUE(damaged.names.isEmpty());
    EXPECT_TRUE(damaged.data.isEmpty()) << "data without names restores nothing";
    const RecordingSnapshot longer{{QStringLiteral("Annotation.a"), QStringLiteral("Annotation.b")}, {QByteArray("x")}};
    const auto cut = RecordingSnapshot::fromArchives(longer.namesArchive(), longer.dataArchive());
    EXPECT_EQ(cut.names, QStringList{QStringLiteral("Annotation.a")}) << "every name keeps its own data";
}

}  // namespace
}  // namespace media
