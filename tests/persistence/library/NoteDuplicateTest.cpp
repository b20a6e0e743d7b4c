/*
 * Duplicates a note and checks that the copy is complete, stands on its own and leaves its source
 * alone. Each case builds a source through the entity factories, calls duplicate with a suffix,
 * and looks copied records up by the source's record name plus that suffix. The references that
 * records hold by name, such as connector ends, inline objects and covered annotations, get most
 * of the attention, because they must lead to the copies and not back to the source. The copy
 * stays an unsaved change in the context.
 */
#include "LibraryFixture.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/library/NoteDuplicate.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/PersistentStoreCoordinator.h"

using namespace persistence;

namespace {

// Added to a source record name to give the name of its copy, so a record named X is looked for as
// X_copy.
const QString kSuffix = QStringLiteral("_copy");

class NoteDuplicateTest : public LibraryFixture {
public:
    EntityFactories &factories() { return manager->factories(); }

    std::shared_ptr<Annotation> annotationIn(const std::shared_ptr<AnnotationGroup> &group, const QString &type)
    {
        auto a = factories().createAnnotation(group, *context, false);
        a->setType(type);
        return a;
    }

    // A notebook with one block of one column holding two paragraphs, the second carrying an
    // annotation inline.
    struct Text {
        std::shared_ptr<TBlock> block;
        std::shared_ptr<TParagraph> first;
        std::shared_ptr<TParagraph> inlineParagraph;
    };
    Text addText(const std::shared_ptr<Note> &notebook, const QString &inlineObject)
    {
        Text text;
        // The block is inserted directly, not through a factory, so its record name, order and
        // parent are all set by hand here. The name matters: the copy's name is built from it.
        text.block = context->insertNewObject<TBlock>();
        text.block->setRecordName(foundation::newRecordName(TBlock::entityName()));
        text.block->setOrder(1);
        text.block->setParent(notebook);
        auto column = factories().createColumn(text.block);
        column->setWidthPercent(100);
        auto group = factories().createParagraphGroup(column);
        text.first = factories().createParagraph(group);
        text.first->setTextData(QByteArray("stored text bytes"));
        // The orders 1 and 2 fix which paragraph comes first in sortedParagraphs, and the tests
        // rely on that by index.
        text.first->setOrder(1);
        text.inlineParagraph = factories().createParagraph(group);
        text.inlineParagraph->setOrder(2);
        text.inlineParagraph->setParagraphType(1);
        // The link to the annotation is its record name, not a relationship, so a plain copy of
        // the value would still point at the source's annotation.
        text.inlineParagraph->setInlineObjectID(inlineObject);
        return text;
    }

    template <typename T> static std::shared_ptr<T> only(const QList<std::shared_ptr<T>> &list)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. An empty list therefore goes on to value(0), which gives null, and
        // callers assert on the result before using it.
        EXPECT_EQ(list.size(), 1);
        return list.value(0);
    }
};

}  // namespace

