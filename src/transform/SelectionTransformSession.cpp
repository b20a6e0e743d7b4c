/*
 * Turns a press, drag or pinch on the selection into new geometry for the selected records. A
 * gesture begins by noting the starting geometry; each change then writes new bounds into the
 * objects of a background context, shows them on the overlay's layers and notes them in m_live.
 * The end step hands the changed objects to the record editor and goes back to idle. m_live spans
 * the gap between a change and its save: the selection frame reads it before the index, so the
 * frame follows the drag. Hit tests use the handle rectangles of the last frame refresh, so the
 * frame has to be refreshed before a press can find its handles.
 */
#include "transform/SelectionTransformSession.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/Connectors.h"
#include "annotations/GroupGeometry.h"
#include "annotations/MyCustomShape.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/IAnnotLayer.h"
#include "overlay/FloatingView.h"
#include "overlay/SelectionGeometry.h"
#include "persistence/TextHelpers.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "transform/ConnectorTargets.h"
#include "transform/HandleResize.h"
#include "transform/RotateHandle.h"

#include "platform/text/PageTextLayout.h"
#include "platform/text/TextDocument.h"
#include "textboxes/TextBoxMetrics.h"

#include <QDebug>
#include <QTextDocument>

namespace transform {

namespace {

using annotations::AnnotationKind;

// Gives nothing for an object without a shape or with fewer than two points; the pan and pinch
// steps then skip that line instead of reading points that are not there.
std::optional<std::pair<QPointF, QPointF>> lineEnds(const persistence::Annotation &line)
{
    const auto shape = annotations::customShape(line);
    if (!shape || shape->points.size() < 2)
        return std::nullopt;
    return std::make_pair(shape->points[0], shape->points[1]);
}

// A line tied at both ends has no free end of its own to move, so snapshotSelection leaves it out
// and it changes only through the objects it is linked to.
bool attachedAtBothEnds(const persistence::Annotation &a)
{
    return a.connector1recordname().has_value() && a.connector2recordname().has_value();
}

// Places a line's two ends: the shape's points, then its bound around them (free ends not moved again).
void placeLine(persistence::Annotation &line, const QPointF &first, const QPointF &second,
               const std::weak_ptr<store::ManagedObjectContext> &main)
{
    auto shape = annotations::customShape(line);
    if (!shape || shape->points.size() < 2)
        return;
    // Only the first two points are replaced. The edited shape has to be put back with
    // setCustomShape before the bound is derived from the same two points, so that shape and bound
    // agree.
    shape->points[0] = first;
    shape->points[1] = second;
    annotations::setCustomShape(line, *shape);
    line.tempBoundPoints.clear();
    annotations::setBounds(line, false, lineEndsBound(first, second), main);
}

// The inline paragraph of an object keeps its place and takes the object's size.
void syncInlineParagraph(const QString &recordName, const QSizeF &size, store::ManagedObjectContext &context)
{
    const auto found = persistence::fetchObjects(
        QStringLiteral("TParagraph"), persistence::predicateFor(QStringLiteral("inlineObjectID = %@"), {recordName}),
        context);
    // An object without a paragraph is left alone; if several paragraphs name the object, only the
    // first one found is resized.
    if (found.isEmpty())
        return;
    if (auto paragraph = std::dynamic_pointer_cast<persistence::TParagraph>(found.first())) {
        const QRectF r = paragraph->inlineBounds();
        paragraph->setInlineBounds(QRectF(r.x(), r.y(), size.width(), size.height()));
    }
}

// The height a text box needs for its text at a width, with the box's 10-point insets.
double textBoxFittingHeight(const text::AttributedString &text, double width)
{
    // Measures by laying the text out in a throwaway document. The text goes in first, then the
    // insets, then the width, and the height is read last because it depends on all three.
    QTextDocument document;
    text::setDocumentText(document, text, QFont());
    text::layOutInPageUnits(document, textboxes::freeTextBoxPadding);
    document.setTextWidth(width);
    return document.size().height();
}

// A text box takes the height its text needs when that differs by more than 0.1.
QRectF fittedTextBox(const QRectF &rect, const text::AttributedString &text)
{
    // The tolerance keeps tiny layout differences from changing the box: a height of 50 stays when
    // the text needs 50.05, but becomes 64 when it needs 64. The box can shrink as well as grow,
    // and its top left corner stays, since only the height is set.
    const double fitting = textBoxFittingHeight(text, rect.width());
    QRectF fitted = rect;
    if (std::abs(fitting - rect.height()) > 0.1)
        fitted.setHeight(fitting);
    return fitted;
}

}  // namespace

SelectionTransformSession::SelectionTransformSession(overlay::FloatingView &overlay,
                                                     persistence::PersistenceManager &manager)
    : m_overlay(overlay), m_manager(manager)
{
}

SelectionTransformSession::~SelectionTransformSession() = default;

// Builds the frame's input in selection order, which matters because handle grabs work on the
// first object. Geometry comes from m_live where an entry exists and from the index otherwise.
QList<FramedObject> SelectionTransformSession::framedSelection() const
{
    QList<FramedObject> framed;
    auto main = m_manager.mainThreadManagedObjectContext();
    const QList<overlay::IndexedRecord> selected = m_overlay.selectedRecords();
    for (const overlay::IndexedRecord &r : selected) {
        FramedObject o;
        o.recordName = r.recordName;
        o.bound = r.bounds;
        o.angle = r.isGroup ? 0 : r.rotation;
        // During a gesture, and until its save has come back, the index still holds the old
        // geometry, so a live entry wins. Without this the frame would stay behind while the
        // object moves.
        if (const auto live = m_live.find(r.recordName); live != m_live.end()) {
            o.bound = live->bound;
            o.angle = r.isGroup ? 0 : live->angle;
        }
        o.kind = r.kind;
        o.isGroup = r.isGroup;
        o.isFlashCard = r.isFlashCard;
        // The editing state is known only to the layer, so it is asked for there; an object
        // without a layer keeps the default.
        if (r.kind == AnnotationKind::FreeText)
            if (const annotations::IAnnotLayer *layer = m_overlay.layers().layer(r.recordName))
                o.textEditing = layer->freeTextBox() && layer->freeTextBox()->isEditing();
        // Half the stroke lies outside a shape's bound, so the frame is padded by that much: a
        // line width of 6 gives a pad of 3. Groups and other kinds get none.
        o.pad = annotations::isShapeKind(r.kind) && !r.isGroup ? r.lineWidth / 2 : 0;
        // A live entry may carry no handles, as after panning a shape that is not a line. The
        // handles then come from the shape held in the main context.
        const auto live = m_live.find(r.recordName);
        if (live != m_live.end() && live->shapeHandles)
            o.shapeHandles = *live->shapeHandles;
        else if (annotations::isShapeKind(r.kind) && !r.isGroup)
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(main->objectWithID(r.objectID)))
                if (const auto shape = annotations::customShape(*a))
                    o.shapeHandles = shape->handlePoints();
        framed.append(o);
    }
    // The other buttons of a selected radio group are shown beside it, grey and without handles.
    if (selected.size() == 1 && overlay::isRadioButton(selected.first()) && !selected.first().fieldName.isEmpty()) {
        // The field name is known to be filled here. Matching on an empty one would tie together
        // unrelated buttons that merely have no name.
        const overlay::IndexedRecord &button = selected.first();
        QList<const overlay::IndexedRecord *> others;
        for (const overlay::IndexedRecord *r : m_overlay.index().lassoCandidates())
            if (r->recordName != button.recordName && overlay::isRadioButton(*r) && r->fieldName == button.fieldName)
                others.append(r);
        for (const overlay::IndexedRecord *r : others) {
            FramedObject o;
            o.recordName = r->recordName;
            o.bound = r->bounds;
            o.angle = r->rotation;
            o.kind = r->kind;
            // Inactive objects are drawn in the frame but filtered out by grabAt and beginDrag, so
            // a press on a sibling button does not grab the selection.
            o.active = false;
            framed.append(o);
        }
    }
    return framed;
}

