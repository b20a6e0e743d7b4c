/*
 * Tests how ArchiveRegistry ties C++ types to stored class names and versions, using a Stroke type
 * whose stored form changed between versions 1 and 2. StrokeCoder builds a registry and records
 * the versions its decoder is given, while rawObject makes objects by hand that the registered
 * encoder would not write. Several tests encode such values, decode them through the registry and
 * check the instance, the stored fields or the error text. The rest cover registration, toInstance
 * and an unregistered type.
 */
#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

using namespace foundation;
using archive_test::Marker;

namespace {

// Version 1 stored {"width": float32}; version 2 stores {"strokeSize": float64, "dashed": bool}.
struct Stroke {
    double strokeSize = 0;
    bool dashed = false;
};

const QString kStroke = QStringLiteral("Stroke");

struct StrokeCoder {
    // One entry per decoder call, added before the fields are checked, so tests see both which
    // version arrived and how often decoding ran.
    QList<int> seenVersions;

    // The decoder lambda captures this, so the StrokeCoder must stay alive and in place for as
    // long as the returned registry is used. The tests declare coder before the registry, and
    // locals are destroyed in reverse order.
    ArchiveRegistry registry()
    {
        ArchiveRegistry registry;
        registry.registerClass<Stroke>(
            kStroke, 2,
            [](const Stroke &stroke) {
                return ArchiveDictionary{{QStringLiteral("strokeSize"), stroke.strokeSize},
                                         {QStringLiteral("dashed"), stroke.dashed}};
            },
            [this](const ArchiveDictionary &fields, int storedVersion) -> ArchiveResult<Stroke> {
                seenVersions.append(storedVersion);
                if (storedVersion == 1) {
                    const ArchiveValue width = fields.value(QStringLiteral("width"));
                    // A float64 is refused even if its value would fit, because version 1 stored a
                    // float32.
                    if (!width.isFloat32()) {
                        return ArchiveError{QStringLiteral("width must be a float32")};
                    }
                    // Widening to double is exact, so 2.5f becomes 2.5. Version 1 had no dashed
                    // field, hence false.
                    return Stroke{width.toDouble(), false};
                }
                return Stroke{fields.value(QStringLiteral("strokeSize")).toDouble(),
                              fields.value(QStringLiteral("dashed")).toBool()};
            });
        return registry;
    }
};

// Bypasses the registered encoder, so class name, version and fields need not fit together or be
// known to the registry.
ArchiveValue rawObject(const QString &className, int version, const ArchiveDictionary &fields)
{
    return ArchiveObject{className, version, fields, {}};
}

TEST(ArchiveRegistryTest, currentVersionDecodesAnOlderPayloadThroughItsDecoder)
{
    StrokeCoder coder;
    const ArchiveRegistry registry = coder.registry();
    const QByteArray versionOne = encodeArchive(rawObject(kStroke, 1, {{QStringLiteral("width"), 2.5f}}));

    const ArchiveResult<ArchiveValue> decoded = decodeArchive(versionOne, registry);

    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    EXPECT_EQ(coder.seenVersions, QList<int>{1});
    const Stroke *stroke = decoded->objectInstance<Stroke>();
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->strokeSize, 2.5);
    EXPECT_FALSE(stroke->dashed);
    // Passing the value on unchanged keeps what was stored; archiving the instance again upgrades it.
    EXPECT_EQ(decoded->toObject().version, 1);
    // Compares whole archives: re-encoding uses the stored version and fields, not the instance,
    // so an old payload is not rewritten just by being read.
    EXPECT_EQ(encodeArchive(decoded.value()), versionOne);
    const ArchiveValue upgraded = registry.toValue(*stroke);
    EXPECT_EQ(upgraded.toObject().version, 2);
    EXPECT_EQ(upgraded.toObject().fields.value(QStringLiteral("strokeSize")), ArchiveValue(2.5));
}

TEST(ArchiveRegistryTest, currentPayloadRoundTripsThroughTheCoder)
{
    StrokeCoder coder;
    const ArchiveRegistry registry = coder.registry();

    const ArchiveResult<ArchiveValue> decoded =
        decodeArchive(encodeArchive(registry.toValue(Stroke{0.75, true})), registry);

    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    EXPECT_EQ(coder.seenVersions, QList<int>{2});
    ASSERT_NE(decoded->objectInstance<Stroke>(), nullptr);
    EXPECT_EQ(decoded->objectInstance<Stroke>()->strokeSize, 0.75);
    EXPECT_TRUE(decoded->objectInstance<Stroke>()->dashed);
}

