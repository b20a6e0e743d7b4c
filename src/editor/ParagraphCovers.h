#pragma once

#include "persistence/manager/SaveInterfaces.h"
#include "platform/store/ObjectID.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class AnnotationGroup;
class Note;
class PersistenceManager;
class TParagraph;
}  // namespace persistence
namespace store {
class ManagedObject;
class ManagedObjectContext;
}  // namespace store

namespace editor {

// The editor's side of paragraph covers and inline objects: the cover card over a paragraph of a
// notebook (made once, then shown and hidden again), and the moves of covers and inline objects when the
// text list lays its cells out. Covering and hiding save with an undo entry; moves are not saved (the
// layout gives them again every time). Works on the paragraph's own context. Main thread only.
class ParagraphCovers {
public:
    using Saved = std::function<void()>;
    using ScrollState = std::function<std::optional<persistence::ViewState>()>;
    // `scrollState` gives the reading position saved with each change.
    ParagraphCovers(persistence::PersistenceManager &manager, ScrollState scrollState)
        : m_manager(manager), m_scrollState(std::move(scrollState))
    {
    }

    // Shows the paragraph's cover over the frame: its stored cover again (also when one was made on
    // another device and the flag never came), else a new cover card of the note. The cover's
    // permanent ID; none without a note or a context.
    std::optional<store::ObjectID> coverParagraph(const std::shared_ptr<persistence::Note> &note,
                                                  persistence::TParagraph &paragraph, const QRectF &frame,
                                                  Saved saved = {});
    // Hides the cover (a cover that cannot be found leaves the paragraph marked hidden all the same).
    void hideParagraphCover(persistence::TParagraph &paragraph, const store::ObjectID &cover, Saved saved = {});
    // The moved cover card, none when the ID names no cover in the context.
    std::shared_ptr<persistence::AnnotationGroup> moveCover(store::ManagedObjectContext &context,
                                                            const store::ObjectID &cover, const QRectF &frame);
    // The moved annotation or group, none when the ID names neither.
    std::shared_ptr<store::ManagedObject> moveInlineObject(store::ManagedObjectContext &context,
                                                           const store::ObjectID &object, const QRectF &frame);

    // One selected object as the inline conversions see it.
    struct InlineCandidate {
        store::ObjectID objectID;
        QString recordName;
        QRectF bounds;
        bool isInline = false;
    };
    // Moves the first floating object of the selection (in order) that the text flow takes into it:
    // `makeInline` puts it there and gives its rectangle in the text; the object is marked inline, takes
    // that rectangle and the context is saved with an undo entry. At most one object per call; false (and
    // nothing saved) when none was taken or the object is not in the context.
    bool convertToInline(store::ManagedObjectContext &context, const QList<InlineCandidate> &selection,
                         const std::function<std::optional<QRectF>(const InlineCandidate &)> &makeInline,
                         Saved saved = {});
    // Frees the first inline object of the selection whose paragraph `makeFloating` takes out of the text:
    // the object is marked floating (it keeps its rectangle) and saved with an undo entry. False (nothing
    // saved) when none was freed.
    bool convertToFloating(store::ManagedObjectContext &context, const QList<InlineCandidate> &selection,
                           const std::function<bool(const InlineCandidate &)> &makeFloating, Saved saved = {});

private:
    void save(store::ManagedObjectContext &context, Saved saved);

    persistence::PersistenceManager &m_manager;
    ScrollState m_scrollState;
};

// Writes a group's rectangle.
void setGroupBounds(persistence::AnnotationGroup &group, const QRectF &frame);

}  // namespace editor
