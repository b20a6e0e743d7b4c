/*
 * Keeps a list of page entries and a selection of indices in step with a stored note. Deletions
 * and moves edit the entries at once and leave their store work to enqueueChange; paste, rotate,
 * insert and extract first wait for that queue, run their change in a fresh context while the
 * caller waits, then hand the context to save. Indices given to a queued change match the stored
 * pages because the changes run in the order they were given. A queued change that succeeds takes
 * over the note's new token, while the other commands leave m_pdftoken alone, so a token they
 * change makes the next reloadIfDocumentChanged rebuild the entries.
 */
#include "pages/PageGridModel.h"

#include "pages/NotePageSlots.h"
#include "pages/PageGridMoves.h"
#include "pages/SerialCommands.h"
#include "pages/TPageManager.h"

#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace pages {

PageGridModel::PageGridModel(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Note> note)
    : m_manager(manager),
      m_note(std::move(note)),
      m_pageManager(std::make_shared<TPageManager>(manager.factories(), manager.mainThreadManagedObjectContext())),
      m_commands(SerialCommands::create())
{
    // Every command runs in a context of its own that is saved right after it.
    m_pageManager->setContentWrites(ContentWrites::RowsWherePossible);
    // m_built is still false here, so the pages are read even when the note's token is empty and
    // equals the initial m_pdftoken.
    reloadIfDocumentChanged();
}

PageGridModel::~PageGridModel() = default;

bool PageGridModel::hasPendingCommands() const
{
    return !m_commands->isIdle();
}

bool PageGridModel::reloadIfDocumentChanged()
{
    if (!m_note || hasPendingCommands())
        return false;
    // A note without a token counts as having an empty one, which is why m_built is needed to tell
    // "never read" from "read with an empty token".
    const QString token = m_note->pdftoken().value_or(QString());
    if (m_built && token == m_pdftoken)
        return false;
    m_built = true;
    m_pdftoken = token;
    // The flag is cleared for the new read, but its old value is needed below to recognise the
    // step from the import's copy to the stored pages.
    const bool showedImportCopy = std::exchange(m_showsImportCopy, false);
    std::vector<QSizeF> sizes;
    m_slices = std::make_shared<NoteSlicePages>(NoteSlicePages::shownOf(*m_note));
    m_showsImportCopy = m_slices->isImportCopy();
    const pdf::NoteLayout layout = m_slices->layout();
    for (int i = 0; i < layout.pageCount(); ++i)
        sizes.push_back(layout.pageRect(i).size());
    // The stored pages taking the place of the import's copy are the same pages: nothing in the grid
    // moves or goes blank.
    if (showedImportCopy && !m_showsImportCopy && entriesHaveSizes(sizes))
        return true;
    m_pages = thumbPagesFor(sizes);
    // The grid takes a page's index from its position; the entries' own indices stay 0.
    for (const auto &page : m_pages)
        page->pageIndex = 0;
    // The selection survives a rebuild by position, so only indices past the new end are dropped:
    // when 5 pages become 3, a selection of 1 and 4 keeps 1.
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(),
                                    [&](int i) { return i < 0 || i >= m_pages.size(); }),
                     m_selected.end());
    return true;
}

bool PageGridModel::entriesHaveSizes(const std::vector<QSizeF> &sizes) const
{
    if (size_t(m_pages.size()) != sizes.size())
        return false;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // QSizeF compares with a tiny tolerance, so rounding noise in a stored size does not count
        // as a different page.
        if (m_pages[qsizetype(i)]->size != sizes[i])
            return false;
    }
    return true;
}

void PageGridModel::setSelected(int index, bool selected)
{
    if (index < 0 || index >= m_pages.size())
        return;
    // Indices stay in the order they were selected and without duplicates; canDelete and
    // deleteConfirmationTitle rely on that when they take the list's length as the number of
    // pages.
    if (selected && !m_selected.contains(index))
        m_selected.append(index);
    else if (!selected)
        m_selected.removeAll(index);
}

// The list is taken by value, so a caller may pass selectedIndices() itself: the copy outlives the
// clear below.
void PageGridModel::setSelection(QList<int> indices)
{
    m_selected.clear();
    for (int index : indices)
        setSelected(index, true);
}

QString PageGridModel::deleteConfirmationTitle() const
{
    const qsizetype n = m_selected.size();
    return QStringLiteral("Will you delete %1 page%2?").arg(n).arg(n > 1 ? QStringLiteral("s") : QString());
}