TEST(ArchiveRegistryTest, payloadErrorsNameTheClass)
{
    StrokeCoder coder;
    const ArchiveRegistry registry = coder.registry();
    struct Case {
        ArchiveValue value;
        const char *message;
    };
    // The width 2.5 is a double here, unlike a 2.5f, and that is what makes the second case fail.
    // The last case puts the bad object inside a dictionary, so the error has to come up from a
    // nested value.
    const Case cases[] = {
        {rawObject(kStroke, 3, {}), "class 'Stroke' version 3 is newer than the supported version 2"},
        {rawObject(kStroke, 1, {{QStringLiteral("width"), 2.5}}), "class 'Stroke': width must be a float32"},
        {rawObject(QStringLiteral("Unknown"), 1, {}), "unknown class 'Unknown'"},
        {ArchiveDictionary{{QStringLiteral("inner"), rawObject(kStroke, 3, {})}}, "class 'Stroke' version 3"},
    };
    for (const Case &testCase : cases) {
        // encodeArchive takes no registry, so it can write unknown classes and versions that are
        // too new.
        const ArchiveResult<ArchiveValue> decoded = decodeArchive(encodeArchive(testCase.value), registry);
        ASSERT_FALSE(decoded.ok()) << testCase.message;
        EXPECT_TRUE(decoded.errorMessage().contains(QLatin1String(testCase.message)))
            << decoded.errorMessage().toStdString();
    }
}

TEST(ArchiveRegistryTest, registrationRejectsInvalidOrDuplicateCoders)
{
    ArchiveRegistry registry = archive_test::markerRegistry();
    const auto encode = [](const Stroke &) { return ArchiveDictionary{}; };
    const auto decode = [](const ArchiveDictionary &, int) -> ArchiveResult<Stroke> { return Stroke{}; };

    // One fault per call, in order: empty name, version 0, a name already taken, a type already
    // registered under another name, no encoder.
    EXPECT_FALSE(registry.registerClass<Stroke>(QString(), 1, encode, decode));
    EXPECT_FALSE(registry.registerClass<Stroke>(kStroke, 0, encode, decode));
    EXPECT_FALSE(registry.registerClass<Stroke>(archive_test::kMarkerClass, 1, encode, decode));
    EXPECT_FALSE(registry.registerClass<Marker>(QStringLiteral("SecondMarker"), 1, archive_test::encodeMarker,
                                                archive_test::decodeMarker));
    EXPECT_FALSE(registry.registerClass<Stroke>(kStroke, 1, nullptr, decode));
    // A refused call must leave nothing behind, or the valid registration below would count as a
    // duplicate. Version 0 is the answer for an unknown class, which is unambiguous since 0 cannot
    // be registered.
    EXPECT_FALSE(registry.contains(kStroke));
    EXPECT_EQ(registry.currentVersion(kStroke), 0);

    EXPECT_TRUE(registry.registerClass<Stroke>(kStroke, 4, encode, decode));
    EXPECT_TRUE(registry.contains(kStroke));
    EXPECT_EQ(registry.currentVersion(kStroke), 4);
    EXPECT_EQ(registry.currentVersion(archive_test::kMarkerClass), 1);
}

TEST(ArchiveRegistryTest, toInstanceUsesTheCarriedInstanceOrDecodesOnDemand)
{
    const ArchiveRegistry registry = archive_test::markerRegistry();
    const Marker marker{QStringLiteral("m"), {{1, 2}}, 4};

    const ArchiveResult<Marker> carried = registry.toInstance<Marker>(registry.toValue(marker));
    ASSERT_TRUE(carried.ok());
    EXPECT_EQ(carried.value(), marker);

    // This object is built from encoded fields alone, so the registry has to decode them now.
    const ArchiveResult<Marker> decodedNow = registry.toInstance<Marker>(
        rawObject(archive_test::kMarkerClass, 1, archive_test::encodeMarker(marker)));
    ASSERT_TRUE(decodedNow.ok()) << decodedNow.errorMessage().toStdString();
    EXPECT_EQ(decodedNow.value(), marker);

    EXPECT_FALSE(registry.toInstance<Marker>(ArchiveValue("not an object")).ok());
    EXPECT_FALSE(registry.toInstance<Marker>(rawObject(QStringLiteral("Other"), 1, {})).ok());
    EXPECT_FALSE(registry.toInstance<Marker>(rawObject(archive_test::kMarkerClass, 1, {})).ok());
    EXPECT_FALSE(registry.toInstance<Stroke>(registry.toValue(marker)).ok());
}

TEST(ArchiveRegistryDeathTest, archivingAnUnregisteredTypeStopsTheProcess)
{
    // Makes GoogleTest start the test binary anew for the child process instead of only forking,
    // which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ArchiveRegistry registry;
    EXPECT_DEATH(registry.toValue(Stroke{}), "unregistered type");
}

}  // namespace
