/*
 * Checks the mapping between stored objects and cloud records in both directions, and the record
 * names accepted on the way in. Objects go out through recordFromObject, which writes large data
 * to files in the asset folder, and come back through applyRecord, which returns an error for a
 * malformed name but passes over single fields it can't use. The mapper tests share one fixture
 * with a mapper and a temporary asset folder; the name tests call isAcceptableRecordName directly
 * and need no store.
 */
#include "persistence/library/LibraryFixture.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/library/ParentTags.h"
#include "persistence/records/RecordMapper.h"
#include "persistence/records/RecordNames.h"
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/store/Model.h"

#include <QDir>
#include <QFile>

using namespace persistence;

namespace {

// Gives each test its own mapper, working on the shared store with the device id "device-1" and an
// asset folder that starts out empty.
class RecordMapperTest : public LibraryFixture {
public:
    void SetUp() override
    {
        // The base has to be set up first, since the dependencies below take the shared store and
        // the manager's factories from it.
        LibraryFixture::SetUp();
        ASSERT_TRUE(assets.isValid());
        mapper = std::make_unique<RecordMapper>(RecordMapper::Dependencies{
            QStringLiteral("device-1"), assets.path(), shared(), &manager->factories()});
    }
    int assetFiles() const { return int(QDir(assets.path()).entryList(QDir::Files).size()); }

    // Declared before the mapper, so it is destroyed after it and the folder exists for as long as
    // the mapper does.
    QTemporaryDir assets;
    std::unique_ptr<RecordMapper> mapper;
};

// Reads the attributes through the entity's description, so one added to the model later is
// compared without a change here. The three names removed below are left out of the comparison; a
// test that cares about one of them has to check it by itself.
QVariantMap storedAttributes(const CoreObject &object)
{
    QVariantMap values;
    for (const auto &attribute : object.entity()->attributes())
        values.insert(attribute.name, object.value(attribute.name));
    for (const char *identity : {"added", "lastUpdate", "ownername"})
        values.remove(QString::fromLatin1(identity));
    return values;
}

}  // namespace

TEST_F(RecordMapperTest, AnObjectSurvivesTheWayThroughARecord)
{
    auto note = make<Note>(shared(), QStringLiteral("_owner"));
    note->setName(QStringLiteral("Maths"));
    note->setOrder(12.5);
    note->setIsNotebook(true);
    note->setCoverIndex(3);
    note->setCoverpdf(QByteArray("%PDF cover"));
    note->setDeletedDate(QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC));
    note->setAdded(QDateTime::fromMSecsSinceEpoch(1600000000000, Qt::UTC));

    // Without an earlier record a new one is built; the last argument is true only for public
    // records.
    cloud::Record record = mapper->recordFromObject(*note, std::nullopt, false);
    // The owner travels in the zone of the record ID and the name in the ID itself, so neither
    // appears again as a field.
    EXPECT_EQ(record.recordID().zoneID.ownerName, QStringLiteral("_owner"));
    EXPECT_FALSE(record.contains(QStringLiteral("recordName")));
    EXPECT_FALSE(record.contains(QStringLiteral("ownername")));
    EXPECT_TRUE(cloud::scalarAs<cloud::Asset>(*record.value(QStringLiteral("coverpdf"))))
        << "cover PDFs travel as files";
    record.markFetched();

    // Nothing is set on this object by hand, so values equal to the note's must have come through
    // the record.
    auto fresh = context->insertNewObject<Note>();
    ASSERT_TRUE(mapper->applyRecord(*fresh, record, false).ok());
    EXPECT_EQ(storedAttributes(*fresh), storedAttributes(*note));
    EXPECT_EQ(fresh->added(), note->added());

    // Has to follow applyRecord: the cover's bytes are read back from the asset file, and this
    // call deletes it.
    mapper->assetUploadEnded(*cloud::scalarAs<cloud::Asset>(*record.value(QStringLiteral("coverpdf"))));
    EXPECT_EQ(assetFiles(), 0) << "an asset file goes when its upload ends";
}

