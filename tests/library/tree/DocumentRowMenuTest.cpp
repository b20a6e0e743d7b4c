/*
 * Checks which entries a row's menu offers and how a note is duplicated. The menu is a plain
 * function from a few inputs to an ordered list. Duplication returns the copy's record name at
 * once and saves in the background, so a test has to wait for the pending saves before it reads
 * the copy. The deepest check walks original and copy side by side in a fresh context, relying on
 * one rule: each copied object is named like its source plus one common suffix.
 */
#include "TreeFixture.h"

#include "library/tree/DocumentListModel.h"
#include "library/tree/DocumentRowMenu.h"
#include "library/tree/NoteDuplication.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

using namespace librarytree;
using persistence::SharingState;

namespace {

// Turns a menu into plain strings so that one comparison covers the entries, their order and their
// style.
QStringList titles(const QList<RowMenuEntry> &entries)
{
    QStringList texts;
    for (const auto &entry : entries)
        texts << entry.title + (entry.destructive ? QStringLiteral("!") : QString());
    return texts;
}

// The relationships a duplicate copies, from the note down: pages, annotations and text.
const QStringList kCopiedRelationships{
    QStringLiteral("pdfgroups"),  QStringLiteral("pdfs"),    QStringLiteral("annotationgroups"),
    QStringLiteral("annotations"), QStringLiteral("blocks"),  QStringLiteral("columns"),
    QStringLiteral("paragraphgroups"), QStringLiteral("paragraphs")};

// What names an object, and what every copy gets anew.
const QStringList kIdentity{QStringLiteral("recordName"), QStringLiteral("recordID"), QStringLiteral("added"),
                            QStringLiteral("lastUpdate"), QStringLiteral("imagetoken")};

// Attributes that name another copied object: the copy names that object's copy.
const QStringList kNamesOfCopies{QStringLiteral("connector1recordname"), QStringLiteral("connector2recordname"),
                                 QStringLiteral("coveringObjectID"), QStringLiteral("inlineObjectID")};

// Compares a stored object with its stored copy and, through the copied relationships, every object
// below it with its copy (found by the record name plus `suffix`). Returns one line per difference.
QStringList storedDifferences(const store::ManagedObject &source, const store::ManagedObject &copy,
                              const QString &suffix)
{
    // The walk goes by the entity's own attribute and relationship names, so a new attribute is
    // compared without a change here. One that must differ in a copy has to be added to kIdentity,
    // and a new relationship is followed only once it is in kCopiedRelationships.
    QStringList found;
    const QString name = source.value(QStringLiteral("recordName")).toString();
    const QString where = source.entity()->name() + QLatin1Char(' ') + name + QStringLiteral(": ");
    if (copy.value(QStringLiteral("recordName")).toString() != name + suffix)
        found << where + QStringLiteral("copy named ") + copy.value(QStringLiteral("recordName")).toString();
    for (const QString &key : source.entity()->attributeNames()) {
        if (kIdentity.contains(key))
            continue;
        // For a source that names the object "B" and the suffix "_U", the copy must name "B_U". An
        // empty reference has to stay empty and must not turn into the bare suffix.
        QVariant expected = source.value(key);
        if (kNamesOfCopies.contains(key) && !expected.toString().isEmpty())
            expected = expected.toString() + suffix;
        if (copy.value(key) != expected)
            found << where + key;
    }
    for (const QString &key : source.entity()->relationshipNames()) {
        if (!kCopiedRelationships.contains(key))
            continue;
        // Indexed by record name, so the order in which either side returns its children does not
        // matter.
        QHash<QString, std::shared_ptr<store::ManagedObject>> copies;
        for (const auto &child : copy.relatedObjects(key))
            copies.insert(child->value(QStringLiteral("recordName")).toString(), child);
        const auto children = source.relatedObjects(key);
        // Counting against the index finds surplus copies, which the loop below would not miss
        // anything for. Two copies under one record name fall together in the hash and show up as
        // a wrong count too.
        if (children.size() != copies.size())
            found << where + key + QStringLiteral(" count");
        for (const auto &child : children) {
            // For an unknown name the hash returns a null pointer, which is reported as a missing
            // copy. The recursion ends because the listed relationships lead only downwards; with
            // one that leads back up to a parent it would not.
            const auto childCopy = copies.value(child->value(QStringLiteral("recordName")).toString() + suffix);
            if (childCopy)
                found << storedDifferences(*child, *childCopy, suffix);
            else
                found << where + key + QStringLiteral(" lacks a copy of ") +
                             child->value(QStringLiteral("recordName")).toString();
        }
    }
    return found;
}

}  // namespace

