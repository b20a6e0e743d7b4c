/*
 * Maps the identity of a PDF document to the record name of its note, under one lock. Only the
 * identity number is stored, so an entry does not keep its document alive.
 */
#include "persistence/pdfstorage/DocumentNoteRegistry.h"

#include "platform/pdf/Document.h"

namespace persistence {

void DocumentNoteRegistry::enter(const pdf::Document &document, const QString &noteRecordName)
{
    std::lock_guard lock(m_mutex);
    m_notes.insert(document.identity(), noteRecordName);
}

void DocumentNoteRegistry::remove(const pdf::Document &document)
{
    std::lock_guard lock(m_mutex);
    m_notes.remove(document.identity());
}

std::optional<QString> DocumentNoteRegistry::noteRecordName(const pdf::Document &document) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_notes.constFind(document.identity());
    if (found == m_notes.constEnd())
        return std::nullopt;
    return *found;
}

DocumentNoteRegistry &documentNoteRegistry()
{
    // C++ initialises a local static once, even when several threads make the first call together.
    static DocumentNoteRegistry registry;
    return registry;
}

}  // namespace persistence