TEST_F(RecordMapperTest, AnAttributeWithoutValueRemovesItsFieldAndParentLinksFollowTheObject)
{
    auto group = make<FolderGroup>(shared());
    auto note = make<Note>(shared());
    note->setName(QStringLiteral("x"));
    note->setParent(group);
    cloud::Record record = mapper->recordFromObject(*note, std::nullopt, false);
    ASSERT_TRUE(record.contains(QStringLiteral("name")));
    // The parent is written twice, as the record's own parent and as a reference field. With
    // DeleteSelf, CloudKit deletes the note's record when the group's record is deleted.
    ASSERT_TRUE(record.parent().has_value());
    EXPECT_EQ(record.parent()->recordID.recordName, *group->recordName());
    EXPECT_EQ(cloud::scalarAs<cloud::Reference>(*record.value(QStringLiteral("parent")))->action,
              cloud::Reference::Action::DeleteSelf);

    note->setName(std::nullopt);
    note->setParent(std::shared_ptr<FolderGroup>());
    // The earlier record is handed back in and still holds the name and the parent. Merely
    // skipping attributes without a value would leave the old ones in place, so the mapper has to
    // remove them.
    record = mapper->recordFromObject(*note, record, false);
    EXPECT_FALSE(record.contains(QStringLiteral("name")));
    EXPECT_FALSE(record.contains(QStringLiteral("parent")));
    EXPECT_FALSE(record.parent().has_value());
    const cloud::RecordValue device = *record.value(QStringLiteral("deviceid"));
    EXPECT_EQ(*cloud::scalarAs<QString>(device), QStringLiteral("device-1"));
}

TEST_F(RecordMapperTest, PublicRecordsHaveNoRecordParentAndTheDefaultZone)
{
    auto group = make<FolderGroup>(nullptr);
    group->setRecordIDData(std::nullopt);
    // Inserted directly into the context instead of through make, so that the mapper has to supply
    // the record name, which it also writes back to the object.
    auto note = context->insertNewObject<Note>();
    note->setParent(group);
    const cloud::Record record = mapper->recordFromObject(*note, std::nullopt, true);
    EXPECT_FALSE(record.parent().has_value());
    EXPECT_EQ(record.recordID().zoneID, cloud::RecordZoneID::defaultZone());
    // Only the record's own parent is missing in a public record; the reference field still names
    // the group.
    EXPECT_TRUE(record.contains(QStringLiteral("parent")));
    EXPECT_EQ(note->recordName(), record.recordID().recordName) << "a new record names the object";
}

TEST_F(RecordMapperTest, RecordsFromOutsideAreCheckedBeforeAnythingChanges)
{
    auto note = make<Note>(shared());
    note->setName(QStringLiteral("kept"));
    // One note serves all the cases, so a value written by a rejected record would also show up in
    // the cases after it.
    const auto before = storedAttributes(*note);

    struct Case {
        const char *why;
        QString recordName;
    } rejected[] = {
        {"a path separator", QStringLiteral("Note.../../../etc/passwd")},
        {"a parent-folder step", QStringLiteral("Note..")},
        {"a slash after a good name", QStringLiteral("Note.2B1C5F0E-1A2B-4C3D-8E9F-001122334455/x")},
        {"another entity's prefix", QStringLiteral("Folder.2B1C5F0E-1A2B-4C3D-8E9F-001122334455")},
        {"an unknown suffix", QStringLiteral("Note.2B1C5F0E-1A2B-4C3D-8E9F-001122334455@X")},
        {"a copy suffix that is no UUID", QStringLiteral("Note.2B1C5F0E-1A2B-4C3D-8E9F-001122334455.x")},
        {"a copy suffix with a path in it", QStringLiteral("Note.2B1C5F0E-1A2B-4C3D-8E9F-001122334455./2B1C5F0E-1A2B-4C3D-8E9F-001122334455")},
    };
    for (const Case &c : rejected) {
        SCOPED_TRACE(c.why);
        cloud::Record record(QStringLiteral("Note"),
                             cloud::RecordID{c.recordName, cloud::RecordZoneID::myZone()});
        // The field is valid by itself. If it were applied before the name is checked, the
        // comparison with the earlier attributes would fail.
        record.setValue(QStringLiteral("name"), cloud::RecordScalar{QStringLiteral("changed")});
        const auto applied = mapper->applyRecord(*note, record, false);
        ASSERT_FALSE(applied.ok());
        EXPECT_EQ(applied.error().code, PersistenceError::Code::MalformedRecord);
        EXPECT_EQ(storedAttributes(*note), before);
    }
    // Lower-case digits pass, and the markers @S and @P may follow one another.
    EXPECT_TRUE(isAcceptableRecordName(QStringLiteral("Note.2b1c5f0e-1a2b-4c3d-8e9f-001122334455@S@P"),
                                       QStringLiteral("Note")));
    // A published copy (the source's name and ".UUID"), and a copy of a downloaded copy, as a download keeps them.
    EXPECT_TRUE(isAcceptableRecordName(QStringLiteral("Note.2B1C5F0E-1A2B-4C3D-8E9F-001122334455.07D4D636-69B3-46EB-81D1-719C978FFA79"),
                                       QStringLiteral("Note")));
    // Copy suffixes can be chained: here come the source's UUID with its marker, the first copy's
    // UUID and then the second copy's.
    EXPECT_TRUE(isAcceptableRecordName(QStringLiteral("AnnotationGroup.2B1C5F0E-1A2B-4C3D-8E9F-001122334455@S.07D4D636-69B3-46EB-81D1-719C978FFA79"
                                                      ".5F0E2B1C-1A2B-4C3D-8E9F-001122334455"),
                                       QStringLiteral("AnnotationGroup")));
}

