#pragma once

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace pdf {
class Document;
}

namespace persistence {

// Which note each PDF document built for a note belongs to, so that whoever draws one of its pages
// can find the note's watermark settings. Documents are known by pdf::Document::identity() (kept
// when a document is moved), notes by record name, a value that any context can look up. Entering a
// document again replaces its note. Entries stay until removed, which only the PDF view and the
// import do. Safe to use from any thread.
class DocumentNoteRegistry {
public:
    void enter(const pdf::Document &document, const QString &noteRecordName);
    void remove(const pdf::Document &document);
    // The record name of the document's note; nothing for a document never entered or removed.
    std::optional<QString> noteRecordName(const pdf::Document &document) const;

private:
    mutable std::mutex m_mutex;
    QHash<quint64, QString> m_notes;  // Guarded by `m_mutex`.
};

// The one registry of the process, made empty on first use.
DocumentNoteRegistry &documentNoteRegistry();

}  // namespace persistence
