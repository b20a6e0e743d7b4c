/*
 * Computes the page and cell frames that searches use for a notebook, and reuses earlier results
 * where it can. The layouter handed to a search either computes frames on each call or asks a
 * shared cache. The cache hashes the width and the note's content into a key, and lays out again
 * unless an entry matches both the record name and that key. Its mutex guards the entries and the
 * counter, and is released while frames are computed.
 */
#include "mainwindow/panes/NotebookSearchLayout.h"

#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/NotePageGeometry.h"
#include "textnotes/HeadlessTextLayout.h"

#include <QCryptographicHash>
#include <QDataStream>

#include <optional>

namespace mainwindow {

namespace {

// An absent value is written apart from every present one: the layout may read absence as a default.
template <typename T> QDataStream &operator<<(QDataStream &out, const std::optional<T> &value)
{
    out << value.has_value();
    if (value)
        out << *value;
    return out;
}

}  // namespace

search::DocumentSearch::NotebookLayout layOutNotebookForSearch(persistence::EntityFactories &factories,
                                                               const persistence::Note &note, double width)
{
    // The geometry is given both the measurer and the storage, so they are declared first and
    // destroyed after it.
    textnotes::HeadlessTextLayout text;
    const persistence::NotePDFStorage storage(factories);
    const persistence::NotePageGeometry geometry(storage, &text);
    return {geometry.pageFrames(note, width), geometry.textLayoutFrames(note, width).cellFrames};
}

QByteArray notebookLayoutKey(const persistence::Note &note, double width)
{
    // Strings and byte arrays go into the stream with their lengths and absent values with a flag of
    // their own, so the bytes of two different notes never run together into the same stream.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << width << note.cvWidth() << note.pdftoken();
    // Without a context the paragraphs are not read, and the key rests on the two widths and the
    // page token alone.
    if (note.managedObjectContext()) {
        for (const auto &paragraph : note.allParagraphs()) {
            const auto group = paragraph->parent();
            const auto column = group ? group->parent() : nullptr;
            const auto block = column ? column->parent() : nullptr;
            // The two closing flags say whether column and block fields follow. Without them, a
            // column's fields could read as the start of the next paragraph.
            out << paragraph->recordName() << paragraph->textData() << paragraph->indentLevel()
                << paragraph->isExpanded() << paragraph->toggleType() << paragraph->paragraphType()
                << paragraph->inlineboundheight() << bool(column) << bool(block);
            if (column)
                out << column->recordName() << column->widthPercent();
            if (block)
                out << block->recordName();
        }
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

search::DocumentSearch::NotebookLayout NotebookSearchLayoutCache::layOut(persistence::EntityFactories &factories,
                                                                         const persistence::Note &note, double width)
{
    const QString name = note.recordName().value_or(QString());
    const QByteArray key = notebookLayoutKey(note, width);
    {
        const std::lock_guard lock(m_mutex);
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].note == name && m_entries[i].key == key) {
                // A hit moves to the end, so the front stays the least recently used entry. The
                // layout is copied out while the lock is still held.
                m_entries.move(i, m_entries.size() - 1);
                return m_entries.last().layout;
            }
        }
    }
    // Laid out outside the lock: another search may lay out another note meanwhile.
    search::DocumentSearch::NotebookLayout layout = layOutNotebookForSearch(factories, note, width);
    const std::lock_guard lock(m_mutex);
    ++m_layoutsMade;
    // Two searches that miss on the same note both lay it out and both count; removing by name
    // first leaves one entry per name. With eight notes kept, a ninth name pushes out the front
    // one.
    m_entries.removeIf([&](const Entry &entry) { return entry.note == name; });
    m_entries.append({name, key, layout});
    while (m_entries.size() > kKeptNotes)
        m_entries.removeFirst();
    return layout;
}

int NotebookSearchLayoutCache::layoutsMade() const
{
    const std::lock_guard lock(m_mutex);
    return m_layoutsMade;
}

search::DocumentSearch::NotebookLayouter notebookSearchLayouter(persistence::EntityFactories &factories, double width,
                                                                std::shared_ptr<NotebookSearchLayoutCache> cache)
{
    if (cache) {
        // The lambda shares ownership of the cache but only refers to the factories, which must
        // outlive the layouter.
        return [&factories, width, cache](const persistence::Note &note) {
            return cache->layOut(factories, note, width);
        };
    }
    return [&factories, width](const persistence::Note &note) { return layOutNotebookForSearch(factories, note, width); };
}

}  // namespace mainwindow
