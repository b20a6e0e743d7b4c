#include "persistence/ValueArchives.h"
#include "persistence/CoderColor.h"
#include "persistence/ColorStrings.h"

#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace persistence {

namespace {

using foundation::ArchiveDictionary;
using foundation::ArchiveValue;

TEST(ArchiveDataDictionary, ReadsBackKeysAndBytes)
{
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
        SCOPED_TRACE(archive.toHex().toStdString());
        EXPECT_FALSE(unarchiveDataDictionary(archive).ok());
    }
    EXPECT_FALSE(unarchiveDataArray(wellFormed).ok());
    EXPECT_FALSE(unarchiveDataArray(archiveObject(foundation::ArchiveArray{ArchiveValue(1)})).ok());
}

TEST(ArchiveObject, KeepsEveryKindOfValue)
{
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

TEST(CoderColor, WritesFourFloatsUnderThePrefixedKeys)
{
    ArchiveDictionary coder;
    encodeColor(coder, QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.5f), QStringLiteral("strokeColor"));
    encodeColor(coder, QColor::fromRgbF(-0.05f, 1.02f, 0, 1), QStringLiteral("overlayColor"));
    EXPECT_EQ(coder.keys(), (QStringList{"overlayColor_alpha", "overlayColor_blue", "overlayColor_green",
                                         "overlayColor_red", "strokeColor_alpha", "strokeColor_blue",
                                         "strokeColor_green", "strokeColor_red"}));
    for (const ArchiveValue &value : coder) {
        EXPECT_TRUE(value.isFloat32());
    }
    EXPECT_NEAR(coder.value(QStringLiteral("strokeColor_blue")).toFloat(), 0.8f, 1e-4);
    EXPECT_NEAR(coder.value(QStringLiteral("overlayColor_red")).toFloat(), -0.05f, 1e-3);

    EXPECT_EQ(stringFromColor(decodeColor(coder, QStringLiteral("strokeColor"))),
              QStringLiteral("0.200@@0.400@@0.800@@0.500"));
    EXPECT_EQ(stringFromColor(decodeColor(coder, QStringLiteral("overlayColor"))),
              QStringLiteral("-0.050@@1.020@@0.000@@1.000"));
}

TEST(CoderColor, SurvivesAnArchiveRoundTrip)
{
    ArchiveDictionary coder;
    encodeColor(coder, QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.4f), QStringLiteral("c"));
    const foundation::ArchiveResult<ArchiveValue> read =
        foundation::decodeArchive(archiveObject(coder), foundation::ArchiveRegistry());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(stringFromColor(decodeColor(read->toDictionary(), QStringLiteral("c"))),
              QStringLiteral("0.100@@0.200@@0.300@@0.400"));
}

TEST(CoderColor, MissingOrUnusableKeysReadAsZero)
{
    EXPECT_EQ(stringFromColor(decodeColor({}, QStringLiteral("strokeColor"))),
              QStringLiteral("0.000@@0.000@@0.000@@0.000"));

    ArchiveDictionary partial;
    partial.insert(QStringLiteral("c_red"), ArchiveValue(1.0f));
    partial.insert(QStringLiteral("c_green"), ArchiveValue(QStringLiteral("0.5")));
    partial.insert(QStringLiteral("c_blue"), ArchiveValue(std::numeric_limits<float>::quiet_NaN()));
    partial.insert(QStringLiteral("c_alpha"), ArchiveValue(qint64(1)));
    EXPECT_EQ(stringFromColor(decodeColor(partial, QStringLiteral("c"))),
              QStringLiteral("1.000@@0.000@@0.000@@1.000"));

    ArchiveDictionary otherPrefix;
    encodeColor(otherPrefix, Qt::red, QStringLiteral("strokeColor"));
    EXPECT_EQ(stringFromColor(decodeColor(otherPrefix, QStringLiteral("stroke"))),
              QStringLiteral("0.000@@0.000@@0.000@@0.000"));
}

TEST(CoderColor, AnInvalidColourIsWrittenAsZeros)
{
    ArchiveDictionary coder;
    encodeColor(coder, QColor(), QStringLiteral("c"));
    ASSERT_EQ(coder.size(), 4);
    for (const ArchiveValue &value : coder) {
        EXPECT_EQ(value, ArchiveValue(0.0f));
    }
}

}  // namespace

}  // namespace persistence
