/*
 * Binds the text of one note to a fetched-results controller, and creates, orders and moves its
 * blocks, columns and paragraphs. Binding must succeed before anything is inserted, since new
 * objects take their context and owner name from the bound note. Paragraphs hang in a column
 * through groups, while their place is a numeric order that is fitted between neighbours or, when
 * there is no room, renumbered. Store changes come back in batches through the controller
 * callbacks, which collect them in shouldReload and ask the delegate for at most one update per
 * batch.
 */
#include "textnotes/ITextCoreData.h"

#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/foundation/RecordName.h"
#include "platform/foundation/TimingLog.h"
#include "textnotes/TextOrdering.h"

#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>

#include <algorithm>

using persistence::TBlock;
using persistence::TColumn;
using persistence::TParagraph;
using persistence::TParagraphGroup;

namespace textnotes {

namespace {

// A group holds at most this many paragraphs; one with fewer takes the next.
constexpr int kParagraphGroupCapacity = 739;

// Stable, so objects with equal orders keep the sequence they came in.
template <typename T> void stableSortByOrder(QList<std::shared_ptr<T>> &objects)
{
    std::stable_sort(objects.begin(), objects.end(), [](const auto &a, const auto &b) { return a->order() < b->order(); });
}

// Writes orders for `moved` placed at `index` of `target` (read before anything changed): between the
// neighbours, or, when they are too close, by renumbering the whole target list with the moved objects
// in their new place.
template <typename T>
void writePlacedOrders(const QList<std::shared_ptr<T>> &target, const QList<std::shared_ptr<T>> &moved, int index,
                       int randomTerm, bool emptyGivesZero)
{
    const int n = int(moved.size());
    // An index past the end means append. It counts places in the list as it stands, including any
    // moved objects already in it.
    index = std::clamp(index, 0, int(target.size()));
    // A missing neighbour at either end of the list is passed on as nullopt, not as a number.
    const std::optional<double> prev = index >= 1 ? std::optional<double>(target[index - 1]->order()) : std::nullopt;
    const std::optional<double> next =
        index < target.size() ? std::optional<double>(target[index]->order()) : std::nullopt;
    if (!needsRenumbering(prev, next, n)) {
        const QList<double> orders = placedOrders(prev, next, n, randomTerm, emptyGivesZero);
        for (int k = 0; k < n; ++k)
            moved[k]->setOrder(orders[k]);
        return;
    }
    QList<std::shared_ptr<T>> staying;
    // Turns index into a place among the objects that stay, by counting only those before it.
    // Moving B to index 3 of A, B, C, D leaves A, C, D with insertAt 2, which gives A, C, B, D.
    int insertAt = 0;
    for (int i = 0; i < target.size(); ++i) {
        if (moved.contains(target[i]))
            continue;
        if (i < index)
            ++insertAt;
        staying.append(target[i]);
    }
    QList<std::shared_ptr<T>> renumbered = staying.mid(0, insertAt) + moved + staying.mid(insertAt);
    for (int i = 0; i < renumbered.size(); ++i) {
        // Orders become 1, 2, 3 and so on times the spacing. Objects that already hold their value
        // are not written, so they don't show up as changed.
        if (renumbered[i]->order() != (i + 1) * kRenumberSpacing)
            renumbered[i]->setOrder((i + 1) * kRenumberSpacing);
    }
}

}  // namespace

ITextCoreData::~ITextCoreData()
{
    // Clears the controller's delegate pointer before this object goes away.
    unbind();
}

// Replaces any earlier binding, even when the new one fails: the members are set only after a
// successful fetch, so an error leaves the object unbound. The delegate is set before the fetch
// and taken back if it fails.
store::Result<void> ITextCoreData::fetchNoteResultController(const std::shared_ptr<persistence::Note> &note)
{
    unbind();
    if (!note || !note->managedObjectContext() || !note->recordName())
        return store::makeError(store::StoreError::Code::InvalidContext,
                                kFetchFailed + QStringLiteral("the note has no context or no record name"));
    store::FetchRequestBase request;
    request.entityName = TParagraph::entityName();
    // The four parents are the paragraph's group, column, block and note.
    request.predicate = persistence::predicateFor(QStringLiteral("parent.parent.parent.parent.recordName = %@"),
                                                  {*note->recordName()});
    // Only the kind of each change is used (reading order comes from allParagraphs()), so the results are
    // sorted by the paragraph's own order: sorting along the key paths up to the block walked three
    // relationships per comparison and took a third of the time of opening a long note.
    request.sortDescriptors = {store::SortDescriptor{QStringLiteral("order"), true}};
    std::shared_ptr<store::ManagedObjectContext> context = note->managedObjectContext()->shared_from_this();
    auto controller = std::make_unique<store::FetchedResultsController>(request, context);
    controller->setDelegate(this);
    if (auto fetched = controller->performFetch(); !fetched) {
        controller->setDelegate(nullptr);
        const QString message = kFetchFailed + fetched.errorMessage();
        qWarning().noquote() << message;
        return store::makeError(fetched.error().code, message);
    }
    m_section = note;
    m_context = context.get();
    m_fetchController = std::move(controller);
    return {};
}

void ITextCoreData::unbind()
{
    // The delegate is cleared first so that the controller holds no pointer to this object while
    // it is torn down. m_context is a plain pointer and must be dropped along with the note.
    if (m_fetchController)
        m_fetchController->setDelegate(nullptr);
    m_fetchController.reset();
    m_section.reset();
    m_context = nullptr;
}

// Reading order comes from three nested sorts: blocks, then the columns of each block, then the
// paragraphs of each column. Gives an empty list when no note is bound.
QList<std::shared_ptr<TParagraph>> ITextCoreData::allParagraphs() const
{
    foundation::pushTimingMark();
    QList<std::shared_ptr<TParagraph>> paragraphs;
    for (const auto &block : sortedBlocks()) {
        for (const auto &column : block->sortedColumns())
            paragraphs += sortedParagraphsOfColumn(*column);
    }
    foundation::logElapsedTime(QStringLiteral("allParagraphs speed "));
    return paragraphs;
}

QList<std::shared_ptr<TBlock>> ITextCoreData::sortedBlocks() const
{
    if (!m_section)
        return {};
    QList<std::shared_ptr<TBlock>> blocks = m_section->blocks();
    sortBlocksByOrder(blocks);
    return blocks;
}

// Shared first step for every kind of object here. It gives the new object a record name, dates
// and an owner but no parent and no order; the callers add those. Returns null when unbound or
// when the context inserts nothing, and each caller has to check for it.
template <typename T> std::shared_ptr<T> ITextCoreData::insertTextNoteObject()
{
    if (!m_context || !m_section)
        return nullptr;
    auto object = m_context->insertNewObject<T>();
    if (!object)
        return nullptr;
    object->setRecordName(foundation::newRecordName(T::entityName()));
    object->setAdded(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    object->setLastUpdate(QDateTime::currentDateTimeUtc());
    // Takes the note's owner so that its text belongs to the same one; the current user stands in
    // when the note names none.
    object->setOwnername(m_section->ownername().value_or(QString::fromLatin1(cloud::kCurrentUserOwnerName)));
    object->setRecordID(false);
    return object;
}

std::shared_ptr<TParagraph> ITextCoreData::createEmptyParagraph()
{
    return insertTextNoteObject<TParagraph>();
}

std::shared_ptr<TParagraph> ITextCoreData::createParagraph(const text::AttributedString &text, int indentLevel,
                                                           persistence::TToggleType toggleType,
                                                           const std::shared_ptr<TColumn> &column)
{
    auto paragraph = insertTextNoteObject<TParagraph>();
    if (!paragraph)
        return nullptr;
    paragraph->setAttributedText(text);
    paragraph->setIndentLevel(indentLevel);
    paragraph->setToggleType(qint16(toggleType));
    paragraph->setParagraphType(qint16(persistence::TParagraphType::Text));
    // Without a column the paragraph stays without parent and order until moveParagraphs is called
    // for it.
    if (column) {
        // Placed at the end of the column until the caller places it.
        moveParagraphs({paragraph}, column, int(sortedParagraphsOfColumn(*column).size()));
    }
    return paragraph;
}

std::shared_ptr<TParagraph> ITextCoreData::createInlineParagraph(const QString &objectRecordName,
                                                                 const QRectF &objectBounds, int indentLevel,
                                                                 persistence::TToggleType toggleType,
                                                                 const std::shared_ptr<TColumn> &column)
{
    auto paragraph = createParagraph(text::AttributedString(), indentLevel, toggleType, column);
    if (!paragraph)
        return nullptr;
    // Only the size is kept; the object's position is dropped and the bounds start at 0, 0.
    paragraph->setInlineBounds(QRectF(0, 0, objectBounds.width(), objectBounds.height()));
    if (!objectRecordName.isEmpty())
        paragraph->setInlineObjectID(objectRecordName);
    // Must follow createParagraph, which has set the type to Text.
    paragraph->setParagraphType(qint16(persistence::TParagraphType::Inline));
    return paragraph;
}

std::shared_ptr<TBlock> ITextCoreData::createBlock()
{
    auto block = insertTextNoteObject<TBlock>();
    if (block)
        block->setParent(m_section);
    return block;
}

std::shared_ptr<TColumn> ITextCoreData::createColumn(const std::shared_ptr<TBlock> &block)
{
    auto column = insertTextNoteObject<TColumn>();
    if (column && block)
        column->setParent(block);
    return column;
}

// Gives a number from 0 to 99 whatever the source: m_randomTerm, when set, replaces the system
// generator and is clamped to the same range.
int ITextCoreData::drawRandomTerm() const
{
    if (m_randomTerm)
        return std::clamp(m_randomTerm(), 0, 99);
    return int(QRandomGenerator::system()->bounded(100));
}

// Puts the paragraphs into the column in the order given. One already there keeps its group and
// only gets a new order; the others are attached to a group with room, or to a new group when all
// are full.
void ITextCoreData::moveParagraphs(const QList<std::shared_ptr<TParagraph>> &paragraphs,
                                   const std::shared_ptr<TColumn> &column, int index)
{
    if (!column || paragraphs.isEmpty())
        return;
    // Read before any parent changes, so paragraphs coming from another column are not yet in it
    // and index keeps the meaning it had for the caller.
    const QList<std::shared_ptr<TParagraph>> target = sortedParagraphsOfColumn(*column);
    std::shared_ptr<TParagraphGroup> available;
    for (const auto &paragraph : paragraphs) {
        const auto group = paragraph->parent();
        const auto groupColumn = group ? group->parent() : nullptr;
        if (groupColumn == column)
            continue;
        // The group found for one paragraph is reused for the next until it reaches the capacity;
        // only then are the column's groups searched again.
        if (!available || available->paragraphs().size() >= kParagraphGroupCapacity) {
            available.reset();
            for (const auto &candidate : column->paragraphgroups()) {
                // A group marked deleted may still be listed, and a paragraph put there would hang
                // on an object about to go.
                if (!candidate->isDeleted() && candidate->paragraphs().size() < kParagraphGroupCapacity) {
                    available = candidate;
                    break;
                }
            }
            if (!available) {
                available = insertTextNoteObject<TParagraphGroup>();
                if (!available)
                    return;
                available->setParent(column);
            }
        }
        paragraph->setParent(available);
    }
    writePlacedOrders(target, paragraphs, index, drawRandomTerm(), false);
}

void ITextCoreData::moveBlocks(const QList<std::shared_ptr<TBlock>> &blocks, int index)
{
    if (blocks.isEmpty())
        return;
    // Orders are worked out from the list before the blocks get their parent, so blocks not yet in
    // the note don't count as their own neighbours.
    writePlacedOrders(sortedBlocks(), blocks, index, drawRandomTerm(), true);
    for (const auto &block : blocks)
        block->setParent(m_section);
}

void ITextCoreData::moveColumns(const QList<std::shared_ptr<TColumn>> &columns, const std::shared_ptr<TBlock> &block,
                                int index)
{
    if (!block || columns.isEmpty())
        return;
    // As with blocks, the orders come first and the new parent after, which also serves columns
    // arriving from another block.
    writePlacedOrders(block->sortedColumns(), columns, index, int(QRandomGenerator::system()->bounded(100)), true);
    for (const auto &column : columns)
        column->setParent(block);
}

void ITextCoreData::controllerWillChangeContent(store::FetchedResultsController &)
{
    // Starts each batch afresh, so a reload asked for by an earlier batch does not carry over.
    shouldReload = false;
}

// Only notes whether the batch needs a reload; the update itself waits for
// controllerDidChangeContent. While delegateStopped is set, changes are passed over.
void ITextCoreData::controllerDidChangeObject(store::FetchedResultsController &,
                                              const std::shared_ptr<store::ManagedObject> &object,
                                              std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                              std::optional<store::IndexPath>, const QStringList &changedKeys)
{
    if (delegateStopped)
        return;
    auto paragraph = std::dynamic_pointer_cast<TParagraph>(object);
    if (!paragraph)
        return;
    switch (type) {
    case store::FetchedResultsChangeType::Insert:
        // An inserted paragraph that the delegate already shows needs no reload, and below the
        // same holds for a deleted one that it no longer shows.
        if (m_delegate && !m_delegate->isParagraphShown(*paragraph))
            shouldReload = true;
        break;
    case store::FetchedResultsChangeType::Delete:
        if (m_delegate && m_delegate->isParagraphShown(*paragraph))
            shouldReload = true;
        break;
    case store::FetchedResultsChangeType::Move:
        shouldReload = true;
        break;
    case store::FetchedResultsChangeType::Update: {
        // The cached text and measured width may no longer match the changed values, so both are
        // cleared before the delegate is asked.
        paragraph->textTemp.reset();
        paragraph->tempWidth = 0;
        const QVariantMap committed = paragraph->committedValuesForKeys(changedKeys);
        // Runs through every key even after one has asked for a reload, so the delegate hears of
        // each changed value with its committed and its new state.
        for (const QString &key : changedKeys) {
            const QVariant newValue = paragraph->value(key);
            if (m_delegate && m_delegate->paragraphValueChanged(*paragraph, key, committed.value(key), newValue))
                shouldReload = true;
        }
        break;
    }
    }
}

void ITextCoreData::controllerDidChangeContent(store::FetchedResultsController &)
{
    if (delegateStopped || !shouldReload || !m_delegate)
        return;
    m_delegate->updateUI(false);
}

QList<std::shared_ptr<TParagraph>> sortedParagraphsOfColumn(const TColumn &column)
{
    return column.sortedParagraphs();
}

void sortParagraphsByOrder(QList<std::shared_ptr<TParagraph>> &paragraphs)
{
    stableSortByOrder(paragraphs);
}

void sortBlocksByOrder(QList<std::shared_ptr<TBlock>> &blocks)
{
    stableSortByOrder(blocks);
}

}  // namespace textnotes