// Lays out the frame and keeps its handle rectangles and zoom for later. grabAt and beginDrag test
// against these stored rectangles, so call this again whenever the selection, its geometry or the
// zoom changes.
SelectionFrameLayout SelectionTransformSession::refreshSelectionFrame(double zoom)
{
    // A zero or negative zoom counts as 1, so later code can rely on a positive value.
    m_zoom = zoom > 0 ? zoom : 1;
    QList<FramedObject> framed = framedSelection();
    // While a lasso path is shown, only selected groups keep their frames (none during a gesture).
    if (m_lassoExists && m_lassoExists()) {
        if (isRunning())
            framed.clear();
        else
            framed.removeIf([](const FramedObject &o) { return !o.isGroup; });
    }
    // The layout comes after the lasso filter, so that m_handles holds rectangles only for frames
    // that are really shown.
    SelectionFrameLayout layout = layoutSelectionFrame(framed, m_zoom);
    m_handles = layout.handles;
    // With nothing framed the alignment lines are removed first, because the next step copies the
    // shared lines into the layout and would otherwise carry old ones along.
    if (framed.isEmpty())
        AlignmentIndicatorViews::shared().removeAllLines();
    layout.guides = AlignmentIndicatorViews::shared().layersLines;
    return layout;
}

// Answers a press while a lasso is shown. It grabs nothing without a path, without a selection, or
// outside the closed loop.
SelectionGrab SelectionTransformSession::grabInLasso(const QPointF &point) const
{
    if (!m_lassoPath || m_overlay.selection().isEmpty() ||
        !overlay::polygonContainsPoint(overlay::lassoLoop(*m_lassoPath), point))
        return {};
    // The index stays at -1 because the move takes the whole selection and no single object's
    // handle.
    return SelectionGrab{GrabKind::Move, 0, -1};
}

// Tells what a press would grab without starting anything. It follows the same steps as beginDrag,
// so the two have to be changed together or the answer and the drag will differ.
SelectionGrab SelectionTransformSession::grabAt(const QPointF &point, double zoom) const
{
    if (isRunning() || !m_overlay.isOpen())
        return {};
    // While a lasso path is shown, a press inside it takes the whole selection along.
    if (m_lassoExists && m_lassoExists())
        return grabInLasso(point);
    QList<FramedObject> active;
    for (const FramedObject &o : framedSelection())
        if (o.active)
            active.append(o);
    return hitTestSelection(active, m_handles, point, zoom > 0 ? zoom : 1, m_lassoExists && m_lassoExists());
}

