/*
 * Checks the archived form of record IDs: its exact bytes, its round trip and what the reader
 * refuses. One pinned archive is compared in both directions, so a change made alike to writer and
 * reader still shows. Broken archives are put together with the general encoder through small
 * helpers, which lets a case be well encoded and yet wrong in content. The last test holds the
 * dedicated writer against that same encoder.
 */
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/foundation/archive/ArchiveCodec.h"

#include <gtest/gtest.h>

using namespace cloud;
using foundation::ArchiveDictionary;
using foundation::ArchiveObject;
using foundation::ArchiveValue;

namespace {

// Record IDs are stored in every object and copied into tombstones: these bytes must never change.
// Header, then the typed RecordID {recordName "Note.1", zoneID RecordZoneID {ownerName
// "__currentUser__", zoneName "myZone"}}.
const QByteArray kPinnedNote1 =
    QByteArrayLiteral("IWKA\x01") +
    QByteArray::fromHex("da01c0de0683685265636f7264494401a26a7265636f72644e616d65664e6f74652e31667a6f6e65"
                        "4944da01c0de06836c5265636f72645a6f6e65494401a2696f776e65724e616d656f5f5f637572"
                        "72656e74557365725f5f687a6f6e654e616d65666d795a6f6e65");

QByteArray archiveOf(const ArchiveValue &value)
{
    return foundation::encodeArchive(value);
}

// Builds a typed object without checking its fields, so a test can give it a wrong class, version
// or field set.
ArchiveValue object(const char *className, ArchiveDictionary fields, int version = 1)
{
    return ArchiveObject{QString::fromLatin1(className), version, std::move(fields), {}};
}

ArchiveValue zone(ArchiveDictionary fields)
{
    return object("RecordZoneID", std::move(fields));
}

// A valid zone for the rejection cases, so that a case using it fails for the defect it names and
// not for its zone.
const ArchiveDictionary kGoodZone{{QStringLiteral("zoneName"), "myZone"},
                                  {QStringLiteral("ownerName"), "_abc"}};

}  // namespace

TEST(RecordIdentityTest, ARecordIDInMyZoneOfTheCurrentUserHasThePinnedBytes)
{
    const RecordID id{QStringLiteral("Note.1"), RecordZoneID::myZone()};
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(archiveRecordID(id).toHex(), kPinnedNote1.toHex());
    // Reads the pinned bytes, not the ones just written, so archives stored earlier are shown to
    // stay readable.
    const auto read = unarchiveRecordID(kPinnedNote1);
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    EXPECT_EQ(read.value(), id);
}

TEST(RecordIdentityTest, OwnerNamesRoundTripAndEmptyOwnersBecomeTheCurrentUser)
{
    // The first two owners differ in Qt: QString() is null, while the literal is empty but not
    // null. Both have to end up as the current user's marker.
    const struct {
        const char *why;
        QString owner;
        QString expectedOwner;
    } cases[] = {
        {"a missing owner is the current user", QString(), QString::fromLatin1(kCurrentUserOwnerName)},
        {"an empty owner is the current user as well", QStringLiteral(""),
         QString::fromLatin1(kCurrentUserOwnerName)},
        {"another user's owner name is kept", QStringLiteral("_f00d"), QStringLiteral("_f00d")},
        {"non-ASCII names survive", QStringLiteral("_Zoë"), QStringLiteral("_Zoë")},
    };
    for (const auto &c : cases) {
        const RecordID id{QStringLiteral("Annotation.X"), RecordZoneID::myZone(c.owner)};
        // The owner is already replaced when the zone ID is built, before anything is archived.
        // The archive then carries the marker itself, never an empty owner.
        EXPECT_EQ(id.zoneID.ownerName, c.expectedOwner) << c.why;
        EXPECT_EQ(id.zoneID.zoneName, QStringLiteral("myZone")) << c.why;
        const auto read = unarchiveRecordID(archiveRecordID(id));
        ASSERT_TRUE(read.ok()) << c.why;
        EXPECT_EQ(read.value(), id) << c.why;
    }
    // The default zone has to come back as itself and not as myZone.
    const auto publicID =
        unarchiveRecordID(archiveRecordID({QStringLiteral("Note.P"), RecordZoneID::defaultZone()}));
    ASSERT_TRUE(publicID.ok());
    EXPECT_EQ(publicID->zoneID, RecordZoneID::defaultZone());
}