TEST_F(NoteDuplicateTest, ConnectorsNameTheCopiedShapesAndEveryCopyHasItsOwnTokenAndRecordID)
{
    auto source = note(cloud(), folder(cloud()));
    auto container = factories().availableAnnotationGroup(source, *context, false, false, false);
    auto left = annotationIn(container, QStringLiteral("/Square"));
    auto right = annotationIn(container, QStringLiteral("/Circle"));
    // Of the three annotations this one alone is given a token. The checks below want a token on
    // each copy, and not this one.
    right->setImagetoken(QStringLiteral("SOURCE-TOKEN"));
    auto connector = annotationIn(container, QStringLiteral("/Line"));
    // The line names its two ends by record name. Copied as they are, they would tie the new line
    // to the source's shapes.
    connector->setConnector1recordname(left->recordName());
    connector->setConnector2recordname(right->recordName());
    connector->setBoundx1(12.5f);

    auto copy = duplicate(*source, factories(), true, false, kSuffix);

    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->recordName(), *source->recordName() + kSuffix);
    const auto copiedGroup = only(copy->annotationgroups());
    ASSERT_TRUE(copiedGroup);
    // Looking copies up by name makes their order in the group irrelevant. Two copies with the
    // same name, or with none, would share a key, so the size of 3 also shows that the names
    // differ.
    QHash<QString, std::shared_ptr<Annotation>> byName;
    for (const auto &a : copiedGroup->annotations())
        byName.insert(a->recordName().value_or(QString()), a);
    ASSERT_EQ(byName.size(), 3);
    const auto copiedConnector = byName.value(*connector->recordName() + kSuffix);
    ASSERT_TRUE(copiedConnector);
    EXPECT_EQ(copiedConnector->connector1recordname(), *left->recordName() + kSuffix);
    EXPECT_EQ(copiedConnector->connector2recordname(), *right->recordName() + kSuffix);
    EXPECT_EQ(copiedConnector->boundx1(), 12.5f);
    EXPECT_FALSE(byName.value(*left->recordName() + kSuffix)->connector1recordname()) << "no end, none added";
    // A set drops repeats, so its size of 3 after the loop means that no two copies share a token.
    QSet<QString> tokens;
    for (const auto &a : std::as_const(byName)) {
        ASSERT_TRUE(a->imagetoken()) << "a token also where the source had none";
        tokens.insert(*a->imagetoken());
        const cloud::RecordID id = a->cloudKitRecordID(false);
        EXPECT_EQ(id.recordName, a->recordName());
        // With false as the fourth argument of duplicate, the copies belong to the named zone; the
        // case that passes true expects the default zone.
        EXPECT_EQ(id.zoneID.zoneName, QLatin1String(cloud::kMyZoneName));
    }
    EXPECT_EQ(tokens.size(), 3);
    EXPECT_FALSE(tokens.contains(QStringLiteral("SOURCE-TOKEN")));
    EXPECT_EQ(right->imagetoken(), QStringLiteral("SOURCE-TOKEN")) << "the source is left as it was";
    // The ends are rewritten on the copy alone: the source's line still names the source's shape.
    EXPECT_EQ(connector->connector1recordname(), left->recordName());
    EXPECT_EQ(copy->cloudKitRecordID(false).recordName, copy->recordName());
}

TEST_F(NoteDuplicateTest, ANotebookKeepsItsTextAndTheInlineObjectNamesItsCopy)
{
    auto source = note(cloud(), folder(cloud()));
    source->setIsNotebook(true);
    auto container = factories().availableAnnotationGroup(source, *context, false, false, false);
    auto picture = annotationIn(container, QStringLiteral("/Stamp"));
    picture->setIsInline(true);
    const Text text = addText(source, *picture->recordName());

    // The third argument is false here, so the copy gets no folder group, although its source is
    // filed in a folder.
    auto copy = duplicate(*source, factories(), false, false, kSuffix);

    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->parent()) << "without a folder group the copy has none";
    const auto block = only(copy->blocks());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->recordName(), *text.block->recordName() + kSuffix);
    EXPECT_EQ(block->order(), 1);
    const auto column = only(block->columns());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->widthPercent(), 100.0f);
    const QList<std::shared_ptr<TParagraph>> paragraphs = column->sortedParagraphs();
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[0]->recordName(), *text.first->recordName() + kSuffix);
    EXPECT_EQ(paragraphs[0]->textData(), QByteArray("stored text bytes"));
    EXPECT_EQ(paragraphs[1]->inlineObjectID(), *picture->recordName() + kSuffix);
    EXPECT_EQ(paragraphs[1]->paragraphType(), 1);
    // The copied paragraph must hang in a copied group. Sharing the source's group would pass the
    // checks on its values and still mix the two notebooks.
    EXPECT_NE(paragraphs[1]->parent(), text.inlineParagraph->parent());
    EXPECT_EQ(text.inlineParagraph->inlineObjectID(), picture->recordName()) << "the source keeps its own";
    // Still one block: the copied block was attached to the copy and not added to the source as a
    // second one.
    EXPECT_EQ(source->blocks().size(), 1);
}