// Decides what was grabbed and enters the matching state. When it returns false the state is
// unchanged, so changeDrag and end() have nothing to act on; the caller should send changes only
// after true.
bool SelectionTransformSession::beginDrag(const QPointF &point, double zoom)
{
    if (isRunning() || !m_overlay.isOpen())
        return false;
    // Fetched at the start of each gesture and kept in m_background, since the later steps and the
    // save all have to work on the same context.
    m_background = m_overlay.backgroundObjectContext();
    if (!m_background)
        return false;
    m_zoom = zoom > 0 ? zoom : 1;
    const bool lasso = m_lassoExists && m_lassoExists();
    const QList<FramedObject> framed = framedSelection();
    QList<FramedObject> active;
    for (const FramedObject &o : framed)
        if (o.active)
            active.append(o);
    const SelectionGrab grab = lasso ? grabInLasso(point) : hitTestSelection(active, m_handles, point, m_zoom, lasso);
    // Starts as the identity: both centres on the press point, no turn, zoom 1. Values from an
    // earlier gesture would otherwise leak into this one.
    m_gesture = GestureTransform{point, point, 0, 1};
    m_hasOrigin = false;
    switch (grab.kind) {
    case GrabKind::None:
        return false;
    case GrabKind::Move:
        snapshotSelection(true);
        // This can be empty although something is selected, for example when the selection holds
        // only inline objects or lines attached at both ends. No drag starts then.
        if (m_snapshots.isEmpty())
            return false;
        m_state = SelectionEditState::Transforming;
        return true;
    case GrabKind::Resize:
    case GrabKind::Rotate: {
        const QList<overlay::IndexedRecord> selected = m_overlay.selectedRecords();
        if (selected.isEmpty())
            return false;
        // A handle grab works on the first selected record only. Its id, name and starting bound
        // are kept so that later changes do not depend on looking the selection up again.
        const overlay::IndexedRecord &r = selected.first();
        m_expanding = r.objectID;
        m_expandingName = r.recordName;
        m_expandingSubId = grab.handle;
        m_expandingStart = r.bounds;
        m_startScaleX = m_startScaleY = 1;
        // Scales are read inside the context's own performAndWait because the object belongs to
        // that context. A group fails the cast and keeps the scales of 1 set before; a missing
        // scale also counts as 1.
        m_background->performAndWait([&] {
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(m_background->objectWithID(r.objectID))) {
                m_startScaleX = a->scalex().value_or(1.0f);
                m_startScaleY = a->scaley().value_or(1.0f);
                annotations::fetchLinkedConnectors(*a, *m_background);
            }
        });
        m_state = grab.kind == GrabKind::Resize ? SelectionEditState::Expanding : SelectionEditState::Rotating;
        return true;
    }
    }
    return false;
}

// Notes the geometry at the start of a pan or pinch. Later steps compute from these values and not
// from the previous step, so rounding and clamping do not add up over a long drag. A pan skips
// selected inline objects, while a pinch keeps them.
void SelectionTransformSession::snapshotSelection(bool isPan)
{
    m_snapshots.clear();
    m_dropTargets.clear();
    bool inGroup = false;
    m_background->performAndWait([&] {
        auto snapshotAnnotation = [&](persistence::Annotation &a) {
            if (annotations::annotationKind(a) == AnnotationKind::Line && attachedAtBothEnds(a))
                return;
            PANPINCHSTRUCT s;
            s.objectID = a.objectID();
            s.bound = annotations::boundRect(a);
            s.angle = a.rotateAngle().value_or(0.0f);
            s.scalex = a.scalex().value_or(1.0f);
            s.scaley = a.scaley().value_or(1.0f);
            // The two end points are filled in for lines only; applyPan moves the free ends from
            // here.
            if (const auto ends = lineEnds(a); ends && annotations::annotationKind(a) == AnnotationKind::Line) {
                s.cpt1 = ends->first;
                s.cpt2 = ends->second;
            }
            // The text is kept as it was at the start so that fonts scale from their original
            // size. For 12-point text, a factor of 1.1 followed by 1.2 must end at 14.4, not at
            // 15.84.
            if (annotations::annotationKind(a) == AnnotationKind::FreeText)
                s.attrStr = annotations::attributedText(a);
            annotations::fetchLinkedConnectors(a, *m_background);
            m_snapshots.append(s);
        };
        for (const overlay::IndexedRecord &r : m_overlay.selectedRecords()) {
            auto object = m_background->objectWithID(r.objectID);
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(object)) {
                if (isPan && a->isInline().value_or(false))
                    continue;
                snapshotAnnotation(*a);
                // A member of a plain group must not be dropped into a flash card on its own, so
                // finding one turns the drop targets off for the whole pan. A member of a flash
                // card does not count.
                if (auto parent = a->parent(); parent && parent->isGroup().value_or(false) && !parent->isFlashCard())
                    inGroup = true;
            } else if (auto g = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object)) {
                if (isPan && g->isInline().value_or(false))
                    continue;
                inGroup = true;
                // A pan needs the group's own starting bound as well, since the group is moved as
                // a rectangle. A pinch has no such entry: the group's bound is fitted to its
                // members afterwards.
                if (isPan) {
                    PANPINCHSTRUCT s;
                    s.objectID = g->objectID();
                    s.bound = annotations::groupBoundRect(*g);
                    m_snapshots.append(s);
                }
                // Members get entries of their own after the group's, because moving the group's
                // bound alone does not place them in the pan. The inline test above is not
                // repeated for them.
                for (const auto &member : g->annotations())
                    snapshotAnnotation(*member);
            }
        }
    });
    // Flash cards are collected only for a pan with no group involved. In the other cases the list
    // stays empty, and that is what makes applyPan skip its drop step.
    if (isPan && !inGroup)
        for (const overlay::IndexedRecord *r : m_overlay.index().tapCandidates())
            if (r->isGroup && r->isFlashCard)
                m_dropTargets.append({r->recordName, r->bounds, r->isCovering, std::nullopt});
}

