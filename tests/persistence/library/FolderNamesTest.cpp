/*
 * Checks the table that maps folder identifiers to names: writing a name for a known identifier
 * updates its row instead of adding another, and reading gives nothing when the row or its name is
 * missing. The tests write through the helper functions and then look at the rows themselves.
 */
#include "LibraryFixture.h"

#include "persistence/entities/StorePlacement.h"
#include "persistence/library/FolderNames.h"
#include "persistence/model/StoreConfiguration.h"

using namespace persistence;

namespace {

using FolderNamesTest = LibraryFixture;

TEST_F(FolderNamesTest, WritingAnIdentifierTwiceKeepsOneRowInCloudWithTheSecondName)
{
    EXPECT_EQ(folderNameForID(QStringLiteral("grid-1"), *context), std::nullopt);

    setFolderNameForID(QStringLiteral("grid-1"), QStringLiteral("First"), *context);
    setFolderNameForID(QStringLiteral("grid-2"), QStringLiteral("Other"), *context);
    ASSERT_TRUE(save());
    // The first name is already saved, so this write has to find the stored row.
    setFolderNameForID(QStringLiteral("grid-1"), QStringLiteral("Second"), *context);
    ASSERT_TRUE(save());

    EXPECT_EQ(folderNameForID(QStringLiteral("grid-1"), *context), QStringLiteral("Second"));
    EXPECT_EQ(folderNameForID(QStringLiteral("grid-2"), *context), QStringLiteral("Other"));
    const auto rows = fetchObjects<FolderNameMap>(
        predicateFor(QStringLiteral("folderid = %@"), {QStringLiteral("grid-1")}), *context);
    // A second row for grid-1 would make it a matter of chance which name is read.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(placedConfiguration(*rows.first()), QLatin1String(kCloudConfiguration));
}

TEST_F(FolderNamesTest, ARowWithoutANameReadsAsNone)
{
    // A row with an identifier but no name, which the setter cannot produce when given a name.
    auto row = context->insertNewObject<FolderNameMap>();
    row->setFolderid(QStringLiteral("grid-3"));
    EXPECT_EQ(folderNameForID(QStringLiteral("grid-3"), *context), std::nullopt);
    setFolderNameForID(QStringLiteral("grid-3"), QStringLiteral("Named"), *context);
    EXPECT_EQ(row->foldername(), QStringLiteral("Named")) << "the existing row is written, none added";
    EXPECT_EQ(countOf<FolderNameMap>(), 1);
}

}  // namespace