TEST_F(NoteDuplicateTest, PagesCoversAndPublicIdentifiersAreCopiedAndNothingIsSaved)
{
    auto home = folder(cloud());
    auto source = note(cloud(), home);
    source->setName(QStringLiteral("Lecture"));
    source->setPdftoken(QStringLiteral("TOKEN"));
    auto slices = factories().availablePDFSliceGroup(source, *context, false, false);
    auto slice = factories().createPDFSlice(slices, *context, false);
    slice->setData(QByteArray("%PDF-1.7 one page"));
    slice->setPagecount(1);
    slice->setOrder(100);
    auto hidden = annotationIn(factories().availableAnnotationGroup(source, *context, false, false, false),
                               QStringLiteral("/Square"));
    // This call and the one for elsewhere pass true and must each give a group of their own; with
    // a shared group the second covering name would overwrite the first.
    auto cover = factories().availableAnnotationGroup(source, *context, true, false, false);
    cover->setIsFlashCard(true);
    cover->setIsCovering(true);
    // hidden belongs to this note and is copied with it, so the copied group has to name the copy
    // of hidden, with the suffix.
    cover->setCoveringObjectID(hidden->recordName());
    auto elsewhere = factories().availableAnnotationGroup(source, *context, true, false, false);
    elsewhere->setIsCovering(true);
    // Nothing in the note has this name, so there is no copy to point to and the name must come
    // through without the suffix.
    elsewhere->setCoveringObjectID(QStringLiteral("Annotation.NOT-IN-THIS-NOTE"));
    // Saving the source first leaves the context without changes, so the hasChanges check further
    // down can be true only because of the copy.
    ASSERT_TRUE(save());

    auto copy = duplicate(*source, factories(), true, true, kSuffix);

    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), QStringLiteral("Lecture"));
    EXPECT_EQ(copy->pdftoken(), QStringLiteral("TOKEN"));
    ASSERT_TRUE(copy->parent());
    // The copy's direct parent is a group, and the folder is one level above it, hence the two
    // steps.
    EXPECT_EQ(copy->parent()->parent(), home) << "filed into a group of the source's folder";
    const auto copiedSlice = only(only(copy->pdfgroups())->pdfs());
    ASSERT_TRUE(copiedSlice);
    EXPECT_EQ(copiedSlice->data(), QByteArray("%PDF-1.7 one page"));
    EXPECT_EQ(copiedSlice->pagecount(), 1);
    EXPECT_EQ(copiedSlice->order(), 100);
    EXPECT_EQ(copiedSlice->cloudKitRecordID(false).zoneID, cloud::RecordZoneID::defaultZone());
    EXPECT_EQ(copy->cloudKitRecordID(false).zoneID, cloud::RecordZoneID::defaultZone());
    QStringList covered;
    for (const auto &group : copy->annotationgroups())
        if (group->isCovering().value_or(false))
            covered << group->coveringObjectID().value_or(QString());
    // The groups may come in any order, so the names are sorted. The expected list is written out
    // in sorted order, which relies on the generated name of hidden sorting before
    // NOT-IN-THIS-NOTE.
    covered.sort();
    EXPECT_EQ(covered, (QStringList{*hidden->recordName() + kSuffix, QStringLiteral("Annotation.NOT-IN-THIS-NOTE")}));

    EXPECT_TRUE(context->hasChanges()) << "the copy waits for its caller's save";
    // A separate context on the same coordinator does not see the pending changes of the test's
    // context, so what it finds is what the stores hold.
    auto stores = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                      manager->coordinator().shared_from_this());
    // Left empty until the block has run, so a block that never ran fails the comparison with
    // false instead of passing for "not found".
    std::optional<bool> stored;
    stores->performAndWait([&] { stored = fetchObjectByRecordName<Note>(*copy->recordName(), *stores) != nullptr; });
    EXPECT_EQ(stored, false) << "nothing reached the stores";
}