// Routes a pointer move to the step for the running state. With no gesture running it returns
// before the geometry callback, so stray moves cause no refresh.
void SelectionTransformSession::changeDrag(const QPointF &point, bool shift)
{
    switch (m_state) {
    case SelectionEditState::Transforming:
        // The offset counts from the first change, not from the press, so the selection does not
        // jump by the distance covered before the drag was recognised. Press at x 100, first
        // change at 108: offset 0; next change at 112: offset 4.
        if (!m_hasOrigin) {
            m_gesture.orgCenter = point;
            m_hasOrigin = true;
        }
        m_gesture.center = point;
        // A pinch that joined the drag may have left an angle and a zoom here. They are cleared
        // because this step only shifts the objects, and end() places the lasso with whatever
        // m_gesture holds last.
        m_gesture.angle = 0;
        m_gesture.zoom = 1;
        applyPan(point);
        break;
    case SelectionEditState::Expanding:
        applyHandleResize(point, shift);
        break;
    case SelectionEditState::Rotating:
        applyHandleRotate(point);
        break;
    default:
        return;
    }
    if (m_geometryChanged)
        m_geometryChanged();
}

// Starts a pinch, or joins a running pan. A joined pinch keeps the pan's snapshots and origin, so
// the objects carry on from the same starting geometry. A resize or rotation by handle cannot be
// joined and gives false.
bool SelectionTransformSession::beginPinchRotate()
{
    if (!m_overlay.isOpen())
        return false;
    if (m_state == SelectionEditState::Transforming)
        return true;  // a second recogniser joins the running transform
    if (isRunning())
        return false;
    m_background = m_overlay.backgroundObjectContext();
    if (!m_background)
        return false;
    snapshotSelection(false);
    if (m_snapshots.isEmpty())
        return false;
    // The first change then sets the origin, as it does for a drag.
    m_hasOrigin = false;
    m_state = SelectionEditState::Transforming;
    return true;
}

// The angle and zoom are applied to the snapshots, so they have to be totals since the gesture
// began and not steps since the last call. Twice 1.1 as steps would have to arrive as 1.21.
void SelectionTransformSession::changePinchRotate(const QPointF &center, double angle, double zoom)
{
    if (m_state != SelectionEditState::Transforming)
        return;
    if (!m_hasOrigin) {
        m_gesture.orgCenter = center;
        m_hasOrigin = true;
    }
    m_gesture.center = center;
    // All selected objects share this one gesture, so a single form field or custom stamp in the
    // selection stops the turn for the rest too. Moving and zooming still apply.
    m_gesture.angle = angle;
    // Form fields and custom stamps are never turned.
    for (const overlay::IndexedRecord &r : m_overlay.selectedRecords())
        if (r.kind == AnnotationKind::Widget || r.kind == AnnotationKind::CustomStamp)
            m_gesture.angle = 0;
    m_gesture.zoom = zoom;
    applyPinchRotate();
    if (m_geometryChanged)
        m_geometryChanged();
}

// Notes the geometry the frame should show until the save returns. A new entry replaces the old
// one whole, so leaving the handles out also drops any noted before.
void SelectionTransformSession::remember(const QString &recordName, const QRectF &bound, double angle,
                                         std::optional<QList<QPointF>> shapeHandles)
{
    m_live.insert(recordName, {bound, angle, std::move(shapeHandles)});
}

// Shows the background object's state on its layer: the layer is bound to the twin just long
// enough to redraw, then back to the object it had. Left on the twin, the layer would go on
// reading an object of the background context after the gesture.
void SelectionTransformSession::preview(const std::shared_ptr<persistence::Annotation> &twin)
{
    const QString name = twin->recordName().value_or(QString());
    overlay::SceneLayers &layers = m_overlay.layers();
    // An object without a layer is not on display; its data still changes, but there is nothing to
    // redraw.
    if (!layers.contains(name))
        return;
    const auto before = layers.layer(name)->annotation();
    layers.rebind(name, twin);
    // Shapes and text boxes draw differently at a new size, so their content is made again. For
    // other kinds it is enough to place the existing content anew.
    const AnnotationKind kind = annotations::annotationKind(*twin);
    if (annotations::isShapeKind(kind) || kind == AnnotationKind::FreeText)
        layers.refreshContent(name);
    else
        layers.reapplyGeometry(name);
    layers.rebind(name, before);
}

// Works like preview, but a group needs only its geometry placed again. Its members have layers of
// their own, which the caller has to preview separately.
void SelectionTransformSession::previewGroup(const std::shared_ptr<persistence::AnnotationGroup> &twin)
{
    const QString name = twin->recordName().value_or(QString());
    overlay::SceneLayers &layers = m_overlay.layers();
    if (!layers.contains(name))
        return;
    const auto before = layers.layer(name)->annotation();
    layers.rebind(name, twin);
    layers.reapplyGeometry(name);
    layers.rebind(name, before);
}

void SelectionTransformSession::previewConnectors(const QList<std::shared_ptr<persistence::Annotation>> &lines)
{
    for (const auto &line : lines)
        preview(line);
}

