#pragma once

#include "platform/foundation/Subscription.h"
#include "platform/store/ObjectID.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>

#include <memory>

namespace store {
class ManagedObjectContext;
struct ObjectsDidChangeNotification;
}  // namespace store

namespace persistence {

class Note;

// What changed about the open note.
enum class OpenNotePart {
    Pages = 1,    // its pages (a new pdftoken)
    Records = 2,  // annotations on its pages were added, changed or removed
    Cover = 4,    // its cover or paper
    Title = 8,    // its name, or whether it is a notebook; for a notebook, the name its text gives it
    Watermark = 16,  // its watermark settings
};
Q_DECLARE_FLAGS(OpenNoteParts, OpenNotePart)
Q_DECLARE_OPERATORS_FOR_FLAGS(OpenNoteParts)

struct OpenNoteChange {
    OpenNoteParts what;
    // Where the changed annotations lie or lay (note points; both places of a moved one).
    QList<QRectF> recordAreas;
    bool isEmpty() const { return !what; }
    void add(const OpenNoteChange &other)
    {
        what |= other.what;
        recordAreas += other.recordAreas;
    }
};

// Watches one note in a main-queue context and tells, once per turn of the event loop, what of it
// changed there (saves of other contexts merged in included): everything that shows the open note
// follows this one report. It reports after the context's own report is over, so a follower may close
// or reload whatever it likes. Main thread only; the context must outlive it.
class OpenNoteObserver final : public QObject {
    Q_OBJECT
public:
    explicit OpenNoteObserver(std::shared_ptr<store::ManagedObjectContext> context, QObject *parent = nullptr);
    ~OpenNoteObserver() override;

    // The note to watch (an object of the context), or none.
    void setNote(std::shared_ptr<Note> note);
    const std::shared_ptr<Note> &note() const { return m_note; }

    // What one report of the context changed about the note; `groups` are the IDs of the note's annotation
    // groups, grown by the groups the report adds to it.
    static OpenNoteChange changeIn(const store::ObjectsDidChangeNotification &notification, const store::ObjectID &note,
                                   QSet<store::ObjectID> &groups);

signals:
    void changed(const persistence::OpenNoteChange &change);

private:
    void contextChanged(const store::ObjectsDidChangeNotification &notification);
    void report();

    std::shared_ptr<store::ManagedObjectContext> m_context;
    std::shared_ptr<Note> m_note;
    QSet<store::ObjectID> m_groups;
    OpenNoteChange m_pending;
    // A notebook is named by its first paragraph (or its handwriting): after a change of its text or
    // records, the report compares the name with the one last shown and adds Title when it differs.
    QString m_shownName;
    bool m_checkName = false;
    bool m_reportPosted = false;
    foundation::Subscription m_subscription;
};

}  // namespace persistence
