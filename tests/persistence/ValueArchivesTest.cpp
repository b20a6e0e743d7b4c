/*
 * Checks that dictionaries and arrays of bytes, mixed values and colours come back unchanged after
 * being archived and read again. The typed readers must also refuse input that is damaged or holds
 * another shape. Results arrive as an ArchiveResult, so each round trip asserts ok before it
 * touches the value.
 */
#include "persistence/ValueArchives.h"

#include "values/CoderColor.h"
#include "values/ColorStrings.h"

#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveRegistry.h"

#include <gtest/gtest.h>

namespace persistence {

namespace {

using foundation::ArchiveDictionary;
using foundation::ArchiveValue;

TEST(ArchiveDataDictionary, ReadsBackKeysAndBytes)
{
    // Covers an archive nested as plain bytes inside another, an empty value, a key outside ASCII,
    // and bytes with a leading zero. The explicit length of 3 is needed because a C string would
    // end at that zero.
    const DataDictionary cases[] = {
        {},
        {{QStringLiteral("name"), QByteArray("Folder")}},
        {{QStringLiteral("annotations"), archiveDataDictionary({{QStringLiteral("Annotation.A"), "x"}})},
         {QStringLiteral("empty"), QByteArray()},
         {QString::fromUtf8("\xc3\xbc"), QByteArray("\x00\xff\x01", 3)}},
    };
    for (const DataDictionary &dictionary : cases) {
        const foundation::ArchiveResult<DataDictionary> read =
            unarchiveDataDictionary(archiveDataDictionary(dictionary));
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        EXPECT_EQ(read.value(), dictionary);
    }
}

TEST(ArchiveDataArray, ReadsBackElementsInOrder)
{
    // Repeated and empty elements must survive in their places, so the array may be neither sorted
    // nor reduced to distinct values.
    const DataArray cases[] = {
        {},
        {QByteArray("b"), QByteArray("a"), QByteArray(), QByteArray("b")},
        {archiveDataArray({QByteArray("nested")}), QByteArray(1000, '\x7f')},
    };
    for (const DataArray &array : cases) {
        const foundation::ArchiveResult<DataArray> read = unarchiveDataArray(archiveDataArray(array));
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        EXPECT_EQ(read.value(), array);
    }
}

TEST(UnarchiveData, RejectsArchivesOfAnotherShape)
{
    const DataDictionary dictionary{{QStringLiteral("k"), QByteArray("v")}};
    const QByteArray wellFormed = archiveDataDictionary(dictionary);
    // One byte less and one byte more than a valid archive must both fail, so trailing data is not
    // ignored. The last three are valid archives whose content is not a dictionary of bytes.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("not an archive"),
        wellFormed.left(wellFormed.size() - 1),
        wellFormed + '\0',
        archiveDataArray({QByteArray("v")}),
        archiveObject(
            ArchiveDictionary{{QStringLiteral("k"), ArchiveValue(QStringLiteral("text, not data"))}}),
        archiveObject(QStringLiteral("a string")),
    };
    for (const QByteArray &archive : cases) {
        // The input is binary, so a failure names it in hex.
        SCOPED_TRACE(archive.toHex().toStdString());
        EXPECT_FALSE(unarchiveDataDictionary(archive).ok());
    }
    EXPECT_FALSE(unarchiveDataArray(wellFormed).ok());
    EXPECT_FALSE(unarchiveDataArray(archiveObject(foundation::ArchiveArray{ArchiveValue(1)})).ok());
}

TEST(ArchiveObject, KeepsEveryKindOfValue)
{
    // Float and double appear side by side, together with a null value and a point inside a nested
    // dictionary, since each has to keep its own kind as well as its value.
    const ArchiveValue value = foundation::ArchiveArray{
        ArchiveValue(QStringLiteral("text")),
        ArchiveValue(qint64(-5)),
        ArchiveValue(0.5f),
        ArchiveValue(0.1),
        ArchiveValue(true),
        ArchiveValue(QByteArray("\x01\x02", 2)),
        ArchiveValue(),
        ArchiveValue(ArchiveDictionary{{QStringLiteral("point"), ArchiveValue(QPointF(1, 2))}})};
    const foundation::ArchiveRegistry registry;
    const foundation::ArchiveResult<ArchiveValue> read =
        foundation::decodeArchive(archiveObject(value), registry);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    EXPECT_EQ(read.value(), value);
}

TEST(CoderColor, SurvivesAnArchiveRoundTrip)
{
    ArchiveDictionary coder;
    // The same key has to be used for encoding and decoding.
    values::encodeColor(coder, QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.4f), QStringLiteral("c"));
    const foundation::ArchiveResult<ArchiveValue> read =
        foundation::decodeArchive(archiveObject(coder), foundation::ArchiveRegistry());
    ASSERT_TRUE(read.ok());
    // The text form rounds to three decimals, so the small error of storing 0.1 as a float does
    // not affect the comparison.
    EXPECT_EQ(values::stringFromColor(values::decodeColor(read->toDictionary(), QStringLiteral("c"))),
              QStringLiteral("0.100@@0.200@@0.300@@0.400"));
}

}  // namespace

}  // namespace persistence