void SelectionTransformSession::applyPan(const QPointF &point)
{
    Q_UNUSED(point);
    // Total offset since the origin, added to the snapshots below. From (100, 100) to (130, 90) it
    // is (30, -10), so a bound that started at x 50 goes to 80, however many steps came before.
    const QPointF offset = m_gesture.center - m_gesture.orgCenter;
    std::weak_ptr<store::ManagedObjectContext> main = m_manager.mainThreadManagedObjectContext();
    const bool notebook = m_overlay.section() && m_overlay.section()->isNotebook().value_or(false);
    // The card is looked up once, under the pointer and not under each object, so all dragged
    // objects are judged against the same card.
    const auto target = dropTargetAt(m_dropTargets, m_gesture.center);
    QList<store::ObjectID> snapshotted;
    for (const PANPINCHSTRUCT &s : m_snapshots)
        snapshotted.append(s.objectID);
    m_background->performAndWait([&] {
        for (const PANPINCHSTRUCT &s : m_snapshots) {
            auto object = m_background->objectWithID(s.objectID);
            if (auto g = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object)) {
                // Groups do not turn, so the rectangle is kept inside the page with angle 0. The
                // offset applies to the starting bound, so a group held at the page edge comes
                // away again as soon as the pointer moves back.
                const QRectF moved = m_overlay.pageFrames().keepRectInsidePageMask(
                    s.bound.translated(offset), 0, m_overlaySize.width(), m_overlaySize.height(), notebook);
                annotations::setGroupBounds(*g, moved);
                remember(g->recordName().value_or(QString()), moved, 0);
                previewGroup(g);
                continue;
            }
            auto a = std::dynamic_pointer_cast<persistence::Annotation>(object);
            if (!a)
                continue;
            if (annotations::annotationKind(*a) == AnnotationKind::Line) {
                const auto ends = lineEnds(*a);
                if (!ends)
                    continue;
                // An attached end stays where the shape has it now, as its place belongs to the
                // linked object. Only a free end moves, from its starting point plus the offset.
                const QPointF first = a->connector1recordname() ? ends->first : s.cpt1 + offset;
                const QPointF second = a->connector2recordname() ? ends->second : s.cpt2 + offset;
                placeLine(*a, first, second, main);
                remember(a->recordName().value_or(QString()), annotations::boundRect(*a), s.angle,
                         QList<QPointF>{first, second});
            } else {
                const QRectF moved = m_overlay.pageFrames().keepRectInsidePageMask(
                    s.bound.translated(offset), s.angle, m_overlaySize.width(), m_overlaySize.height(), notebook);
                annotations::setBounds(*a, false, moved, main);
                remember(a->recordName().value_or(QString()), annotations::boundRect(*a), s.angle);
            }
            // A plain group whose member is dragged alone has to grow or shrink around it. If the
            // group has its own snapshot, it was already moved as a rectangle, and fitting it
            // again here would override that.
            auto parent = a->parent();
            if (parent && parent->isGroup().value_or(false) && !parent->isFlashCard()
                && !snapshotted.contains(parent->objectID())) {
                annotations::fitBoundsToAnnotations(*parent);
                remember(parent->recordName().value_or(QString()), annotations::groupBoundRect(*parent), 0);
                previewGroup(parent);
            }
            // Runs after the object's new bound is set, because the linked lines are brought up to
            // date from the moved object.
            previewConnectors(annotations::updateLinkedConnectors(*a, *m_background));
            if (!m_dropTargets.isEmpty()) {
                DropSubject subject;
                subject.recordName = a->recordName().value_or(QString());
                // The current parent is read at every step, including one set by an earlier step.
                // An object can therefore enter a card and leave it again within one drag.
                if (parent) {
                    subject.parentRecordName = parent->recordName();
                    subject.parentIsGroup = parent->isGroup().value_or(false);
                    subject.parentIsFlashCard = parent->isFlashCard();
                }
                // The pointer refers into m_dropTargets, which must not change while it is in use;
                // there is no card when the pointer is over none.
                const FlashCardTarget *card = target ? &m_dropTargets[*target] : nullptr;
                const DropAction action = dropDecision(subject, card);
                if (action == DropAction::PullOff) {
                    auto note = std::dynamic_pointer_cast<persistence::Note>(
                        m_background->objectWithID(m_overlay.section()->objectID()));
                    // Taken off its card, the object goes to a group obtained for the section's
                    // note. If the section does not resolve to a note, the parent stays as it is.
                    if (note)
                        a->setParent(m_manager.factories().availableAnnotationGroup(note, *m_background, false, false,
                                                                                    false));
                } else if (action == DropAction::DropInto) {
                    // The drop target holds only a record name, so the index supplies the object
                    // id with which the card is fetched in the same context as the dragged object.
                    const overlay::IndexedRecord *cardRecord = m_overlay.index().find(card->recordName);
                    auto group = cardRecord ? std::dynamic_pointer_cast<persistence::AnnotationGroup>(
                                                  m_background->objectWithID(cardRecord->objectID))
                                            : nullptr;
                    // A card that cannot be found leaves the object in its container.
                    if (group) {
                        a->setParent(group);
                        // The object joins the side of the card that is showing now; on the other
                        // side it would not belong to what the user sees.
                        a->setIsFrontOrBack(group->isFrontShowing().value_or(false));
                    }
                }
            }
            preview(a);
        }
    });
}

