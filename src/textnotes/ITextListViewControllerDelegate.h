#pragma once

#include <QPointF>
#include <QRectF>

namespace textnotes {

// What the text list tells its host (the note editor). Every call has a default that does nothing, so a
// host answers only what it uses.
class ITextListViewControllerDelegate {
public:
    virtual ~ITextListViewControllerDelegate() = default;
    virtual void textListDidScroll(bool /*update*/, QPointF /*contentOffset*/) {}
    virtual void textListDidZoom(bool /*refresh*/, double /*width*/, double /*height*/, double /*scale*/) {}
    virtual void textListDidBeginEditing() {}
    virtual void textListDidEndEditing() {}
    virtual void textListContentHeightDidChange(double /*width*/, double /*height*/) {}
    virtual void moveCover(const QString & /*coverRecordName*/, const QRectF & /*rect*/) {}
    virtual void moveInlineObject(const QString & /*objectRecordName*/, const QRectF & /*rect*/) {}
    // The width the text page follows when it follows the view.
    virtual double textListWidth() { return 612; }
    virtual double pageWidth() { return 612; }
};

}  // namespace textnotes
