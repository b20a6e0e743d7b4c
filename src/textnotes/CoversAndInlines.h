#pragma once

#include "platform/store/ObjectID.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace persistence {
class TParagraph;
}
namespace store {
class ManagedObject;
class ManagedObjectContext;
}

namespace textnotes {

struct CellFrames;
class ITextListViewControllerDelegate;

// What travels with the text list's paragraphs on the overlay: the cover shown over a covered paragraph
// and the object standing in the text flow for an inline paragraph. Kept by object ID so that the
// entries survive saves; the editor moves the objects when their cells move.
class CoversAndInlines {
public:
    struct Inline {
        QString paragraphRecordName;
        store::ObjectID object;  // the annotation or group the paragraph carries
        bool operator==(const Inline &) const = default;
    };

    // Covered paragraph's record name → its cover group.
    const QHash<QString, store::ObjectID> &covers() const { return m_covers; }
    // Inline paragraph's object ID → what it carries.
    const QHash<store::ObjectID, Inline> &inlines() const { return m_inlines; }

    void clear();
    // Fills both maps from the store for the paragraphs a note shows as it opens: the cover of each
    // covered paragraph whose cover shows, and the object of each inline paragraph that still exists.
    void load(const QList<std::shared_ptr<persistence::TParagraph>> &paragraphs);
    // A covering flag of the paragraph changed: its entry follows (gone while uncovered or hidden,
    // else the stored cover group found again; kept as it was when none is stored).
    void updateCover(persistence::TParagraph &paragraph);
    void setCover(const QString &paragraphRecordName, const store::ObjectID &cover);
    void forgetCover(const QString &paragraphRecordName) { m_covers.remove(paragraphRecordName); }
    // Deletes the paragraph's cover group from the context with a tombstone; nothing without an entry.
    void removeCover(const persistence::TParagraph &paragraph, store::ManagedObjectContext &context);
    void setInline(const store::ObjectID &paragraph, const Inline &entry) { m_inlines.insert(paragraph, entry); }
    // The inline paragraph carrying the object, none when no entry does.
    std::optional<store::ObjectID> inlineParagraphOf(const store::ObjectID &object) const;
    void forgetInline(const store::ObjectID &paragraph) { m_inlines.remove(paragraph); }

    // Tells the delegate where covers and inline objects go now: those whose paragraph's cell is new or
    // moved since the previous layout. A cover takes the cell's rectangle; an inline object the
    // paragraph's inline bounds moved by the cell's origin.
    void followFrames(const CellFrames &now, const CellFrames &previous, store::ManagedObjectContext *context,
                      ITextListViewControllerDelegate &delegate) const;

private:
    QHash<QString, store::ObjectID> m_covers;
    QHash<store::ObjectID, Inline> m_inlines;
};

// The cover group stored for the paragraph (the first one naming it), none when there is none.
std::shared_ptr<store::ManagedObject> storedCoverOf(const persistence::TParagraph &paragraph);
// The annotation or group an inline paragraph names, none when it names nothing stored.
std::shared_ptr<store::ManagedObject> inlineObjectOf(const persistence::TParagraph &paragraph);

}  // namespace textnotes