// Turns and scales each snapshot by the whole gesture so far, then fits the groups around their
// changed members.
void SelectionTransformSession::applyPinchRotate()
{
    // Angle snapping applies to a single object only.
    const bool snap = m_snapshots.size() == 1;
    m_background->performAndWait([&] {
        QList<std::shared_ptr<persistence::AnnotationGroup>> parents;
        for (const PANPINCHSTRUCT &s : m_snapshots) {
            // A pinch that joined a pan can meet group snapshots here. They fail the cast and are
            // skipped, while their members have entries of their own.
            auto a = std::dynamic_pointer_cast<persistence::Annotation>(m_background->objectWithID(s.objectID));
            if (!a)
                continue;
            const AnnotationKind kind = annotations::annotationKind(*a);
            if (kind == AnnotationKind::Line) {
                const auto ends = lineEnds(*a);
                if (!ends)
                    continue;
                const auto placed = pinchLineEnds(s, m_gesture, snap, a->connector1recordname().has_value(),
                                                  a->connector2recordname().has_value(), *ends);
                placeLine(*a, placed.first, placed.second, {});
                remember(a->recordName().value_or(QString()), annotations::boundRect(*a), 0,
                         QList<QPointF>{placed.first, placed.second});
            } else {
                PinchContext context;
                context.kind = kind;
                context.snapAngle = snap;
                context.overlaySize = m_overlaySize;
                const PinchResult result = pinchObject(s, m_gesture, context);
                annotations::setRotationAngle(*a, float(result.angle));
                // Scales are written only when the result says that this object scales; otherwise
                // the stored values stay.
                if (result.scales) {
                    a->setScalex(result.scalex);
                    a->setScaley(result.scaley);
                }
                QRectF bound = result.bound;
                // The fonts are scaled from the snapshot's text, then the height is fitted to the
                // scaled text. In the other order the box would be measured with the old font
                // size.
                if (kind == AnnotationKind::FreeText && s.attrStr) {
                    const text::AttributedString scaled =
                        persistence::attributedStringScalingFonts(*s.attrStr, result.fontFactor);
                    a->setContents(annotations::archivedAttributedText(scaled));
                    bound = fittedTextBox(bound, scaled);
                }
                annotations::setBounds(*a, false, bound, {});
                remember(a->recordName().value_or(QString()), annotations::boundRect(*a),
                         a->rotateAngle().value_or(0.0f));
            }
            previewConnectors(annotations::updateLinkedConnectors(*a, *m_background));
            preview(a);
            // Each parent is collected once and fitted after the loop, when all members are in
            // place. A group with three selected members is fitted once, around their final
            // bounds.
            if (auto parent = a->parent(); parent && parent->isGroup().value_or(false) && !parents.contains(parent))
                parents.append(parent);
        }
        for (const auto &parent : parents) {
            annotations::fitBoundsToAnnotations(*parent);
            remember(parent->recordName().value_or(QString()), annotations::groupBoundRect(*parent), 0);
            previewGroup(parent);
        }
    });
}