TEST(DocumentRowMenuTest, EachEntryShowsWhenItsRuleHolds)
{
    struct Case {
        const char *why;
        RowMenuInputs inputs;
        QStringList expected;  // "!" marks the destructive style
    };
    // The inputs are, in order, the sharing state, whether the note is in the Trash, and whether a
    // sharing and an upload service are attached. "Stop Sharing" needs both the user's own share
    // and the sharing service. The order is checked as well: sharing, upload, then Duplicate or
    // Recover, and Delete last.
    const Case cases[] = {
        {"a plain note, nothing attached", {SharingState::NotShared, false, false, false},
         {QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"the Trash recovers instead of duplicating", {SharingState::NotShared, true, false, false},
         {QStringLiteral("Recover"), QStringLiteral("Delete!")}},
        {"every service attached, the user's own share",
         {SharingState::OwnedShareRoot, false, true, true},
         {QStringLiteral("Add People"), QStringLiteral("Stop Sharing!"), QStringLiteral("Upload"),
          QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"Add People for a note that is not shared", {SharingState::NotShared, false, true, false},
         {QStringLiteral("Add People"), QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"a share joined from another user cannot be stopped", {SharingState::JoinedShareRoot, false, true, false},
         {QStringLiteral("Add People"), QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"a note inside a share cannot be stopped", {SharingState::InsideShare, false, true, false},
         {QStringLiteral("Add People"), QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
        {"the own share in the Trash", {SharingState::OwnedShareRoot, true, true, true},
         {QStringLiteral("Add People"), QStringLiteral("Stop Sharing!"), QStringLiteral("Upload"),
          QStringLiteral("Recover"), QStringLiteral("Delete!")}},
        {"no sharing service: neither sharing entry", {SharingState::OwnedShareRoot, false, false, true},
         {QStringLiteral("Upload"), QStringLiteral("Duplicate"), QStringLiteral("Delete!")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titles(documentRowMenu(c.inputs)), c.expected) << c.why;
}

class NoteDuplicationTest : public TreeFixture {};

TEST_F(NoteDuplicationTest, DuplicatesLandInTheNotesFolderUnderDifferentNames)
{
    auto work = namedFolder(QStringLiteral("Work"));
    auto original = namedNote(QStringLiteral("Minutes"), work);
    namedNote(QStringLiteral("elsewhere"));
    ASSERT_TRUE(save());
    const QString name = *original->recordName();

    // Opened before the note is duplicated, so the copies must reach a list that is already
    // showing the folder.
    DocumentListModel list(context);
    list.openFolder(*work->recordName());
    ASSERT_EQ(list.rowCount(), 1);

    std::optional<bool> firstSaved;
    const auto first = duplicateNote(*manager, original->objectID(), [&](bool ok) { firstSaved = ok; });
    // Started without waiting for the first copy, so two copies of one source are under way
    // together and must still get different names. The callback may be left out.
    const auto second = duplicateNote(*manager, original->objectID());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const QString &copy : {*first, *second}) {
        EXPECT_TRUE(copy.startsWith(name + QStringLiteral("_"))) << copy.toStdString();
        // A UUID without braces has 36 characters: 32 hexadecimal digits and four hyphens.
        EXPECT_EQ(copy.size(), name.size() + 1 + 36) << "a suffix of \"_\" and a UUID";
    }
    // Three rows are the original and its two copies; "elsewhere" lies outside the folder. The row
    // count alone would not tell that the saves are through, so both conditions are awaited.
    ASSERT_TRUE(spinUntil([&] { return list.rowCount() == 3 && manager->pendingSaves() == 0; }));
    // The optional makes a callback that never ran fail here, just as a failed save does.
    EXPECT_EQ(firstSaved, true);
    for (const QString &copyName : {*first, *second}) {
        auto copy = persistence::fetchObjectByRecordName<persistence::Note>(copyName, *context);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->name(), QStringLiteral("Minutes"));
        EXPECT_EQ(copy->parenttag(), work->recordName()) << "listed and counted in the same folder";
        EXPECT_EQ(copy->logicalParent(), work);
    }
    EXPECT_TRUE(persistence::fetchObjectByRecordName<persistence::Note>(name, *context)) << "the original stays";
}

TEST_F(NoteDuplicationTest, ANoteThatIsGoneIsNotDuplicated)
{
    auto gone = namedNote(QStringLiteral("gone"));
    ASSERT_TRUE(save());
    // Taken while the note still exists; the ID is a value of its own and can be kept after the
    // object is deleted.
    const auto id = gone->objectID();
    context->deleteObject(gone);
    ASSERT_TRUE(save());

    // The result is empty at once and no save is left pending, so a caller learns of the failure
    // from the return value.
    EXPECT_FALSE(duplicateNote(*manager, id));
    EXPECT_EQ(manager->pendingSaves(), 0);
}

TEST_F(NoteDuplicationTest, TheStoredCopyEqualsTheOriginalApartFromIdentity)
{
    auto &factories = manager->factories();
    auto work = namedFolder(QStringLiteral("Work"));
    auto original = namedNote(QStringLiteral("Lecture"), work);
    original->setPdftoken(QStringLiteral("PDF-TOKEN"));
    auto slices = factories.availablePDFSliceGroup(original, *context, false, false);
    auto firstPages = factories.createPDFSlice(slices, *context, false);
    // The two slices differ in data, page count and order, so a copy that mixes them up or repeats
    // one of them shows as a difference.
    firstPages->setData(QByteArray("%PDF-1.7 pages one to three"));
    firstPages->setPagecount(3);
    firstPages->setOrder(100);
    auto lastPage = factories.createPDFSlice(slices, *context, false);
    lastPage->setData(QByteArray("%PDF-1.7 page four"));
    lastPage->setPagecount(1);
    lastPage->setOrder(200);
    auto marks = factories.availableAnnotationGroup(original, *context, false, false, false);
    auto box = factories.createAnnotation(marks, *context, false);
    box->setType(QStringLiteral("/Square"));
    box->setBoundx1(12.5f);
    // A known value for the last loop of this test, which checks that no copied annotation carries
    // it.
    box->setImagetoken(QStringLiteral("BOX-TOKEN"));
    auto arrow = factories.createAnnotation(marks, *context, false);
    arrow->setType(QStringLiteral("/Line"));
    // The arrow refers to the box by record name, and the covering group below does the same. If a
    // copy took these names over unchanged, it would point at objects of the original note.
    arrow->setConnector1recordname(box->recordName());
    auto cover = factories.availableAnnotationGroup(original, *context, true, false, false);
    cover->setIsCovering(true);
    cover->setCoveringObjectID(box->recordName());
    ASSERT_TRUE(save());
    const QString name = *original->recordName();

    std::optional<bool> saved;
    const auto copyName = duplicateNote(*manager, original->objectID(), [&](bool ok) { saved = ok; });
    ASSERT_TRUE(copyName);
    ASSERT_TRUE(spinUntil([&] { return saved.has_value() && manager->pendingSaves() == 0; }));
    ASSERT_EQ(saved, true);

    // Read back from the stores, past every context the copy went through.
    auto stores = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                      manager->coordinator().shared_from_this());
    // A private-queue context may be used only on its own queue, so fetching and comparing both
    // happen inside this block.
    stores->performAndWait([&] {
        auto source = persistence::fetchObjectByRecordName<persistence::Note>(name, *stores);
        auto copy = persistence::fetchObjectByRecordName<persistence::Note>(*copyName, *stores);
        ASSERT_TRUE(source && copy);
        // Cutting the original's name off the front of the copy's leaves the suffix: "N" and "N_U"
        // give "_U". Comparing with an empty list prints the differences when the check fails.
        EXPECT_EQ(storedDifferences(*source, *copy, copyName->mid(name.size())), QStringList());
        // The walk above goes only downwards, so the place of the copy is checked here. A note's
        // parent is a group and the group's parent is the folder, hence two steps up.
        ASSERT_TRUE(copy->parent() && copy->parent()->parent());
        EXPECT_EQ(copy->parent()->parent()->recordName(), work->recordName()) << "a group of the same folder";
        // Checked separately because kIdentity keeps the image token out of the comparison above.
        for (const auto &group : copy->annotationgroups())
            for (const auto &annotation : group->annotations())
                EXPECT_NE(annotation->imagetoken(), QStringLiteral("BOX-TOKEN")) << "pictures are never shared";
    });
}