bool PageGridModel::canDelete() const
{
    // Comparing the two sizes is enough to keep at least one page, because the selection holds
    // unique indices within range.
    return !m_showsImportCopy && !m_selected.isEmpty() && m_selected.size() < m_pages.size();
}

// Callers need ascending order: they take first() or last() as an insertion point and walk the
// list backwards to remove entries.
QList<int> PageGridModel::sortedSelection() const
{
    return normalisedPageIndices(m_selected, int(m_pages.size()));
}

namespace {

// A command's own context: a private child of the shared background context, told of no other saves.
std::shared_ptr<store::ManagedObjectContext> newCommandContext(persistence::PersistenceManager &manager)
{
    auto context = manager.newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(false);
    return context;
}

}  // namespace

std::shared_ptr<store::ManagedObjectContext> PageGridModel::commandContext() const
{
    return newCommandContext(m_manager);
}

// A change passes through three places: its turn in m_commands, the queue of its own context where
// the store work happens, and the main queue where the model is updated and the save is asked for.
// The step ends only when `finished` is called, so each path through the lambdas has to reach that
// call or the commands behind it never start.
void PageGridModel::enqueueChange(Change change, Done done)
{
    // The model may be destroyed while work is queued, so what the steps need is copied out of it;
    // `this` is used only on the main queue after alive.lock() succeeds. The manager is held by
    // reference and must outlive the queued work.
    persistence::PersistenceManager &manager = m_manager;
    std::weak_ptr<int> alive = m_lifetime;
    // Weak, so that a step waiting in the queue does not keep its own queue alive.
    std::weak_ptr<SerialCommands> commands = m_commands;
    // Counts as a coming save from now on, while it waits for the commands before it and while it runs,
    // so that quitting waits for it; the save it asks for counts on its own.
    std::shared_ptr<void> hold = manager.holdForComingSave();
    m_commands->enqueue([this, &manager, alive, commands, hold, change = std::move(change), done = std::move(done),
                         note = m_note, pageManager = m_pageManager](SerialCommands::Finished finished) {
        // Made when the step starts, so it reads the note as the commands before it saved it.
        auto context = newCommandContext(manager);
        context->perform([this, &manager, alive, commands, hold, change, done, note, pageManager, context, finished] {
            const std::optional<QString> failure = change(*pageManager, *note, *context);
            QString token;
            // The token is read through this context because the change is not saved yet and the
            // main context's note still has the old one.
            if (!failure) {
                if (auto found = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(note->objectID())))
                    token = found->pdftoken().value_or(QString());
            }
            // The entries, the selection and m_lifetime belong to the main thread. Checking
            // `alive` there means the model cannot go away between the check and its use.
            foundation::DispatchQueue::main().async([this, &manager, alive, commands, hold, failure, token, done,
                                                     context, finished] {
                if (failure) {
                    // The entries ran ahead of a change the store did not take: read them again, let no
                    // queued command act on indices that no longer hold, and say what went wrong.
                    if (auto queue = commands.lock())
                        queue->dropWaiting();
                    // The order matters: waiting commands are dropped before this step ends, so
                    // none of them starts, and the step ends before the reload, which reads
                    // nothing while commands are pending.
                    finished();
                    if (alive.lock()) {
                        // A failed change is not saved, so the note's token may still equal
                        // m_pdftoken; without this reset the reload would see nothing to do and
                        // keep the wrong entries.
                        m_built = false;
                        reloadIfDocumentChanged();
                        if (m_failed)
                            m_failed(*failure);
                    }
                    if (done)
                        done();
                    return;
                }
                // Taken over before the save merges into the main context, so that merge rebuilds nothing.
                if (alive.lock())
                    m_pdftoken = token;
                // The step ends in the save's callback, so the next command opens its context
                // after this save and reads its result.
                manager.saveBackgroundManagedObjectContext(context, true, {}, {},
                                                           [done, finished](const persistence::Result<void> &) {
                                                               finished();
                                                               if (done)
                                                                   done();
                                                           });
            });
        });
    });
}

void PageGridModel::save(const std::shared_ptr<store::ManagedObjectContext> &context, bool addHistory, Done done)
{
    // The callback wraps `done` because it may be empty, and calling an empty std::function
    // throws.
    m_manager.saveBackgroundManagedObjectContext(context, addHistory, {}, {},
                                                 [done = std::move(done)](const persistence::Result<void> &) {
                                                     if (done)
                                                         done();
                                                 });
}

