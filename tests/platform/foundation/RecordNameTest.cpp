/*
 * Checks that record names join the entity name, a full stop and an upper-case UUID, and that
 * generated strings differ between calls.
 */
#include "platform/foundation/RecordName.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(RecordNameTest, EntityNameFullStopAndUpperCaseUuid)
{
    const QRegularExpression pattern(
        QStringLiteral("^TParagraph\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString name = foundation::newRecordName(QStringLiteral("TParagraph"));
    EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
    EXPECT_NE(foundation::newRecordName(QStringLiteral("TParagraph")), name);
}

TEST(RecordNameTest, GloballyUniqueStringsDoNotRepeat)
{
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(foundation::globallyUniqueString());
    // The set drops duplicates, so a single repeat among the 1000 strings would leave 999.
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_FALSE(foundation::globallyUniqueString().isEmpty());
}

}  // namespace