// Most names are "<type>.<UUID>", which are told apart without the general pattern: exactly those pass,
// and anything near them is refused as it is otherwise.
TEST(RecordNamesTest, NamesOfTheCommonFormPassAndEveryNearMissIsRefused)
{
    const QString uuid = QStringLiteral("2B1C5F0E-1A2B-4C3D-8E9F-001122334455");
    // The near misses differ from a good name in one respect each. The shifted dash keeps the UUID
    // at 36 characters, so a check of length alone would let it through. "T1" fails although name
    // and type agree, and the longest name has 230 + 1 + 36 = 267 characters.
    const struct {
        const char *why;
        QString name;
        QString type;
        bool accepted;
    } cases[] = {
        {"a note", QStringLiteral("Note.") + uuid, QStringLiteral("Note"), true},
        {"lower-case hex digits", QStringLiteral("Note.") + uuid.toLower(), QStringLiteral("Note"), true},
        {"a long entity name", QStringLiteral("AnnotationGroup.") + uuid, QStringLiteral("AnnotationGroup"), true},
        {"a digit that is no hex digit", QStringLiteral("Note.2B1C5F0E-1A2B-4C3D-8E9F-00112233445G"), QStringLiteral("Note"), false},
        {"a dash one place on", QStringLiteral("Note.2B1C5F0E1-A2B-4C3D-8E9F-001122334455"), QStringLiteral("Note"), false},
        {"a dash for a digit", QStringLiteral("Note.2B1C5F0E-1A2B-4C3D-8E9F-00112233445-"), QStringLiteral("Note"), false},
        {"one digit short", QStringLiteral("Note.2B1C5F0E-1A2B-4C3D-8E9F-00112233445"), QStringLiteral("Note"), false},
        {"no dot after the type", QStringLiteral("Note,") + uuid, QStringLiteral("Note"), false},
        {"another entity's name", QStringLiteral("Folder.") + uuid, QStringLiteral("Note"), false},
        {"a type that is not letters only", QStringLiteral("T1.") + uuid, QStringLiteral("T1"), false},
        {"a full-width digit", QStringLiteral("Note.") + QChar(0xFF12) + uuid.mid(1), QStringLiteral("Note"), false},
        {"longer than 255 characters", QString(230, u'A') + u'.' + uuid, QString(230, u'A'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isAcceptableRecordName(c.name, c.type), c.accepted) << c.why;
}

// Every accepted form of name ends where the name ends: a line break or a NUL after it is no part of it.
TEST(RecordNamesTest, EveryFormIsRefusedWithALineBreakOrANulAfterIt)
{
    const QString uuid = QStringLiteral("2B1C5F0E-1A2B-4C3D-8E9F-001122334455");
    const struct {
        const char *why;
        QString name;
        QString type;
    } names[] = {
        {"a note", QStringLiteral("Note.") + uuid, QStringLiteral("Note")},
        {"a store marker", QStringLiteral("Note.") + uuid + QStringLiteral("@S@P"), QStringLiteral("Note")},
        {"a published copy", QStringLiteral("Note.") + uuid + u'.' + uuid, QStringLiteral("Note")},
        {"a default stamp", QStringLiteral("CustomStamp.Default.Approved"), QStringLiteral("CustomStamp")},
        {"a numbered default stamp", QStringLiteral("CustomStamp.Default.3.") + uuid, QStringLiteral("CustomStamp")},
    };
    // A pattern that ends in "$" also matches just before a final line break, so such a check
    // would accept the first ending.
    const QString endings[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QString(QChar(u'\0'))};
    for (const auto &n : names) {
        // The plain name has to pass first; otherwise the refusals below would prove nothing about
        // the ending.
        EXPECT_TRUE(isAcceptableRecordName(n.name, n.type)) << n.why;
        for (const QString &ending : endings) {
            // The ending is printed as hex because it would be invisible in the message: "\r\n"
            // shows as 0d0a.
            EXPECT_FALSE(isAcceptableRecordName(n.name + ending, n.type)) << n.why << " followed by " << qPrintable(ending.toUtf8().toHex());
            EXPECT_FALSE(isAcceptableRecordName(n.name + ending + QStringLiteral("x"), n.type)) << n.why;
        }
    }
    EXPECT_FALSE(isAcceptableRecordName(QStringLiteral("Folder.Trash\n"), QStringLiteral("Folder")));
}

TEST_F(RecordMapperTest, AFieldOfTheWrongTypeIsSkippedAndTheRestApplies)
{
    auto note = make<Note>(shared());
    // Set beforehand to show that a skipped field leaves the old value alone and does not clear
    // it.
    note->setOrder(4);
    cloud::Record record(QStringLiteral("Note"),
                         cloud::RecordID{*note->recordName(), cloud::RecordZoneID::myZone()});
    record.setValue(QStringLiteral("order"), cloud::RecordScalar{QStringLiteral("not a number")});
    // 2^40 is 1,099,511,627,776, far above the 2,147,483,647 a signed 32-bit integer can hold. The
    // value must be skipped, not cut down to its low bits, which would give 0.
    record.setValue(QStringLiteral("coverIndex"), cloud::RecordScalar{cloud::RecordNumber{qint64(1) << 40}});
    record.setValue(QStringLiteral("name"), QList<cloud::RecordScalar>{QStringLiteral("a list")});
    // The one usable field among the five; it must arrive although others are skipped, and the
    // call as a whole still succeeds.
    record.setValue(QStringLiteral("pdftoken"), cloud::RecordScalar{QStringLiteral("T")});
    record.setValue(QStringLiteral("coverpdf"),
                    cloud::RecordScalar{cloud::Asset{QStringLiteral("/etc/passwd")}});
    ASSERT_TRUE(mapper->applyRecord(*note, record, false).ok());
    EXPECT_EQ(note->order(), 4);
    EXPECT_EQ(note->coverIndex(), std::nullopt) << "out of range for a 32-bit attribute";
    EXPECT_EQ(note->name(), std::nullopt);
    EXPECT_EQ(note->pdftoken(), QStringLiteral("T"));
    EXPECT_EQ(note->coverpdf(), std::nullopt) << "assets are read only from our own folder";
}

TEST_F(RecordMapperTest, AShareRootTakesItsFolderFromTheParentTagRow)
{
    auto note = make<Note>(shared());
    // The row is stored under the note's record name. For a share root it wins over the record's
    // own field, so "Folder.mine" stays and "Folder.theirs" is ignored.
    setParentTag(QStringLiteral("Folder.mine"), *note->recordName(), *context);
    cloud::Record record(QStringLiteral("Note"),
                         cloud::RecordID{*note->recordName(), cloud::RecordZoneID::myZone()});
    record.setValue(QStringLiteral("parenttag"), cloud::RecordScalar{QStringLiteral("Folder.theirs")});
    record.setShareRoot(true);
    ASSERT_TRUE(mapper->applyRecord(*note, record, false).ok());
    EXPECT_EQ(note->parenttag(), QStringLiteral("Folder.mine"));
}

TEST_F(RecordMapperTest, ParentsAreFoundInTheSharedStoreOnly)
{
    auto sharedGroup = make<FolderGroup>(shared());
    auto cloudGroup = make<FolderGroup>(cloud());
    auto note = make<Note>(shared());
    for (const auto &[group, expectFound] : {std::pair{cloudGroup, false}, std::pair{sharedGroup, true}}) {
        cloud::Record record(QStringLiteral("Note"),
                             cloud::RecordID{*note->recordName(), cloud::RecordZoneID::myZone()});
        record.setValue(QStringLiteral("parent"),
                        cloud::RecordScalar{cloud::Reference{group->cloudKitRecordID(false),
                                                             cloud::Reference::Action::DeleteSelf}});
        // A well-formed reference to a group outside the shared store is no error: the record
        // applies and the note just doesn't get that group as its parent. A malformed parent name,
        // in contrast, rejects the whole record.
        ASSERT_TRUE(mapper->applyRecord(*note, record, false).ok());
        EXPECT_EQ(note->parent() == group, expectFound);
    }
}

TEST_F(RecordMapperTest, RecordTypesWithoutAnEntityHaveNoParentEntity)
{
    // An empty string is the answer for a type without a parent entity, so callers have to test
    // for it before using the name.
    EXPECT_EQ(parentEntityForRecordType(QStringLiteral("Atom")), QString());
    EXPECT_EQ(parentEntityForRecordType(QStringLiteral("AtomGroup")), QString());
    EXPECT_EQ(parentEntityForRecordType(QStringLiteral("TParagraph")), QStringLiteral("TParagraphGroup"));
}

TEST_F(RecordMapperTest, AParentReferenceWithABadNameRejectsTheRecord)
{
    auto note = make<Note>(shared());
    // The note's own name is good here, which leaves the parent's name as the reason for the
    // refusal.
    cloud::Record record(QStringLiteral("Note"),
                         cloud::RecordID{*note->recordName(), cloud::RecordZoneID::myZone()});
    record.setValue(QStringLiteral("parent"),
                    cloud::RecordScalar{cloud::Reference{
                        cloud::RecordID{QStringLiteral("FolderGroup.../x"), cloud::RecordZoneID::myZone()},
                        cloud::Reference::Action::DeleteSelf}});
    EXPECT_FALSE(mapper->applyRecord(*note, record, false).ok());
}