TEST(RecordIdentityTest, TheOwnerTestCountsTheMarkerAndTheEmptyStringAsTheCurrentUser)
{
    EXPECT_TRUE(isCurrentUserOwnerName(QString()));
    EXPECT_TRUE(isCurrentUserOwnerName(QStringLiteral("")));
    EXPECT_TRUE(isCurrentUserOwnerName(QString::fromLatin1(kCurrentUserOwnerName)));
    EXPECT_FALSE(isCurrentUserOwnerName(QStringLiteral("_someoneElse")));
    EXPECT_TRUE(RecordZoneID::myZone().isOwnedByCurrentUser());
    EXPECT_FALSE(RecordZoneID::myZone(QStringLiteral("_someoneElse")).isOwnedByCurrentUser());
}

TEST(RecordIdentityTest, AnythingButAWellFormedRecordIDIsRejected)
{
    // The reader wants exactly the expected structure: class, version 1, both fields with the
    // right types, nothing extra and no bytes left over. An empty owner is refused here although
    // myZone() accepts one, because a written archive names the marker. A zone given as a plain
    // dictionary is refused even though its fields are right.
    const struct {
        const char *why;
        QByteArray data;
    } cases[] = {
        {"no bytes", QByteArray()},
        {"not an archive", QByteArrayLiteral("Note.1")},
        {"a plain string", archiveOf(ArchiveValue("Note.1"))},
        {"a zone ID alone", archiveOf(zone(kGoodZone))},
        {"an unknown class", archiveOf(object("CKRecordID", {{QStringLiteral("recordName"), "N"}}))},
        {"a newer class version",
         archiveOf(object("RecordID",
                          {{QStringLiteral("recordName"), "N"}, {QStringLiteral("zoneID"), zone(kGoodZone)}},
                          2))},
        {"an empty record name",
         archiveOf(object(
             "RecordID", {{QStringLiteral("recordName"), ""}, {QStringLiteral("zoneID"), zone(kGoodZone)}}))},
        {"a record name that is not text",
         archiveOf(object("RecordID",
                          {{QStringLiteral("recordName"), 7}, {QStringLiteral("zoneID"), zone(kGoodZone)}}))},
        {"a zone that is a dictionary, not a zone ID",
         archiveOf(object("RecordID",
                          {{QStringLiteral("recordName"), "N"}, {QStringLiteral("zoneID"), kGoodZone}}))},
        {"a missing zone", archiveOf(object("RecordID", {{QStringLiteral("recordName"), "N"}}))},
        {"an extra field", archiveOf(object("RecordID", {{QStringLiteral("recordName"), "N"},
                                                         {QStringLiteral("zoneID"), zone(kGoodZone)},
                                                         {QStringLiteral("extra"), 1}}))},
        {"an empty owner", archiveOf(object("RecordID", {{QStringLiteral("recordName"), "N"},
                                                         {QStringLiteral("zoneID"),
                                                          zone({{QStringLiteral("zoneName"), "myZone"},
                                                                {QStringLiteral("ownerName"), ""}})}}))},
        {"a zone without a name",
         archiveOf(
             object("RecordID", {{QStringLiteral("recordName"), "N"},
                                 {QStringLiteral("zoneID"), zone({{QStringLiteral("ownerName"), "o"}})}}))},
        {"trailing bytes", kPinnedNote1 + QByteArrayLiteral("\x00")},
        {"cut short", kPinnedNote1.left(kPinnedNote1.size() - 1)},
    };
    // Asks whether reading failed, not with which message, so the wording of errors can change
    // freely.
    for (const auto &c : cases)
        EXPECT_FALSE(unarchiveRecordID(c.data).ok()) << c.why;
}

