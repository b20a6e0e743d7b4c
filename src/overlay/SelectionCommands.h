#pragma once

#include "overlay/IndexedRecord.h"
#include "overlay/OverlayActions.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ObjectID.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace annotations {
class OverlayPresenter;
}
namespace persistence {
class CoreObject;
class EntityFactories;
}  // namespace persistence
namespace store {
class ManagedObjectContext;
}

namespace overlay {

class RecordIndex;

// What becomes of the lasso path when saved objects are selected: dropped (new objects), left as it is
// (duplicates) or laid around them when there are several (pastes).
enum class LassoAfterSave { Drop, Keep, AroundPasted };

// The commands on the selection of the open note: delete, copy, paste, duplicate, line styles and
// arrow-key moves. Each store change is one step of the overlay's record editor, marked as the
// overlay's own change so that its arrival is never announced as someone else's. Main thread only.
class SelectionCommands {
public:
    // What the commands ask of the overlay whose selection they act on.
    struct Overlay {
        persistence::RecordEditor *editor = nullptr;
        persistence::EntityFactories *factories = nullptr;
        std::weak_ptr<store::ManagedObjectContext> main;
        const RecordIndex *index = nullptr;
        // The open note; none while closed.
        std::function<std::optional<store::ObjectID>()> note;
        std::function<QStringList()> selection;
        // The selected records as index entries, and as the main context's objects, in selection order.
        std::function<QList<IndexedRecord>()> selectedRecords;
        std::function<QList<std::shared_ptr<persistence::CoreObject>>()> selectedObjects;
        // Reads the members of groups into the index where it lacks them (a group's members go with it).
        std::function<void()> readGroupMembers;
        std::function<void(const QStringList &)> setSelection;
        // Selects the saved objects (the lasso path as asked), then runs the completion.
        std::function<void(const QList<store::ObjectID> &, persistence::RecordEditor::Completion,
                           const persistence::Result<void> &, LassoAfterSave)>
            selectWhenSaved;
        // The lasso path of the selection, which moves with it.
        std::function<QList<QPointF> &()> lassoPath;
        std::function<annotations::OverlayPresenter *()> presenter;
    };

    explicit SelectionCommands(Overlay overlay);
    ~SelectionCommands();

    // Deletes the selection (a whole group when every member of it is selected); empties the selection.
    void deleteSelection(persistence::RecordEditor::Completion completion = {});
    // The pasteboard payload of the selection.
    QByteArray copySelection() const;
    // Pastes a payload at the point; a payload that does not decode pastes nothing, and the presenter
    // says why. The new objects become the selection once saved.
    bool paste(const QByteArray &payload, const QPointF &point, persistence::RecordEditor::Completion completion = {});
    void duplicateSelection(persistence::RecordEditor::Completion completion = {});
    // Gives the selected lines (records of the line kind with a shape) the style, one undo step; other
    // records are left alone. Returns how many lines were found.
    int setLineStyle(const LineStyle &style, persistence::RecordEditor::Completion completion = {});
    // Moves every selected record by (dx, dy) points, one undo step; a group's members (and their free
    // line ends) move with it, and so does the lasso path. Nothing when the selection is empty.
    void moveSelection(double dx, double dy, persistence::RecordEditor::Completion completion = {});

private:
    Overlay m_overlay;
    // Completions of saves still out hold it weakly: they do nothing once the commands are gone.
    std::shared_ptr<SelectionCommands *> m_self;
};

}  // namespace overlay
