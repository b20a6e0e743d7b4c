#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/NoteLayout.h"

#include <QList>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace store {
class ManagedObjectContext;
}

namespace persistence {
class Note;
}

namespace pages {

// A band of the note's stacked page space: [top, top + height), compared in single precision as
// `boundy1` is stored.
struct PageBand {
    double top = 0;
    double height = 0;
};

// What lies on a note's pages: its ungrouped annotations (those whose container is not a group) and its
// groups, each belonging to the page whose band holds its `boundy1` (0 when missing). Fetched sorted by
// `order` ascending, with the unsaved changes of the context and its ancestors; a note without a record
// name has none. Runs on the context's queue.
struct PageContent {
    QList<std::shared_ptr<persistence::Annotation>> annotations;
    QList<std::shared_ptr<persistence::AnnotationGroup>> groups;

    // Without `ordered` the objects come in no particular order (for callers that treat each alike).
    static PageContent of(const persistence::Note &note, store::ManagedObjectContext &context,
                          const std::optional<PageBand> &band = std::nullopt, bool ordered = true);
    bool isEmpty() const { return annotations.isEmpty() && groups.isEmpty(); }
    // Only the groups, in no particular order.
    static QList<std::shared_ptr<persistence::AnnotationGroup>> groupsOf(const persistence::Note &note,
                                                                         store::ManagedObjectContext &context,
                                                                         const std::optional<PageBand> &band);
};

// An object's stored rectangle (missing values read as 0).
QRectF storedBounds(const persistence::Annotation &annotation);
QRectF storedBounds(const persistence::AnnotationGroup &group);

// Moves an ungrouped annotation, or a group with every member annotation, by the offset. Annotations
// are written through the one rectangle writer with their free line ends following.
void moveBy(persistence::Annotation &annotation, const QPointF &offset,
            const std::weak_ptr<store::ManagedObjectContext> &mainContext = {});
void moveBy(persistence::AnnotationGroup &group, const QPointF &offset,
            const std::weak_ptr<store::ManagedObjectContext> &mainContext = {});

struct RelocationOutcome {
    int moved = 0;
    int removed = 0;
};

// How a relocation changes the ungrouped annotations it moves: their rows written directly where the
// chain allows it (moveAnnotationRows), else, or with `Objects`, each as an object. Both store the same.
enum class ContentWrites { RowsWherePossible, Objects };

// How the pages of a note change: each page of `before` goes to a page of `after` (`target`), or away
// (-1). Content on a page keeps its place on it; content below the last page moves by the change of the
// stack's height and content above the first page stays where it is; everything moves sideways by
// half the change of the widest width, so that it stays centred with its page.
//
// Applies a relocation to every annotation and group of the note in one pass: content of a page that
// goes away is deleted, each object after its deletion tombstone; the rest is moved. Saves nothing.
RelocationOutcome relocatePageContent(persistence::Note &note, store::ManagedObjectContext &context,
                                      const pdf::NoteLayout &before, const pdf::NoteLayout &after,
                                      const std::vector<int> &target,
                                      const std::weak_ptr<store::ManagedObjectContext> &mainContext = {},
                                      ContentWrites writes = ContentWrites::Objects);

}  // namespace pages
