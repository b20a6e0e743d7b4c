#pragma once

#include "platform/foundation/Subscription.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace foundation {
class DispatchQueue;
}

namespace store {
class ManagedObjectContext;
}

namespace search {

// Keeps the page-text index current in the background: a refresh reads every note through a
// read-only child context of `parent` on a queue of its own, indexes what is missing or stale (pages
// by `pdftoken`, other texts by the note's last change) and forgets notes that are gone. Refreshes
// asked for while one waits are one refresh. Saves of the watched context that touch a note (an
// import, page changes, edited text boxes or paragraphs all stamp the note) ask for one after a short
// pause. The searches also bring the index up to date for what they read, so a search never misses a
// change the indexer has not reached yet.
class SearchIndexer {
public:
    // The index file beside the stores ("Local" is the store folder's one never-synchronised store).
    static QString indexPath(const QString &storeFolder);

    SearchIndexer(std::shared_ptr<store::ManagedObjectContext> parent, QString indexPath);
    // Stops a running refresh between notes and waits for it.
    ~SearchIndexer();

    void scheduleRefresh();
    // Asks for a refresh after every save of `context` that inserts, changes or deletes a note. Watch
    // every context that saves into the stores (the main context and privateObjectContext).
    void watch(store::ManagedObjectContext &context);

    // Refreshes done so far (for tests and diagnostics).
    int completedRefreshes() const { return m_completed.load(); }

private:
    void refresh();

    std::shared_ptr<store::ManagedObjectContext> m_parent;
    QString m_indexPath;
    std::atomic<bool> m_pending{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_completed{0};
    std::vector<foundation::Subscription> m_saves;
    std::unique_ptr<foundation::DispatchQueue> m_queue;  // last: joined first on destruction
};

}  // namespace search
