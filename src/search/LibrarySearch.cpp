/*
 * Searches one note or the whole library for a text in the background and collects the rows for
 * the screen. searchDocuments() resets the state and queues a block on a private child context,
 * which refreshes the page text index and then runs the pass over the notes. Rows and the end of
 * the search return through the main queue to addRow() and finish(), which ignore any generation
 * but the latest. The block holds the shared state weakly, so destroying the LibrarySearch both
 * stops the pass and silences its late calls.
 */
#include "search/LibrarySearch.h"

#include "search/LibrarySearchPass.h"
#include "search/NoteTexts.h"
#include "search/PageTextIndex.h"

#include "persistence/entities/Note.h"
#include "persistence/library/LibraryQueries.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"

namespace search {

// What the pass reaches the screen through: null once the screen is gone (main thread only).
struct LibrarySearch::Shared {
    LibrarySearch *owner = nullptr;
};

LibrarySearch::LibrarySearch(std::shared_ptr<store::ManagedObjectContext> parent, QString indexPath,
                             bool notesFlavour)
    : m_parent(std::move(parent))
    , m_indexPath(std::move(indexPath))
    , m_notesFlavour(notesFlavour)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

LibrarySearch::~LibrarySearch()
{
    m_shared->owner = nullptr;
}

void LibrarySearch::searchDocuments(const QString &text, bool searchAll,
                                    const std::optional<store::ObjectID> &openNote)
{
    // A new search does not stop the pass of an earlier one; that pass runs on, and its rows are
    // dropped by this number.
    const quint64 generation = ++m_generation;
    m_text = text;
    m_searchAll = searchAll;
    m_rows.clear();
    m_title = QStringLiteral("Searching...");
    m_running = true;

    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_parent);
    context->setAutomaticallyMergesChangesFromParent(false);
    // Weak, because a strong reference would keep the state from expiring, and its expiry is what
    // alive() tests.
    std::weak_ptr<Shared> shared = m_shared;
    const QString indexPath = m_indexPath;
    // Capturing the context keeps it alive until the block has run.
    context->perform([context, shared, generation, text, searchAll, openNote, indexPath] {
        auto alive = [shared] { return !shared.expired(); };
        QList<std::shared_ptr<persistence::Note>> notes;
        if (searchAll) {
            notes = persistence::allNotesByLastUpdate(*context);
        } else if (openNote) {
            // An ID that yields no Note leaves the list empty, and the search ends with no rows.
            if (auto note = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(*openNote)))
                notes.append(note);
        }
        auto index = PageTextIndex::open(indexPath);
        if (index && alive()) {
            // Comes before the pass, which looks the text up in this index.
            refreshIndex(*index, *context, notes, searchAll);
            QList<SearchDocument> documents;
            documents.reserve(notes.size());
            for (const auto &note : notes) {
                const bool notebook = note->isNotebook().value_or(false);
                documents.append({note->objectID(), note->recordName().value_or(QString()),
                                  notebook ? note->displayName() : note->name().value_or(QStringLiteral(" ")),
                                  note->lastUpdate().value_or(QDateTime()), notebook});
            }
            const TextMatcher matcher(text);
            LibrarySearchPass(*index, matcher).run(documents, [&](SearchResultRow &&row) {
                // A screen that is gone needs no more rows: the pass stops.
                if (!alive())
                    return false;
                foundation::DispatchQueue::main().async([shared, generation, row = std::move(row)]() mutable {
                    if (auto state = shared.lock(); state && state->owner)
                        state->owner->addRow(generation, std::move(row));
                });
                return true;
            });
        }
        // Posted outside the index check, so a search whose index did not open still finishes,
        // with "No Results" as its title.
        foundation::DispatchQueue::main().async([shared, generation] {
            if (auto state = shared.lock(); state && state->owner)
                state->owner->finish(generation);
        });
    });
}

void LibrarySearch::addRow(quint64 generation, SearchResultRow &&row)
{
    if (generation != m_generation)
        return;
    m_title = m_notesFlavour ? QStringLiteral("Notes with Text") : QStringLiteral("PDFs with Text");
    m_rows.append(std::move(row));
    if (rowAdded)
        rowAdded(int(m_rows.size()) - 1);
    // When a single note is searched, its first row is chosen without waiting for a tap.
    if (!m_searchAll && rowChosen)
        rowChosen(0);
}

void LibrarySearch::finish(quint64 generation)
{
    if (generation != m_generation)
        return;
    // Cleared before the callback, so `finished` already meets the final state and title.
    m_running = false;
    if (m_rows.isEmpty())
        m_title = QStringLiteral("No Results");
    if (finished)
        finished();
}

}  // namespace search
