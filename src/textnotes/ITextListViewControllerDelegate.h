#pragma once

#include "platform/store/ObjectID.h"
#include "platform/text/AttributedString.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace persistence {
class CoreObject;
class TParagraph;
}  // namespace persistence

namespace textnotes {

// A stored object that the replay of recorded edits shows as it was recorded, with its moment on the
// replay's time line (seconds from the recording's start).
struct ReplayTempObject {
    std::shared_ptr<persistence::CoreObject> object;
    double time = 0;
};

// What the text list tells its host (the note editor). Every call has a default that does nothing, so a
// host answers only what it uses.
class ITextListViewControllerDelegate {
public:
    virtual ~ITextListViewControllerDelegate() = default;
    virtual void textListDidScroll(bool /*update*/, QPointF /*contentOffset*/) {}
    virtual void textListDidZoom(bool /*refresh*/, double /*width*/, double /*height*/, double /*scale*/) {}
    // A paragraph's typing began or ended (not told while a split or a join moves the caret between
    // paragraphs: the typing goes on).
    virtual void textListDidBeginEditing() {}
    virtual void textListDidEndEditing() {}
    virtual void textListContentHeightDidChange(double /*width*/, double /*height*/) {}
    // The caret or selection of the paragraph being edited moved, or its text changed: the paragraph's text
    // as it is drawn (runs without a font carry the list's font), the selected range (location, length)
    // and the attributes typed text takes at the caret. The host shows its style on the toolbar.
    virtual void showSelectionTextStyle(const text::AttributedString & /*text*/, int /*location*/, int /*length*/,
                                        const text::TextAttributes & /*typing*/)
    {
    }
    // Shows a cover over the paragraph's cell (its existing cover again, or a new one) and saves; the
    // cover's permanent object ID, none when there is none or when the cover is shown later (the
    // delegate then hands the ID to `ITextListViewController::keepCover`).
    virtual std::optional<store::ObjectID> coverParagraph(persistence::TParagraph & /*paragraph*/, const QRectF & /*frame*/)
    {
        return std::nullopt;
    }
    // Hides the paragraph's cover (kept in the store) and saves.
    virtual void hideParagraphCover(persistence::TParagraph & /*paragraph*/, const store::ObjectID & /*cover*/) {}
    // A covered paragraph's cell moved: the cover takes the cell's rectangle (not saved).
    virtual void moveCover(const store::ObjectID & /*cover*/, const QRectF & /*rect*/) {}
    // An inline object's paragraph moved: the object takes the rectangle (not saved).
    virtual void moveInlineObject(const store::ObjectID & /*object*/, const QRectF & /*rect*/) {}
    // The width the text page follows when it follows the view.
    virtual double textListWidth() { return 612; }
    virtual double pageWidth() { return 612; }
    // The replay of recorded edits: the objects it shows as they were recorded, in its order, and the
    // recorded cell frames of paragraphs by record name (unscaled content coordinates). Both empty while
    // no replay runs.
    virtual QList<ReplayTempObject> replayTempAnnotations() { return {}; }
    virtual QHash<QString, QRectF> tempCellFrames() { return {}; }
};

}  // namespace textnotes
