/*
 * Round-trips note trees through their byte form: toData writes an object and, on request, its
 * children as nested dictionaries of archived values, and fromData applies such bytes to an
 * existing object, creating the children through a factory. The tests build a source tree with
 * richNote, write it, apply it to another note of the same context and compare attribute maps,
 * since the two trees may differ in identity. All store work runs inside performAndWait on the
 * fixture's context. The last test spoils good data one entry at a time and expects each spoiled
 * copy to be refused with target and context unchanged.
 */
#include "EntityFixture.h"

#include "persistence/ValueArchives.h"
#include "persistence/entities/EntityData.h"
#include "persistence/entities/EntityDataKeys.h"
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/foundation/archive/ArchiveCodec.h"

#include <algorithm>

using namespace persistence;
using foundation::ArchiveValue;

namespace {

// Makes children the way the factories do: a new record name, the container's owner, the container as
// parent.
class NamingChildFactory : public EntityChildFactory {
public:
    // Looks up the container's entity and the key as a pair in kEntityDataChildren and takes the
    // child's entity from the destination of the relationship listed there, so the table alone
    // decides what can be created. A pair that is not listed gives null, and nothing has been
    // inserted by then.
    std::shared_ptr<store::ManagedObject> makeChild(store::ManagedObject &container,
                                                    const QString &key) override
    {
        for (const EntityDataChildren &children : kEntityDataChildren) {
            if (container.entity()->name() != QLatin1String(children.entity) ||
                key != QLatin1String(children.key))
                continue;
            const auto *relationship =
                container.entity()->relationship(QString::fromLatin1(children.relationship));
            // The insert's result is unwrapped without a check, which relies on the destination
            // name coming from the model itself. The child joins the container's own context, as
            // the parent link set below needs.
            auto child =
                container.managedObjectContext()->insertNewObject(relationship->destinationName).value();
            (void)child->setValue(QStringLiteral("recordName"),
                                  foundation::newRecordName(relationship->destinationName));
            (void)child->setValue(QStringLiteral("ownername"), container.value(QStringLiteral("ownername")));
            (void)child->setRelated(QStringLiteral("parent"), container.shared_from_this());
            return child;
        }
        return nullptr;
    }
};

// These three may differ between a source and its copy: the copy can have its own name and ID, and
// it keeps the owner of its target. Content comparisons therefore leave them out.
const QStringList kIdentity = {"recordName", "recordID", "ownername"};

// The attributes of an object without its identity.
QVariantMap contentOf(const store::ManagedObject &object)
{
    QVariantMap values;
    // Attributes without a value are inserted too, so two objects of one entity give maps with the
    // same keys, and a lost value shows up as a difference.
    for (const auto &attribute : object.entity()->attributes()) {
        if (!kIdentity.contains(attribute.name))
            values.insert(attribute.name, object.value(attribute.name));
    }
    return values;
}

// Keeps the identity attributes, unlike contentOf. It serves to compare one object with itself
// before and after a call, where name, ID and owner must not move either.
QVariantMap everythingOf(const store::ManagedObject &object)
{
    QVariantMap values;
    for (const auto &attribute : object.entity()->attributes())
        values.insert(attribute.name, object.value(attribute.name));
    return values;
}

// The contents of a container's children, sorted so that two trees compare regardless of set order.
QList<QVariantMap> childContents(const store::ManagedObject &container, const QString &relationship)
{
    // Covers one level only: the children's attributes, not their own children. Deeper levels need
    // a call per container.
    QList<QVariantMap> contents;
    for (const auto &child : container.relatedObjects(relationship))
        contents.append(contentOf(*child));
    // Siblings need distinct order values, because std::sort may leave equal ones in any sequence.
    // In richNote the annotation groups have 1000000 and 1000001 and the annotations 0.000 to
    // 0.005; the slice groups get no order, so this sort could not line them up.
    std::sort(contents.begin(), contents.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("order")).toDouble() < b.value(QStringLiteral("order")).toDouble();
    });
    return contents;
}

