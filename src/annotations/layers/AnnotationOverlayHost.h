#pragma once

#include "annotations/layers/FlashCardView.h"
#include "persistence/manager/SaveInterfaces.h"

#include <QGraphicsWidget>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <optional>

class QGraphicsItem;

namespace persistence {
class Annotation;
class AnnotationGroup;
}  // namespace persistence

namespace store {
class ManagedObjectContext;
}

namespace annotations {

class OverlayPresenter;

// What the annotation layers need of the overlay that shows the records of one open note. The overlay
// implements it and hands it to every layer object it makes; a layer object without an overlay (null)
// behaves as one whose overlay has gone: the operations that need it do nothing, as their headers say.
// Called on the main thread only.
class AnnotationOverlayHost {
public:
    virtual ~AnnotationOverlayHost() = default;

    // The record name of the open note; empty while none is open.
    virtual QString noteRecordName() const = 0;
    // The context in which free-text edits are written while the user types (a private-queue child of
    // the persistence manager's private context); null while no note is open.
    virtual std::shared_ptr<store::ManagedObjectContext> backgroundObjectContext() const = 0;
    // The editor's reading position in the open note, stored with the undo entry of a change; nothing
    // when the note is not on screen.
    virtual std::optional<persistence::ViewState> currentScrollState() const = 0;
    // The outline of the note's pages in overlay coordinates; nothing when the overlay has none (a text
    // box then grows sideways freely).
    virtual std::optional<QPainterPath> pageMask() const { return std::nullopt; }

    // The overlay's delegate (the note editor). Without one, isAnnotationSelected and
    // performWidgetAction are never called.
    virtual bool hasDelegate() const = 0;
    // Whether the record is among the overlay's selected objects.
    virtual bool isAnnotationSelected(const persistence::Annotation &annotation) const = 0;
    // Performs a push button's action ("url", "goto", "named", "resetForm").
    virtual void performWidgetAction(const std::shared_ptr<persistence::Annotation> &button,
                                     QGraphicsItem *buttonItem) = 0;
    // Where menus, prompts and alerts appear (the window the editor sits in); null: nothing is shown.
    // A form text field at `frame` (note coordinates) began editing: the owner scrolls it into view when
    // it is hidden.
    virtual void scrollFormFieldIntoView(const QRectF &frame) { (void)frame; }
    virtual OverlayPresenter *presenter() = 0;

    // The views of flash cards and video links, which other parts of the editor own. Null when the
    // overlay has none to offer: the record then shows no view. The layer object owns what it gets.
    virtual std::unique_ptr<FlashCardView>
    makeFlashCardView(const std::shared_ptr<persistence::AnnotationGroup> &group)
    {
        return nullptr;
    }
    virtual std::unique_ptr<QGraphicsWidget>
    makeVideoView(const std::shared_ptr<persistence::Annotation> &video)
    {
        return nullptr;
    }
};

}  // namespace annotations