// Gives each new page a fresh identifier and places them in order from `index`: two sizes at 3
// become entries 3 and 4. Selected indices are not shifted, so callers set the selection anew
// afterwards.
void PageGridModel::insertEntries(int index, const QList<QSizeF> &sizes)
{
    for (int k = 0; k < sizes.size(); ++k) {
        auto page = std::make_shared<IThumbPage>();
        page->identifier = foundation::newUuidString();
        page->size = sizes[k];
        page->pageIndex = 0;
        m_pages.insert(index + k, page);
    }
}

void PageGridModel::deleteSelectedPages(Done done)
{
    if (!canDelete())
        return;
    // Copied now, since the selection is cleared below long before the queued change may run.
    const QList<int> removed = sortedSelection();
    enqueueChange(
        [removed](TPageManager &pageManager, const persistence::Note &note,
                  store::ManagedObjectContext &context) -> std::optional<QString> {
            pdf::Result<void> outcome = pageManager.deletePages(note, removed, context);
            if (outcome)
                return std::nullopt;
            qWarning().noquote() << "Pages were not deleted:" << outcome.error().message;
            return QStringLiteral("The pages could not be deleted: %1").arg(outcome.error().message);
        },
        std::move(done));
    // Highest index first, so that a removal does not shift the ones still to come: for 1 and 3,
    // entry 3 goes before entry 1.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        m_pages.removeAt(*it);
    // These slices describe the pages before the change and no longer match the entries.
    m_slices.reset();
    m_selected.clear();
}

QList<QByteArray> PageGridModel::copySelectedPages() const
{
    if (m_showsImportCopy)
        return {};
    // The entries may be ahead of the store. Once the queued commands are saved, the selected
    // indices name the same pages in the note that is read here.
    m_commands->waitUntilIdle();
    QList<QByteArray> records;
    auto context = commandContext();
    context->performAndWait([&] { records = m_pageManager->copyPages(*m_note, sortedSelection(), *context); });
    return records;
}

int PageGridModel::pastePages(const QList<QByteArray> &records, Done done)
{
    if (m_showsImportCopy)
        return -1;
    m_commands->waitUntilIdle();
    const QList<int> selection = sortedSelection();
    // With 2 and 5 selected the pages go in at 2; with nothing selected in a grid of 6 they go in
    // at 6, after the last.
    const int at = selection.isEmpty() ? int(m_pages.size()) : selection.first();
    auto context = commandContext();
    QList<QSizeF> sizes;
    context->performAndWait([&] {
        pdf::Result<QList<QSizeF>> inserted = m_pageManager->insertPages(*m_note, at, records, *context);
        // When the insertion fails `sizes` stays empty, so no entries are added, the selection
        // ends up empty and the result is -1. The context still goes to save, which is what runs
        // `done`.
        if (inserted)
            sizes = inserted.value();
    });
    insertEntries(at, sizes);
    m_selected.clear();
    for (int k = 0; k < sizes.size(); ++k)
        m_selected.append(at + k);
    save(context, true, std::move(done));
    // Three pages pasted at 2 take 2, 3 and 4, so 4 is returned.
    return sizes.isEmpty() ? -1 : at + int(sizes.size()) - 1;
}

int PageGridModel::duplicateSelectedPages(Done done)
{
    if (m_showsImportCopy)
        return -1;
    const QList<QByteArray> records = copySelectedPages();
    // Cleared after the records are taken, because pastePages would otherwise insert before the
    // first selected page instead of at the end.
    m_selected.clear();
    return pastePages(records, std::move(done));
}

void PageGridModel::rotateSelectedPages(Done done)
{
    if (m_showsImportCopy)
        return;
    m_commands->waitUntilIdle();
    const QList<int> turned = sortedSelection();
    auto context = commandContext();
    context->performAndWait([&] {
        if (pdf::Result<void> outcome = m_pageManager->rotatePages(*m_note, turned, *context); !outcome)
            qWarning().noquote() << "Pages were not turned:" << outcome.error().message;
    });
    // Marks the old picture as out of date; the entry's size is left as it is until the entries
    // are rebuilt.
    for (int index : turned)
        m_pages[index]->thumbvalid = false;
    save(context, true, std::move(done));
}

