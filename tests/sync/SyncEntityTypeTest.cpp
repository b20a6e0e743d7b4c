/*
 * Pins down the strings that tie sync entities and settings keys to their enumerations. A record
 * name is matched by its beginning, while a raw value has to match in full. The upload list must
 * follow the order of the enumeration, less the kinds that are not uploaded. The checks are pure
 * lookups without shared state, so they can run in any order.
 */
#include "sync/SyncEntityType.h"
#include "sync/SyncDefaultsKeys.h"

#include <gtest/gtest.h>

using namespace cloudsync;

namespace {

const QString kUuid = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");

// Some names begin with others: "AnnotationGroup." plus an identifier also starts with
// "Annotation". Trying the shorter name first would file every group record under the wrong
// entity, so the table holds both members of such pairs.
TEST(SyncEntityTypeTest, RecordNamesFindTheirEntityLongestNameFirst)
{
    const struct {
        QString recordName;
        std::optional<QString> expected;
    } cases[] = {
        {"AnnotationGroup." + kUuid, QStringLiteral("AnnotationGroup")},
        {"Annotation." + kUuid, QStringLiteral("Annotation")},
        {"FolderGroup.someUserIdentifier", QStringLiteral("FolderGroup")},
        {QStringLiteral("Folder.Trash"), QStringLiteral("Folder")},
        {"TParagraphGroup." + kUuid, QStringLiteral("TParagraphGroup")},
        {"TParagraph." + kUuid, QStringLiteral("TParagraph")},
        {"PDFSliceGroup." + kUuid, QStringLiteral("PDFSliceGroup")},
        {QStringLiteral("PDFSlice"), QStringLiteral("PDFSlice")},  // no full stop needed
        {QStringLiteral("Notebook"), QStringLiteral("Note")},      // anything may follow
        {QStringLiteral("Note.Cafe\u0301"), QStringLiteral("Note")},
        {"DeletedCloudKitObject." + kUuid, std::nullopt},  // not uploaded by this pipeline
        {"FontStyle." + kUuid, std::nullopt},
        {"BrushColor." + kUuid, std::nullopt},
        {QString(), std::nullopt},
        {"note." + kUuid, std::nullopt},                 // case counts
        {QStringLiteral("Note\u20DD.x"), std::nullopt},  // the last letter carries a combining mark
        {QStringLiteral("Not"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(findEntityName(c.recordName), c.expected) << c.recordName.toStdString();
}

TEST(SyncEntityTypeTest, CasesReadOnlyTheirExactEntityName)
{
    // The position in this list is the enumeration's number: FolderGroup is 0, BrushStyle 16 and
    // PDFSlice 18. A case inserted in the middle shifts the later ones and fails here until the
    // list follows.
    const QStringList names = {"FolderGroup", "Folder",
                               "Note",        "AnnotationGroup",
                               "Annotation",  "HistoryGroup",
                               "History",     "TBlock",
                               "TColumn",     "TParagraphGroup",
                               "TParagraph",  "Recording",
                               "Comment",     "DeletedCloudKitObject",
                               "BrushColor",  "FontStyle",
                               "BrushStyle",  "PDFSliceGroup",
                               "PDFSlice"};
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rawValue(SyncEntityType(i)), names[i]);
        EXPECT_EQ(syncEntityTypeFromRawValue(names[i]), SyncEntityType(i));
    }
    EXPECT_EQ(syncEntityTypeFromRawValue(QStringLiteral("BrushStyle")), SyncEntityType::BrushStyle);
    EXPECT_EQ(int(SyncEntityType::BrushStyle), 16);
    // Near misses: neither case folding nor trimming is applied, and a trailing full stop, fine in
    // a record name, is refused here.
    for (const char *other : {"brushstyle", "BrushStyle.", " BrushStyle", ""})
        EXPECT_FALSE(syncEntityTypeFromRawValue(QString::fromLatin1(other))) << other;
}

TEST(SyncEntityTypeTest, UploadListIsTheEnumerationWithoutTombstonesAndPresets)
{
    QStringList expected;
    // The loop ends at PDFSlice, so it must remain the last case, or this bound must move with a
    // new one. Of the 19 cases 4 are left out, which makes 15 names.
    for (int i = 0; i <= int(SyncEntityType::PDFSlice); ++i) {
        const auto type = SyncEntityType(i);
        if (type != SyncEntityType::DeletedCloudKitObject && type != SyncEntityType::BrushColor &&
            type != SyncEntityType::FontStyle && type != SyncEntityType::BrushStyle)
            expected << rawValue(type);
    }
    EXPECT_EQ(allEntityNames(), expected);
    // Compares addresses, not contents: both calls must return a reference to the same list.
    EXPECT_EQ(&allEntityNames(), &allEntityNames()) << "one shared list";
}

// The strings are written out so that renaming a case cannot quietly change the key text that goes
// with it.
TEST(SyncEntityTypeTest, DefaultsKeyNames)
{
    EXPECT_EQ(rawValue(CloudKitDefaultsKey::CloudKitEnabledKey), "CloudKitEnabledKey");
    EXPECT_EQ(rawValue(CloudKitDefaultsKey::SuppressCloudKitErrorKey), "SuppressCloudKitErrorKey");
    EXPECT_EQ(rawValue(CloudKitDefaultsKey::LastCloudKitSyncTimestamp_shared),
              "LastCloudKitSyncTimestamp_shared");
    EXPECT_EQ(rawValue(CloudKitDefaultsKey::LastCloudKitSyncTimestamp_private),
              "LastCloudKitSyncTimestamp_private");
    EXPECT_EQ(rawValue(CloudKitDefaultsKey::LastCloudKitSyncTimestamp_public),
              "LastCloudKitSyncTimestamp_public");
}

}  // namespace
