// Which slice of a note's tree holds a page: pages numbered across the slices in slice order.
#include "community/screens/FirstPageThumbnail.h"
#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace communitytest {
namespace {

using community::screens::pageSliceIn;

QJsonValue slice(const QString &name, qint64 order, std::optional<qint64> pages)
{
    cloud::Record record(QStringLiteral("PDFSlice"), cloud::RecordID{name, cloud::RecordZoneID::defaultZone()});
    record.setValue(QStringLiteral("order"), cloud::RecordScalar{cloud::RecordNumber{order}});
    if (pages)
        record.setValue(QStringLiteral("pagecount"), cloud::RecordScalar{cloud::RecordNumber{*pages}});
    return cloud::recordToJson(record, cloud::FieldSelection::AllKeys);
}

TEST(PageSliceTest, PagesAreCountedAcrossTheSlicesInSliceOrder)
{
    // Listed out of order, as the tree's answer lists records by name; the last slice has no count.
    const QJsonObject answer{{QStringLiteral("records"),
                              QJsonArray{slice(QStringLiteral("b"), 1, 3), slice(QStringLiteral("a"), 0, 2), slice(QStringLiteral("c"), 2, std::nullopt),
                                         cloud::recordToJson(cloud::Record(QStringLiteral("Note"), cloud::RecordID{QStringLiteral("n"), cloud::RecordZoneID::defaultZone()}),
                                                             cloud::FieldSelection::AllKeys)}}};
    struct Case {
        int page;
        const char *slice;
        int inSlice;
    };
    const Case cases[] = {{0, "a", 0}, {1, "a", 1}, {2, "b", 0}, {4, "b", 2}, {5, "c", 0}, {6, nullptr, 0}, {-1, nullptr, 0}};
    for (const Case &c : cases) {
        const auto found = pageSliceIn(answer, c.page);
        ASSERT_EQ(found.has_value(), c.slice != nullptr) << c.page;
        if (!found)
            continue;
        EXPECT_EQ(found->slice.recordName, QLatin1String(c.slice)) << c.page;
        EXPECT_EQ(found->pageInSlice, c.inSlice) << c.page;
    }
    EXPECT_FALSE(pageSliceIn(QJsonObject{}, 0)) << "a tree without slices";
}

}  // namespace
}  // namespace communitytest