int PageGridModel::insertDocumentAfterSelection(const QByteArray &pdfBytes, Done done)
{
    if (m_showsImportCopy)
        return -1;
    m_commands->waitUntilIdle();
    const QList<int> selection = sortedSelection();
    // One past the highest selected page: with 1 and 4 selected the document's pages start at 5.
    const int at = selection.isEmpty() ? int(m_pages.size()) : selection.last() + 1;
    auto context = commandContext();
    QList<QSizeF> sizes;
    context->performAndWait([&] {
        pdf::Result<QList<QSizeF>> inserted = m_pageManager->insertDocumentPages(*m_note, at, pdfBytes, *context);
        if (inserted)
            sizes = inserted.value();
        else
            qWarning().noquote() << "Pages were not added:" << inserted.error().message;
    });
    insertEntries(at, sizes);
    m_selected.clear();
    for (int k = 0; k < sizes.size(); ++k)
        m_selected.append(at + k);
    save(context, true, std::move(done));
    return sizes.isEmpty() ? -1 : at + int(sizes.size()) - 1;
}

bool PageGridModel::movePages(const QList<int> &sources, int gap, Done done)
{
    if (m_showsImportCopy)
        return false;
    // A gap is a place between pages, so the page count itself is valid and means after the last
    // page.
    gap = std::clamp(gap, 0, int(m_pages.size()));
    const QList<int> moved = normalisedPageIndices(sources, int(m_pages.size()));
    // Dropping pages where they already are queues nothing and leaves the selection alone; page 2
    // dropped at gap 2 or 3 is such a case.
    if (moved.isEmpty() || !reorderChangesOrder(int(m_pages.size()), moved, gap))
        return false;
    // Where the first moved page lands: after the pages left in place before the gap.
    int first = 0;
    // Moving 1 and 3 to gap 4 in a grid of 5 leaves 0 and 2 before the gap, so `first` is 2 and
    // the order becomes 0, 2, 1, 3, 4.
    for (int i = 0; i < gap; ++i)
        first += moved.contains(i) ? 0 : 1;
    // The page manager gets the gap as counted with the moved pages still in place, not `first`,
    // which only serves the entries here.
    enqueueChange(
        [moved, gap](TPageManager &pageManager, const persistence::Note &note,
                     store::ManagedObjectContext &context) -> std::optional<QString> {
            pdf::Result<int> outcome = pageManager.movePages(note, moved, gap, context);
            if (outcome)
                return std::nullopt;
            qWarning().noquote() << "Pages were not moved:" << outcome.error().message;
            return QStringLiteral("The pages could not be moved: %1").arg(outcome.error().message);
        },
        std::move(done));
    // The entries follow the pages, thumbnails and all.
    ThumbPageList taken;
    // Collected before any removal, while the indices in `moved` still fit the list.
    for (int index : moved)
        taken.append(m_pages[index]);
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        m_pages.removeAt(*it);
    for (int k = 0; k < taken.size(); ++k)
        m_pages.insert(first + k, taken[k]);
    m_selected.clear();
    for (int k = 0; k < taken.size(); ++k)
        m_selected.append(first + k);
    m_slices.reset();
    return true;
}

std::optional<store::ObjectID> PageGridModel::extractSelectedPages(const QString &name, Done done)
{
    if (m_showsImportCopy)
        return std::nullopt;
    m_commands->waitUntilIdle();
    const QList<int> selection = sortedSelection();
    if (selection.isEmpty())
        return std::nullopt;
    auto context = commandContext();
    std::optional<store::ObjectID> made;
    context->performAndWait([&] {
        const QList<QByteArray> records = m_pageManager->copyPages(*m_note, selection, *context);
        auto group = m_manager.factories().availableFolderGroup(nullptr, *context, false);
        auto extracted = m_manager.factories().createNote(group, *context, false);
        extracted->setIsNotebook(false);
        persistence::NotePDFStorage storage(m_manager.factories());
        // The new note needs a document before pages can be inserted into it, so it starts with an
        // empty one. If storing that or inserting the pages fails, `made` stays empty and the
        // caller gets nothing.
        if (!storage.savePDFDocument(*extracted, pdf::Document::createEmpty(), 0, true))
            return;
        if (!m_pageManager->insertPages(*extracted, 0, records, *context))
            return;
        (void)context->obtainPermanentIDs({extracted});
        extracted->setName(name.isEmpty() ? QStringLiteral("Untitled") : name);
        // Read after permanent IDs were asked for, because a temporary ID would not identify the
        // note once it is saved.
        made = extracted->objectID();
    });
    save(context, false, std::move(done));
    return made;
}

}  // namespace pages