// Handles two kinds of drag: ids from 100000 up move a point of the shape itself, lower ids move
// the frame's edges or corner and resize the whole object.
void SelectionTransformSession::applyHandleResize(const QPointF &point, bool shift)
{
    std::weak_ptr<store::ManagedObjectContext> main = m_manager.mainThreadManagedObjectContext();
    m_background->performAndWait([&] {
        auto object = m_background->objectWithID(m_expanding);
        auto a = std::dynamic_pointer_cast<persistence::Annotation>(object);
        auto g = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object);
        if (m_expandingSubId >= 100000) {
            if (!a)
                return;
            // The rest of the id is the point's index: 100001 gives 1, the second end of a line.
            const int i = m_expandingSubId - 100000;
            std::optional<QList<QPointF>> ends;
            if (auto shape = annotations::customShape(*a)) {
                const bool line = shape->shapeType == annotations::ShapeType::kLine
                                  || shape->shapeType == annotations::ShapeType::kLineArrow;
                if (line && shape->points.size() >= 2 && i <= 1) {
                    // The opposite end is the fixed one: dragging point 0 holds point 1, and the
                    // other way round. The dragged end is straightened relative to it, and the new
                    // bound spans both.
                    const QPointF other = shape->points[i == 0 ? 1 : 0];
                    const QPointF end = straightenedLineEnd(point, other);
                    shape->points[i] = end;
                    annotations::setCustomShape(*a, *shape);
                    annotations::setBounds(*a, false, lineEndsBound(other, end), main);
                    annotations::updateConnectorEnds(*a, i, *this);
                    // The ends are read back after updateConnectorEnds and not taken from the
                    // computed point, so that the remembered handles match what the shape holds.
                    if (const auto placed = lineEnds(*a))
                        ends = QList<QPointF>{placed->first, placed->second};
                } else if (!line) {
                    // The pointer is turned into a fraction of the rotated outline, so a control
                    // point is set relative to the shape and works at any angle. The bound itself
                    // does not change.
                    const QRectF b = annotations::boundRect(*a);
                    const auto corners = persistence::rotatedRectCorners(b.x(), b.y(), b.width(), b.height(),
                                                                         a->rotateAngle().value_or(0.0f), 0);
                    const QPointF uv = annotations::quadFractionOfPoint(corners, point);
                    shape->moveControlPoint(i, true, uv);
                    annotations::setCustomShape(*a, *shape);
                    ends = shape->handlePoints();
                }
            }
            remember(m_expandingName, annotations::boundRect(*a), a->rotateAngle().value_or(0.0f), ends);
            preview(a);
            previewConnectors(annotations::updateLinkedConnectors(*a, *m_background));
            return;
        }
        // The new frame is worked out from the bound at the start of the drag, which is why
        // m_expandingStart must stay fixed until the gesture ends.
        FrameResize resize;
        resize.start = m_expandingStart;
        resize.handle = m_expandingSubId;
        const AnnotationKind kind = a ? annotations::annotationKind(*a) : AnnotationKind::Group;
        resize.keepProportion = keepsProportion(kind, shift, m_expandingSubId);
        resize.isShape = a && annotations::isShapeKind(kind);
        resize.isVideo = kind == AnnotationKind::YoutubeVideo;
        resize.lineWidth = a ? a->linewidth().value_or(0.0f) : 0;
        resize.angle = a ? a->rotateAngle().value_or(0.0f) : 0;
        resize.zoom = m_zoom;
        resize.overlayHeight = m_overlaySize.height();
        resize.recordName = m_expandingName;
        AlignmentIndicatorViews &guides = AlignmentIndicatorViews::shared();
        // The guides need the overlay's rectangle and centre before the resize uses them. An
        // overlay of 800 by 600 has its centre at (400, 300).
        guides.parentView = GuideParent{QRectF(QPointF(0, 0), m_overlaySize),
                                        QPointF(m_overlaySize.width() / 2, m_overlaySize.height() / 2)};
        QRectF r = resizeByFrameHandle(resize, point, guides);
        // The text decides the height after the resize. Pulling a text box lower than its text
        // needs has no lasting effect, while a new width wraps the text anew and changes the
        // height with it.
        if (a && kind == AnnotationKind::FreeText)
            r = fittedTextBox(r, annotations::attributedText(*a));
        if (a) {
            annotations::setBounds(*a, false, r, main);
            // Shapes keep their scales. For other kinds the scales follow from the starting bound
            // and the starting scales, so they do not compound from step to step.
            if (!annotations::isShapeKind(kind)) {
                const auto scales = resizedScales(m_expandingStart, m_startScaleX, m_startScaleY, r);
                a->setScalex(scales.first);
                a->setScaley(scales.second);
            }
            a->tempBoundPoints.clear();
            if (kind == AnnotationKind::FreeText)
                annotations::clearMainContextTempBoundPoints(a->objectID(), main);
            remember(m_expandingName, r, resize.angle);
            preview(a);
            previewConnectors(annotations::updateLinkedConnectors(*a, *m_background));
        } else if (g) {
            annotations::setGroupBounds(*g, r);
            remember(m_expandingName, r, 0);
            // The members of a flash card are redrawn with it at each step; for a plain group only
            // the stored and remembered bound changes here.
            if (g->isFlashCard()) {
                previewGroup(g);
                for (const auto &member : g->annotations())
                    preview(member);
            }
        }
    });
}

// Unlike the pan and the frame resize, this step starts from the object's current bound and angle,
// which already include the earlier steps of the drag.
void SelectionTransformSession::applyHandleRotate(const QPointF &point)
{
    std::weak_ptr<store::ManagedObjectContext> main = m_manager.mainThreadManagedObjectContext();
    m_background->performAndWait([&] {
        auto a = std::dynamic_pointer_cast<persistence::Annotation>(m_background->objectWithID(m_expanding));
        if (!a)
            return;  // groups do not turn
        const HandleRotation turned =
            rotateByHandle(annotations::boundRect(*a), a->rotateAngle().value_or(0.0f), point, RotateSnap::Object);
        annotations::setRotationAngle(*a, turned.angle);
        annotations::setBounds(*a, false, turned.bound, main);
        remember(m_expandingName, turned.bound, turned.angle);
        preview(a);
        previewConnectors(annotations::updateLinkedConnectors(*a, *m_background));
    });
}

// Settles what depends on the final geometry of a resize or rotation: group bounds, remembered
// card size, line attachments and inline paragraphs. end() calls it before the save, so these
// changes go into the same edit.
void SelectionTransformSession::finishHandleDrag()
{
    showConnectorFitIndicator({}, true);
    auto main = m_manager.mainThreadManagedObjectContext();
    for (const overlay::IndexedRecord &r : m_overlay.selectedRecords())
        if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(main->objectWithID(r.objectID)))
            a->tempBoundPoints.clear();
    m_background->performAndWait([&] {
        // Keeps the names already dealt with, so a group shared by several selected members is
        // fitted once, and not at all if it came up earlier in the selection itself.
        QStringList handled;
        for (const overlay::IndexedRecord &r : m_overlay.selectedRecords()) {
            auto object = m_background->objectWithID(r.objectID);
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(object)) {
                handled.append(r.recordName);
                auto parent = a->parent();
                if (parent && parent->isGroup().value_or(false)
                    && !handled.contains(parent->recordName().value_or(QString()))) {
                    annotations::fitBoundsToAnnotations(*parent);
                    handled.append(parent->recordName().value_or(QString()));
                }
            } else if (auto g = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object)) {
                handled.append(r.recordName);
                if (g->isFlashCard() && g->isGroup().value_or(false)) {
                    const QRectF b = annotations::groupBoundRect(*g);
                    // The size of a selected flash card is kept in the user defaults after a
                    // handle drag, so it outlasts the session; a card left at 300 by 200 stores
                    // those two numbers.
                    foundation::UserDefaults::standard().setDouble(QStringLiteral("flashcardsizex"), b.width());
                    foundation::UserDefaults::standard().setDouble(QStringLiteral("flashcardsizey"), b.height());
                }
            }
        }
        auto expanding = m_background->objectWithID(m_expanding);
        if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(expanding)) {
            // A line resized by its frame no longer meets the objects it was tied to, so it is
            // detached. Dragging an end point has an id of 100000 or more and keeps its
            // attachment.
            if (annotations::annotationKind(*a) == AnnotationKind::Line
                && (a->connector1recordname() || a->connector2recordname()) && m_expandingSubId < 100000)
                annotations::detachConnectors(*a, *m_background);
            if (a->isInline().value_or(false))
                syncInlineParagraph(m_expandingName, annotations::boundRect(*a).size(), *m_background);
        } else if (auto g = std::dynamic_pointer_cast<persistence::AnnotationGroup>(expanding)) {
            if (g->isInline().value_or(false))
                syncInlineParagraph(m_expandingName, annotations::groupBoundRect(*g).size(), *m_background);
        }
    });
}

