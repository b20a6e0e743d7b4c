#pragma once

#include "persistence/entities/TextNoteEntities.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/text/AttributedString.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace persistence {
class Note;
}

namespace textnotes {

// What the store manager asks of the text list that shows its note.
class ITextCoreDataDelegate {
public:
    virtual ~ITextCoreDataDelegate() = default;
    // Whether the text list shows the paragraph now.
    virtual bool isParagraphShown(const persistence::TParagraph &paragraph) const = 0;
    // A stored value of a shown paragraph changed outside the text list; true when the view must be rebuilt.
    virtual bool paragraphValueChanged(persistence::TParagraph &paragraph, const QString &key,
                                       const QVariant &oldValue, const QVariant &newValue) = 0;
    // Rebuilds the view from the store.
    virtual void updateUI(bool animated) = 0;
};

// The store side of the block editor of one note: creates, orders and reads the note's blocks, columns
// and paragraphs in the note's own context, and watches its paragraphs so that changes made elsewhere
// rebuild the text list. Main thread only.
class ITextCoreData final : public store::FetchedResultsControllerDelegate {
public:
    ITextCoreData() = default;
    ~ITextCoreData() override;
    ITextCoreData(const ITextCoreData &) = delete;
    ITextCoreData &operator=(const ITextCoreData &) = delete;

    // Binds to the note and watches its paragraphs. A note without a context or a record name, and a
    // failed fetch, give an error whose message begins with kFetchFailed (followed by the store's reason)
    // and leave the manager unbound: it then reads, creates and hears of nothing.
    store::Result<void> fetchNoteResultController(const std::shared_ptr<persistence::Note> &note);
    static inline const QString kFetchFailed = QStringLiteral("fetchNoteResultController: fetch failed ");
    void unbind();

    const std::shared_ptr<persistence::Note> &section() const { return m_section; }
    store::ManagedObjectContext *context() const { return m_context; }
    void setDelegate(ITextCoreDataDelegate *delegate) { m_delegate = delegate; }

    // Every paragraph of the note in reading order: blocks by order, their live columns by order, the
    // live paragraphs of all of a column's groups merged by order.
    QList<std::shared_ptr<persistence::TParagraph>> allParagraphs() const;
    QList<std::shared_ptr<persistence::TBlock>> sortedBlocks() const;

    // Creators: insert into the note's context with a new record name, `added` at 1970-01-01 UTC, the
    // note's owner and a record ID. None sets an order; nothing is saved.
    std::shared_ptr<persistence::TParagraph> createEmptyParagraph();
    std::shared_ptr<persistence::TParagraph> createParagraph(const text::AttributedString &text, int indentLevel,
                                                             persistence::TToggleType toggleType,
                                                             const std::shared_ptr<persistence::TColumn> &column);
    // A paragraph standing for the floating object `objectRecordName`, as high and wide as its bounds.
    std::shared_ptr<persistence::TParagraph>
    createInlineParagraph(const QString &objectRecordName, const QRectF &objectBounds, int indentLevel,
                          persistence::TToggleType toggleType, const std::shared_ptr<persistence::TColumn> &column);
    std::shared_ptr<persistence::TBlock> createBlock();
    std::shared_ptr<persistence::TColumn> createColumn(const std::shared_ptr<persistence::TBlock> &block);

    // Placing: the moved objects get orders between the neighbours at `index` of the target list (read
    // once, first) and join the target. When the neighbours are too close for new orders, the target
    // list is renumbered instead (100, 200, …), the moved objects in place.
    void moveParagraphs(const QList<std::shared_ptr<persistence::TParagraph>> &paragraphs,
                        const std::shared_ptr<persistence::TColumn> &column, int index);
    void moveBlocks(const QList<std::shared_ptr<persistence::TBlock>> &blocks, int index);
    static void moveColumns(const QList<std::shared_ptr<persistence::TColumn>> &columns,
                            const std::shared_ptr<persistence::TBlock> &block, int index);

    // The random term of the next placings (0 … 99); by default drawn from the system's generator.
    void setRandomTerm(std::function<int()> draw) { m_randomTerm = std::move(draw); }

    // True while the text list saves edits its view already shows: change notifications are ignored.
    bool delegateStopped = false;
    // Raised during one batch of change notifications when the view must be rebuilt.
    bool shouldReload = false;

    // store::FetchedResultsControllerDelegate
    void controllerWillChangeContent(store::FetchedResultsController &) override;
    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath> indexPath, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath> newIndexPath, const QStringList &changedKeys) override;
    void controllerDidChangeContent(store::FetchedResultsController &) override;

private:
    template <typename T> std::shared_ptr<T> insertTextNoteObject();
    int drawRandomTerm() const;

    std::shared_ptr<persistence::Note> m_section;
    store::ManagedObjectContext *m_context = nullptr;
    ITextCoreDataDelegate *m_delegate = nullptr;
    std::unique_ptr<store::FetchedResultsController> m_fetchController;
    std::function<int()> m_randomTerm;
};

// The live paragraphs of every group of the column, by ascending order (stable).
QList<std::shared_ptr<persistence::TParagraph>> sortedParagraphsOfColumn(const persistence::TColumn &column);
void sortParagraphsByOrder(QList<std::shared_ptr<persistence::TParagraph>> &paragraphs);
void sortBlocksByOrder(QList<std::shared_ptr<persistence::TBlock>> &blocks);

}  // namespace textnotes
