#pragma once

#include "search/InDocumentResultList.h"

#include <QHash>
#include <QRectF>

#include <functional>
#include <memory>

namespace persistence {
class Note;
}
namespace store {
class ManagedObjectContext;
}

namespace search {

// The search inside one document as its screen drives it (main thread): the hits go into `list`
// (InDocumentResultList) as they are found. The pass runs on a read-only private-queue context of its
// own (a child of `parent`, made for each search): page-text candidates from the index (brought up to
// date for the note first), the hits' points from the page's own text, text boxes and paragraphs from
// the store.
class DocumentSearch {
public:
    // A notebook's layout: its pages on the long scroll and its paragraph cells by record name.
    struct NotebookLayout {
        QList<QRectF> pageFrames;
        QHash<QString, QRectF> cellFrames;
    };
    // Lays a notebook out for a search that was given no layout. Runs on the search's own context queue,
    // with the note as that context reads it; it may be called from several searches at once.
    using NotebookLayouter = std::function<NotebookLayout(const persistence::Note &note)>;

    DocumentSearch(std::shared_ptr<store::ManagedObjectContext> parent, QString indexPath,
                   NotebookLayouter layOutNotebook = {});
    ~DocumentSearch();
    DocumentSearch(const DocumentSearch &) = delete;
    DocumentSearch &operator=(const DocumentSearch &) = delete;

    InDocumentResultList &list() { return m_list; }

    // Starts searching the note for the text. A notebook is searched on `layout`, or, when that holds no
    // pages, on what the layouter makes of it (without either, every hit is on page 0 with no position).
    // `isSearchedNoteOpen` is asked when the search ends (PDF
    // documents: the editor then shows the first hit). `pagesInMemory`, the whole document of a note whose
    // import still stores its pages (pdftoken "PDFLOADING"), is searched in place of the stored pages and
    // the index, which hold none of them yet; the hits are the same pages and points either way.
    void startSearch(const store::ObjectID &note, const QString &displayName, bool isNotebook,
                     const QString &text, NotebookLayout layout, std::function<bool()> isSearchedNoteOpen,
                     QByteArray pagesInMemory = {});
    std::function<void()> finished;

private:
    struct Shared;
    std::shared_ptr<store::ManagedObjectContext> m_parent;
    QString m_indexPath;
    NotebookLayouter m_layOutNotebook;
    std::shared_ptr<Shared> m_shared;
    InDocumentResultList m_list;
};

}  // namespace search