// Ends the gesture and starts the save. With no gesture running it returns false and does not call
// the completion. True means that the save was requested, not that it succeeded; the outcome
// reaches the completion.
bool SelectionTransformSession::end(persistence::RecordEditor::Completion completion)
{
    if (!isRunning())
        return false;
    QList<store::ObjectID> ids;
    QStringList names;
    if (m_state == SelectionEditState::Transforming) {
        m_background->performAndWait([&] {
            for (const PANPINCHSTRUCT &s : m_snapshots) {
                ids.append(s.objectID);
                auto object = std::dynamic_pointer_cast<persistence::CoreObject>(m_background->objectWithID(s.objectID));
                if (!object)
                    continue;
                names.append(object->recordName().value_or(QString()));
                auto a = std::dynamic_pointer_cast<persistence::Annotation>(object);
                auto g = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object);
                // The size in the text has to follow the object, since a pinch can resize inline
                // objects too. The name appended just before is the one looked up.
                if (a && a->isInline().value_or(false))
                    syncInlineParagraph(names.last(), annotations::boundRect(*a).size(), *m_background);
                else if (g && g->isInline().value_or(false))
                    syncInlineParagraph(names.last(), annotations::groupBoundRect(*g).size(), *m_background);
            }
        });
        // The lasso goes with the objects it caught; its breaks stay breaks.
        if (m_lassoPath)
            for (QPointF &point : *m_lassoPath)
                if (!overlay::isLassoBreak(point))
                    point = placePoint(point, m_gesture);
    } else {
        finishHandleDrag();
        ids.append(m_expanding);
    }
    // Numbers the ended gestures so that a late save can tell whether it is still the latest. If
    // gesture 2 ends before the save of gesture 1 returns, the first callback sees 1 against 2 and
    // leaves m_live alone.
    const int generation = ++m_generation;
    auto main = m_manager.mainThreadManagedObjectContext();
    // The save can finish after the session is gone (the note closed meanwhile): then nothing of it is left
    // to update, and the caller that asked went with it.
    std::weak_ptr<const int> alive = m_alive;
    // The ids, context and completion are captured by value because reset() runs before the
    // callback may arrive. The check on `alive` has to come first, as the lines after it use
    // members of the session.
    auto done = [this, alive, generation, ids, main, completion](const persistence::Result<void> &outcome) {
        if (alive.expired())
            return;
        // The saved geometry has reached the index: the frame reads it from there again.
        for (const store::ObjectID &id : ids)
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(main->objectWithID(id)))
                a->tempBoundPoints.clear();
        if (generation == m_generation) {
            m_live.clear();
            if (m_geometryChanged)
                m_geometryChanged();
        }
        if (completion)
            completion(outcome);
    };
    // The edit function is empty because the objects were already changed during the gesture. The
    // editor has to write in m_background, the context that holds those changes.
    m_overlay.editor().writingIn(m_background).edit(ids, [](store::ManagedObject &, store::ManagedObjectContext &) {},
                                                    done);
    reset();
    return true;
}

// Makes the session ready for the next gesture. m_live is left filled on purpose of the frame: it
// must show the new geometry until the save has reached the index.
void SelectionTransformSession::reset()
{
    m_state = SelectionEditState::None;
    m_snapshots.clear();
    m_gesture = GestureTransform{};
    m_hasOrigin = false;
}

// Finds the object a line's end can attach to at a point. The line's own record is excluded so
// that it cannot attach to itself.
std::shared_ptr<persistence::Annotation>
SelectionTransformSession::attachedConnectors(const persistence::Annotation *connector, const QPointF &point,
                                              double tolerance)
{
    const QString excluded = connector ? connector->recordName().value_or(QString()) : QString();
    const overlay::IndexedRecord *target = connectorTargetAt(m_overlay.index(), excluded, point, tolerance);
    // Without a target or before the first gesture has set a context there is nothing to attach
    // to. The result comes from the background context, the same one in which the dragged line is
    // edited.
    if (!target || !m_background)
        return nullptr;
    return std::dynamic_pointer_cast<persistence::Annotation>(m_background->objectWithID(target->objectID));
}

void SelectionTransformSession::showConnectorFitIndicator(const QPointF &, bool) {}

}  // namespace transform