TEST(RecordIdentityTest, RegisteringTwiceIntoOneRegistryIsRefused)
{
    foundation::ArchiveRegistry registry;
    EXPECT_TRUE(registerRecordIdentityClasses(registry));
    // The refusal must leave the first registration working, since the same registry is used for
    // decoding right after.
    EXPECT_FALSE(registerRecordIdentityClasses(registry));
    // The registry decodes record IDs inside other archives.
    const auto decoded = foundation::decodeArchive(kPinnedNote1, registry);
    ASSERT_TRUE(decoded.ok());
    // Null when the decoded value is not a RecordID, so it is asserted before the next line
    // dereferences it.
    ASSERT_NE(decoded->objectInstance<RecordID>(), nullptr);
    EXPECT_EQ(decoded->objectInstance<RecordID>()->recordName, QStringLiteral("Note.1"));
}

TEST(RecordIdentityTest, TheArchiveIsTheGeneralEncodersBytesForEveryKindOfName)
{
    // The archive is written without the general encoder: it must give its bytes exactly, text lengths
    // of every CBOR size (inline, one, two and four bytes) and every kind of text among them.
    foundation::ArchiveRegistry registry;
    // Registration gives toValue() the means to turn an ID into an archive value, which is the
    // general path the direct writer is compared with.
    ASSERT_TRUE(registerRecordIdentityClasses(registry));
    // 0xD800 opens a surrogate pair, but an x follows instead of the second half, so the text has
    // no proper UTF-8 form.
    const QString unpaired = QStringLiteral("Note.") + QChar(0xD800) + QStringLiteral("x");
    // CBOR keeps a length up to 23 in the head byte, up to 255 in one more byte, up to 65535 in
    // two, and then uses four. Lengths count UTF-8 bytes: the non-ASCII record name has 14 UTF-16
    // units but 25 bytes, so a writer that counted units would pick the inline form by mistake.
    const struct {
        const char *why;
        RecordID id;
    } cases[] = {
        {"a note in my zone", {QStringLiteral("Note.1"), RecordZoneID::myZone()}},
        {"the default zone", {QStringLiteral("Folder.A"), RecordZoneID::defaultZone()}},
        {"another owner", {QStringLiteral("Annotation.5E2C9A3F-0B1D-4C7E-9F00-1A2B3C4D5E6F"), RecordZoneID::myZone(QStringLiteral("_f00d"))}},
        {"23 bytes, the longest inline length", {QString(23, u'n'), RecordZoneID::myZone()}},
        {"24 bytes, the first one-byte length", {QString(24, u'n'), RecordZoneID::myZone()}},
        {"256 bytes, a two-byte length", {QString(256, u'n'), RecordZoneID::myZone()}},
        {"65536 bytes, a four-byte length", {QString(65536, u'n'), RecordZoneID::myZone()}},
        {"non-ASCII text, its UTF-8 longer than its characters",
         {QStringLiteral("Note.Zoë—日本語") + QString::fromUcs4(U"\U0001F58A"), RecordZoneID::myZone(QStringLiteral("_Zoë"))}},
        {"an unpaired surrogate, converted as the stream writer does", {unpaired, RecordZoneID::myZone()}},
        {"empty names", {QString(), RecordZoneID{QString(), QString()}}},
    };
    // Covers writing alone: the case with empty names must be encoded like the rest, although the
    // reader refuses an empty record name.
    for (const auto &c : cases)
        EXPECT_EQ(archiveRecordID(c.id).toHex(), archiveOf(registry.toValue(c.id)).toHex()) << c.why;
}