class EntityDataTest : public EntityFixture {
protected:
    // A note with two annotation groups of three annotations each and two slice groups of two slices.
    std::shared_ptr<Note> richNote()
    {
        // The tree is only inserted, never saved here. Its values are therefore uncommitted, and
        // toData has to be asked for the current ones.
        auto note = make<Note>(stores.cloud);
        note->setOwnername(QStringLiteral("_source"));
        note->setRecordID(false);
        note->setName(std::nullopt);
        note->setOrder(7.25e8);
        note->setPdftoken(QStringLiteral("TOKEN"));
        // The explicit length keeps what follows the zero byte: 4 bytes of "%PDF", the zero and 5
        // of "cover" make 10. Without it the array would end after 4.
        note->setCoverpdf(QByteArray("%PDF\0cover", 10));
        note->setCoverIndex(3);
        note->setIsNotebook(true);
        note->setDeletedDate(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        note->setCvWidth(612.5f);
        note->setAdded(QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
        // Runs on across both groups, so no two annotations of the note share their values: the
        // first group gets 0, 1, 2 and the second 3, 4, 5.
        int serial = 0;
        for (int g = 0; g < 2; ++g) {
            auto group = make<AnnotationGroup>();
            group->setParent(note);
            group->setIsGroup(g == 1);
            group->setOrder(1000000 + g);
            group->setBoundx1(g * 1.5f);
            group->setRecordID(false);
            for (int a = 0; a < 3; ++a, ++serial) {
                auto annotation = make<Annotation>();
                annotation->setParent(group);
                annotation->setType(QStringLiteral("/BeautyInk"));
                annotation->setOrder(serial / 1000.0);
                annotation->setBoundy1(serial * 10.25f);
                // 0.1f has no exact binary form, so a round trip that rounded the number would
                // fail the comparison for equality.
                annotation->setLinewidth(0.1f * float(serial + 1));
                // Lengths grow from 32 to 192 bytes, each filled with its serial. The first is 32
                // zero bytes, so a reader that stopped at a zero byte would lose it all.
                annotation->setDrawpoints(QByteArray(32 * (serial + 1), char(serial)));
                annotation->setIsInline(serial % 2 == 0);
                annotation->setLinkPage(serial);
                // The test that restores identities dereferences every annotation's record ID, so
                // it has to be set here.
                annotation->setRecordID(false);
            }
        }
        for (int g = 0; g < 2; ++g) {
            auto group = make<PDFSliceGroup>();
            group->setParent(note);
            for (int s = 0; s < 2; ++s) {
                auto slice = make<PDFSlice>();
                slice->setParent(group);
                // g * 2 + s numbers the slices 0 to 3 across both groups: the second slice of the
                // second group is 1 * 2 + 1 = 3 and gets a page count of 4.
                slice->setData(QByteArray("%PDF-1.7 slice ") + QByteArray::number(g * 2 + s));
                slice->setPagecount(g * 2 + s + 1);
                slice->setOrder(g * 2 + s);
            }
        }
        return note;
    }

    NamingChildFactory factory;
};

TEST_F(EntityDataTest, ANoteWithItsGroupsAppliedWithoutRecordNamesGivesAnEqualTreeUnderNewNames)
{
    context->performAndWait([&] {
        auto source = richNote();
        // The first flag chooses committed values over current ones, the second takes the children
        // along. With true for the first, this unsaved tree would yield null markers instead of
        // its values.
        const QByteArray data = toData(*source, false, true);
        ASSERT_FALSE(data.isEmpty());

        auto targetGroup = make<FolderGroup>(stores.cloud);
        auto target = make<Note>(stores.cloud);
        target->setParent(targetGroup);
        target->setOwnername(QStringLiteral("_target"));
        target->setName(QStringLiteral("Keep"));  // the data's null name leaves it
        const QString targetName = *target->recordName();

        ASSERT_TRUE(fromData(*target, data, true, false, factory).ok());

        // The source's content with a single entry exchanged: its name is null and the target
        // keeps "Keep", while every other attribute has to arrive unchanged.
        QVariantMap expected = contentOf(*source);
        expected.insert(QStringLiteral("name"), QStringLiteral("Keep"));
        EXPECT_EQ(contentOf(*target), expected);
        EXPECT_EQ(target->recordName(), targetName);
        EXPECT_EQ(target->ownername(), QStringLiteral("_target")) << "ownername is never applied";
        EXPECT_EQ(target->parent(), targetGroup) << "parent is never applied";

        ASSERT_EQ(target->annotationgroups().size(), 2);
        EXPECT_EQ(childContents(*target, QStringLiteral("annotationgroups")),
                  childContents(*source, QStringLiteral("annotationgroups")));
        // Holds 2 group names and 6 annotation names. The copy may reuse none of them, since both
        // trees live in the same context.
        QSet<QString> sourceNames;
        for (const auto &group : source->annotationgroups()) {
            sourceNames << *group->recordName();
            for (const auto &annotation : group->annotations())
                sourceNames << *annotation->recordName();
        }
        for (const auto &group : target->annotationgroups()) {
            EXPECT_FALSE(sourceNames.contains(*group->recordName()));
            EXPECT_EQ(group->ownername(), QStringLiteral("_target"));
            ASSERT_EQ(group->annotations().size(), 3);
            // Names cannot pair a copied group with its source, so the order does. Dereferencing
            // the result of find_if relies on the orders 1000000 and 1000001 having been carried
            // over.
            const auto sourceGroups = source->annotationgroups();
            const auto sourceGroup =
                *std::find_if(sourceGroups.begin(), sourceGroups.end(),
                              [&](const auto &g) { return g->order() == group->order(); });
            EXPECT_EQ(childContents(*group, QStringLiteral("annotations")),
                      childContents(*sourceGroup, QStringLiteral("annotations")));
            for (const auto &annotation : group->annotations())
                EXPECT_FALSE(sourceNames.contains(*annotation->recordName()));
        }
        // Slices are only counted, 2 groups of 2, where annotations are compared by content.
        ASSERT_EQ(target->pdfgroups().size(), 2);
        int slices = 0;
        for (const auto &group : target->pdfgroups())
            slices += group->pdfs().size();
        EXPECT_EQ(slices, 4);
        // Source and copy together must also pass a save, which checks more than the in-memory
        // comparisons above.
        save();
    });
}

TEST_F(EntityDataTest, WithRecordNamesChildrenTakeBackTheirIdentity)
{
    context->performAndWait([&] {
        auto source = richNote();
        const QByteArray data = toData(*source, false, true);
        // Names and IDs are gathered before the source is deleted. As sets they compare
        // independently of the sequence in which the relationships list their objects.
        QSet<QString> sourceNames;
        QSet<QByteArray> sourceIDs;
        for (const auto &group : source->annotationgroups()) {
            for (const auto &annotation : group->annotations()) {
                sourceNames << *annotation->recordName();
                sourceIDs << *annotation->recordID();
            }
        }
        // Deleting first also keeps two live objects with the same record names out of the
        // context.
        context->deleteObject(source);  // the tree is recreated from its data
        auto target = make<Note>(stores.cloud);
        ASSERT_TRUE(fromData(*target, data, true, true, factory).ok());
        QSet<QString> names;
        QSet<QByteArray> ids;
        for (const auto &group : target->annotationgroups()) {
            for (const auto &annotation : group->annotations()) {
                names << *annotation->recordName();
                ids << *annotation->recordID();
            }
        }
        EXPECT_EQ(names, sourceNames);
        EXPECT_EQ(ids, sourceIDs);
        // The note itself takes its old name back as well, not only its children. The shared
        // pointer still holds the deleted object, so its name can be read here.
        EXPECT_EQ(target->recordName(), source->recordName());
    });
}

TEST_F(EntityDataTest, DataWithoutChildrenOrCommittedValuesOfANewObjectChangesNothing)
{
    context->performAndWait([&] {
        auto source = richNote();
        auto target = make<Note>(stores.cloud);
        target->setName(QStringLiteral("Keep"));
        target->setOrder(5);

        // The children keys are there, holding empty dictionaries.
        const QByteArray withoutChildren = toData(*source, false, false);
        const auto dictionary = unarchiveDataDictionary(withoutChildren);
        ASSERT_TRUE(dictionary.ok());
        for (const char *key : {"annotgroups", "pdfgroups"}) {
            ASSERT_TRUE(dictionary->contains(QString::fromLatin1(key))) << key;
            // The value under each key is an archived dictionary of its own, which is why it is
            // unpacked a second time.
            EXPECT_TRUE(unarchiveDataDictionary(dictionary->value(QString::fromLatin1(key)))->isEmpty())
                << key;
        }
        ASSERT_TRUE(fromData(*target, withoutChildren, true, false, factory).ok());
        EXPECT_TRUE(target->annotationgroups().isEmpty());
        EXPECT_EQ(target->name(), QStringLiteral("Keep"));
        // Taken after the first fromData, because that call does apply attributes: the source's
        // order 7.25e8 has replaced the 5 set above. From here on nothing may change.
        const QVariantMap before = everythingOf(*target);

        // Nothing of a new object is committed: every entry is the null marker.
        auto fresh = make<Note>(stores.cloud);
        fresh->setName(QStringLiteral("Unsaved"));
        fresh->setOrder(99);
        // Record names are included this time, yet the null markers must not clear the target's
        // name or ID either; the full snapshot below compares those too.
        ASSERT_TRUE(fromData(*target, toData(*fresh, true, true), true, true, factory).ok());
        EXPECT_EQ(target->name(), QStringLiteral("Keep"));
        EXPECT_EQ(everythingOf(*target), before);
    });
}

TEST_F(EntityDataTest, ThePartsOfTheFormat)
{
    context->performAndWait([&] {
        auto loose = make<Annotation>();
        // Three results are kept apart: an object without a parent gives an empty name, one with a
        // parent gives that parent's name, and bytes that cannot be read give no value at all.
        EXPECT_EQ(parentRecordNameFromData(toData(*loose, false, false)), QString(""));
        auto note = richNote();
        // Any of the groups will do, as they all have the note as parent.
        auto group = note->annotationgroups().first();
        EXPECT_EQ(parentRecordNameFromData(toData(*group, false, false)), note->recordName());
        EXPECT_EQ(parentRecordNameFromData(QByteArray("junk")), std::nullopt);

        // Only documents and their contents write entity data.
        auto folder = make<Folder>(stores.cloud);
        folder->setName(QStringLiteral("F"));
        EXPECT_TRUE(toData(*folder, false, true).isEmpty());
        EXPECT_TRUE(fromData(*folder, toData(*note, false, true), true, true, factory).ok());
        EXPECT_EQ(folder->name(), QStringLiteral("F"));

        const QVariantMap values = allValuesExceptBackingStoreAttributes(*note);
        EXPECT_FALSE(values.contains(QStringLiteral("recordName")));
        EXPECT_FALSE(values.contains(QStringLiteral("recordID")));
        EXPECT_EQ(values.value(QStringLiteral("pdftoken")), QStringLiteral("TOKEN"));
        // An unset attribute reads as an invalid variant. The check holds whether the map has the
        // key with no value or lacks the key.
        EXPECT_FALSE(values.value(QStringLiteral("name")).isValid());
    });
}

// Entity data comes from the clipboard and from other devices: whatever was not written by us is
// refused as a whole and leaves the object and its context as they were.
TEST_F(EntityDataTest, MalformedOrForgedEntityDataIsRejectedAndChangesNothing)
{
    context->performAndWait([&] {
        auto source = richNote();
        const QByteArray good = toData(*source, false, true);
        const DataDictionary entries = unarchiveDataDictionary(good).value();
        // Works on a copy of the entries, so each case differs from good data in exactly one
        // top-level entry and can only be refused because of that entry.
        auto with = [&](const QString &key, const QByteArray &value) {
            DataDictionary changed = entries;
            changed.insert(key, value);
            return archiveDataDictionary(changed);
        };
        auto archived = [](const ArchiveValue &value) { return archiveObject(value); };
        // A forged annotation deep in the tree.
        DataDictionary groups = unarchiveDataDictionary(entries.value("annotgroups")).value();
        // Each level is an archive inside the entry of the level above. One annotation is reached
        // by unpacking groups, group, annotations and annotation in turn, then given a text where
        // a number belongs. Repacking has to go from the inside out, since every insert stores
        // bytes already finished for the level below.
        DataDictionary firstGroup = unarchiveDataDictionary(groups.first()).value();
        DataDictionary annotations = unarchiveDataDictionary(firstGroup.value("annotations")).value();
        DataDictionary forgedAnnotation = unarchiveDataDictionary(annotations.first()).value();
        forgedAnnotation.insert(QStringLiteral("boundy1"), archiveObject(ArchiveValue("high")));
        annotations.insert(annotations.firstKey(), archiveDataDictionary(forgedAnnotation));
        firstGroup.insert(QStringLiteral("annotations"), archiveDataDictionary(annotations));
        groups.insert(groups.firstKey(), archiveDataDictionary(firstGroup));

        // The values are well-formed archives in most cases and fail by type or range instead: 1
        // << 40 is 1099511627776, beyond the 2147483647 of a signed 32-bit integer, and an integer
        // 1 does not pass for a flag.
        const struct {
            const char *why;
            QByteArray data;
            // Set for the last three cases, whose spoiled entry is a record name or record ID.
            bool includeRecordName = false;
        } cases[] = {
            {"no bytes", QByteArray()},
            {"random bytes", QByteArray("\x13\x37 not an archive", 18)},
            {"an archive of a string", archived("Note")},
            {"an archive of an array", archived(foundation::ArchiveArray{ArchiveValue(1)})},
            {"a dictionary of strings, not data",
             foundation::encodeArchive(foundation::ArchiveDictionary{{QStringLiteral("name"), "x"}})},
            {"an entry that does not decode", with("name", QByteArray("garbage"))},
            {"text where a number belongs", with("order", archived("soon"))},
            {"a number where text belongs", with("name", archived(42))},
            {"an integer out of a 32-bit range", with("coverIndex", archived(qint64(1) << 40))},
            {"an integer where a flag belongs", with("isNotebook", archived(1))},
            {"a date as a number", with("deletedDate", archived(1700000000))},
            {"a typed object of an unknown class",
             with("pdftoken", archived(foundation::ArchiveObject{QStringLiteral("Evil"), 1, {}, {}}))},
            {"a parent that is not a name", with("parent", archived(7))},
            {"children that are not a dictionary", with("annotgroups", archived("groups"))},
            {"a forged annotation inside a group", with("annotgroups", archiveDataDictionary(groups))},
            {"a record name of another entity", with("recordName", archived("Folder.Trash")), true},
            {"an empty record name", with("recordName", archived("Note.")), true},
            {"a record ID that is not one", with("recordID", archived(QByteArray("\x01\x02", 2))), true},
        };
        // One target serves all cases, so a change that slipped through would also show in the
        // cases after it.
        auto target = make<Note>(stores.cloud);
        target->setName(QStringLiteral("Keep"));
        target->setOrder(1);
        const QVariantMap before = everythingOf(*target);
        // The 15 objects of the source tree and the target are already inserted. A child created
        // before the data was refused, and then left behind, would raise this count.
        const int insertedBefore = context->insertedObjects().size();
        for (const auto &c : cases) {
            auto applied = fromData(*target, c.data, true, c.includeRecordName, factory);
            // Fatal, because error() on the next line needs a failed result.
            ASSERT_FALSE(applied.ok()) << c.why;
            EXPECT_EQ(applied.error().code, PersistenceError::Code::MalformedEntityData) << c.why;
            EXPECT_EQ(everythingOf(*target), before) << c.why;
            EXPECT_TRUE(target->annotationgroups().isEmpty()) << c.why;
            EXPECT_EQ(context->insertedObjects().size(), insertedBefore) << c.why;
        }
        // The untouched data still applies.
        EXPECT_TRUE(fromData(*target, good, true, false, factory).ok());
        EXPECT_EQ(target->annotationgroups().size(), 2);
    });
}

}  // namespace
