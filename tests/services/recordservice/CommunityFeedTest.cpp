// The community feed's pages: active notes newest first, each page's cursor leading to the next until
// the last, whose cursor is null; the editors' choices as a feed of their own.
#include "CommunityFixture.h"

namespace rstest {
namespace {

class CommunityFeedTest : public CommunityTest {
protected:
    // The feed's pages of `pageSize`, following every cursor until a null one: each page's record
    // names. Every record must come whole (its fields and the public zone's ID).
    QList<QStringList> feedPages(const Account &who, int pageSize, bool editorsChoice = false)
    {
        QList<QStringList> pages;
        QString cursor;
        do {
            QJsonObject body{{QStringLiteral("resultsLimit"), pageSize}, {QStringLiteral("editorsChoice"), editorsChoice}};
            if (!cursor.isEmpty())
                body.insert(QStringLiteral("cursor"), cursor);
            const HttpResponse page = community(who, QStringLiteral("feed"), body, false);
            EXPECT_EQ(page.status, 200) << page.body.left(300).toStdString();
            QStringList names;
            for (const QJsonValue &value : page.json().value(QLatin1String("records")).toArray()) {
                const QJsonObject record = value.toObject();
                const QString name = record.value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString();
                EXPECT_EQ(record.value(QLatin1String("recordID")).toObject().value(QLatin1String("zoneID")).toObject(), kPublicZone) << name.toStdString();
                EXPECT_EQ(record.value(QLatin1String("fields")).toObject().value(QLatin1String("snnotename")).toObject().value(QLatin1String("value")).toString(),
                          QStringLiteral("Notebook ") + name);
                names.append(name);
            }
            pages.append(names);
            const QJsonValue next = page.json().value(QLatin1String("cursor"));
            EXPECT_TRUE(next.isNull() || next.isString());
            cursor = next.toString();
        } while (!cursor.isEmpty() && pages.size() < 20);
        return pages;
    }
    static QStringList notes(std::initializer_list<int> numbers)
    {
        QStringList names;
        for (int n : numbers)
            names.append(QStringLiteral("Note.F%1").arg(n));
        return names;
    }
};

TEST_P(CommunityFeedTest, PagesRunThroughTheActiveNotesNewestFirstToANullCursor)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account reader = member(QStringLiteral("reader"));
    // Published in the order of their names: the newest has the greatest, also where two share a
    // millisecond (the name breaks the tie).
    for (int n = 1; n <= 7; ++n)
        publish(alice, QStringLiteral("Note.F%1").arg(n));
    EXPECT_EQ(feedPages(reader, 3), (QList<QStringList>{notes({7, 6, 5}), notes({4, 3, 2}), notes({1})}));

    ASSERT_EQ(community(alice, QStringLiteral("note/delete"), {{QStringLiteral("noteRecordName"), QStringLiteral("Note.F4")}}).status, 200);
    EXPECT_EQ(feedPages(reader, 3), (QList<QStringList>{notes({7, 6, 5}), notes({3, 2, 1})})) << "a full last page ends the feed too";
    EXPECT_EQ(feedPages(reader, 100), (QList<QStringList>{notes({7, 6, 5, 3, 2, 1})}));

    grantAdministrator(QStringLiteral("reader"));
    for (const char *chosen : {"Note.F2", "Note.F6"})
        ASSERT_EQ(community(reader, QStringLiteral("note/editorsChoice"), {{QStringLiteral("noteRecordName"), QLatin1String(chosen)}, {QStringLiteral("editorsChoice"), true}}).status,
                  200);
    EXPECT_EQ(feedPages(reader, 1, true), (QList<QStringList>{notes({6}), notes({2})}));

    // A cursor is good for its own feed only.
    const QString cursor = community(reader, QStringLiteral("feed"), {{QStringLiteral("resultsLimit"), 2}}, false).json().value(QLatin1String("cursor")).toString();
    ASSERT_FALSE(cursor.isEmpty());
    EXPECT_EQ(community(reader, QStringLiteral("feed"), {{QStringLiteral("cursor"), cursor}, {QStringLiteral("editorsChoice"), true}}, false).errorCode(), 12);
}

INSTANTIATE_TEST_SUITE_P(Engines, CommunityFeedTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
