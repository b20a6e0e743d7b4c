/*
 * Turns selected annotations and groups into pasteboard objects, and writes such objects into a
 * note as new records. Paste and duplicate both end in insertCopies, differing only in where the
 * objects come from, how far they move, what happens to foreign connector ends and whether cover
 * flags are cleared. Its work runs in one block given to the record editor, in four passes: make
 * the records, sort out connector ends, move everything, write the final connector names. The
 * passes can't be merged, because a connector may come before the object it is attached to, and
 * placing must see the interim names.
 */
#include "overlay/ObjectPaster.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/EntityData.h"
#include "persistence/entities/EntityDataReader.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QHash>

#include <array>

namespace overlay {

using persistence::Annotation;
using persistence::AnnotationGroup;

namespace {

// Hands children out through the real factories and remembers them in the order they were made, which
// is the order of their old record names in the data.
class RecordingFactory : public persistence::EntityChildFactory {
public:
    // Wraps the factory for the length of one fromData call; the inner factory is borrowed and has
    // to outlive it.
    explicit RecordingFactory(persistence::EntityChildFactory &inner) : m_inner(inner) {}
    std::shared_ptr<store::ManagedObject> makeChild(store::ManagedObject &container, const QString &key) override
    {
        auto child = m_inner.makeChild(container, key);
        // Appended without a check, so a null child still takes its place and later positions keep
        // matching childRecordNames.
        made.append(child);
        return child;
    }
    QList<std::shared_ptr<store::ManagedObject>> made;

private:
    persistence::EntityChildFactory &m_inner;
};

// The old record names of the children in the data, in the order applying it makes them.
QStringList childRecordNames(const QByteArray &data, const store::EntityDescription &entity)
{
    // Reads only the direct children of the top record. Data that can't be read gives an empty
    // list, and then no member is matched to an old name.
    QStringList names;
    auto tree = persistence::readEntityData(data, entity, true);
    if (!tree.ok())
        return names;
    for (const auto &[key, children] : tree.value().children)
        for (const auto &child : children) {
            const auto name = child.attributes.value(QStringLiteral("recordName"));
            // A child without a name adds an empty string instead of being left out: the list is
            // matched by position, and a gap would shift all names after it.
            names.append(name ? name->toString() : QString());
        }
    return names;
}

}  // namespace

ObjectPaster::ObjectPaster(persistence::RecordEditor editor, persistence::EntityFactories &factories,
                           std::weak_ptr<store::ManagedObjectContext> mainContext)
    : m_editor(std::move(editor)), m_factories(&factories), m_mainContext(std::move(mainContext))
{
}

// Each object is serialised at once, so later changes to the selection don't reach the result. A
// null entry fails both casts and is skipped like a record of another entity.
QList<PasteboardObject> ObjectPaster::copy(const QList<std::shared_ptr<persistence::CoreObject>> &selection)
{
    QList<PasteboardObject> objects;
    for (const auto &object : selection) {
        QString entity;
        if (std::dynamic_pointer_cast<AnnotationGroup>(object))
            entity = QStringLiteral("AnnotationGroup");
        else if (std::dynamic_pointer_cast<Annotation>(object))
            entity = QStringLiteral("Annotation");
        else
            continue;
        // The record name travels beside the data because insertCopies needs it to map old names
        // to new ones; an object without one carries an empty string.
        objects.append({entity, object->recordName().value_or(QString()), persistence::toData(*object, false, true)});
    }
    return objects;
}

std::variant<QList<store::ObjectID>, PasteboardError>
ObjectPaster::paste(const QByteArray &payload, const store::ObjectID &note, const QPointF &point,
                    persistence::RecordEditor::Completion completion)
{
    // Decoding comes before anything reaches the editor, so a bad payload leaves no undo step
    // behind.
    auto decoded = decodePasteboard(payload);
    if (auto *error = std::get_if<PasteboardError>(&decoded))
        return *error;
    return insertCopies(std::get<QList<PasteboardObject>>(decoded), note, point, Foreign::Free, false,
                        std::move(completion));
}

QList<store::ObjectID> ObjectPaster::duplicate(const QList<std::shared_ptr<persistence::CoreObject>> &selection,
                                               const store::ObjectID &note,
                                               persistence::RecordEditor::Completion completion)
{
    // Runs the selection through the same serialised form as a paste, but without touching the
    // pasteboard. Having no paste point is what makes insertCopies use the fixed offset for each
    // object.
    return insertCopies(copy(selection), note, std::nullopt, Foreign::Keep, true, std::move(completion));
}

// Shared body of paste and duplicate. An object whose data doesn't apply is skipped and the rest
// go on, so the result can be shorter than `objects`.
QList<store::ObjectID> ObjectPaster::insertCopies(const QList<PasteboardObject> &objects, const store::ObjectID &note,
                                                  std::optional<QPointF> pastePoint, Foreign foreign,
                                                  bool clearCovers, persistence::RecordEditor::Completion completion)
{
    QList<std::shared_ptr<store::ManagedObject>> topLevel;
    auto mainContext = m_mainContext;
    persistence::EntityFactories &factories = *m_factories;
    // The block captures locals by reference and fills `topLevel`, which is read right after this
    // call, so it must have run by the time insert returns.
    m_editor.insert(
        [&](store::ManagedObjectContext &context) {
            // The note is looked up again by ID in the editing context, since records belong to
            // the context they were fetched from. With no such note or nothing to insert, the
            // block changes nothing and an empty ID list is returned.
            auto target = std::dynamic_pointer_cast<persistence::Note>(context.objectWithID(note));
            if (!target || objects.isEmpty())
                return;
            QHash<QString, QString> renamed;  // old record name -> the copy's
            QList<std::shared_ptr<Annotation>> copies;
            for (const PasteboardObject &object : objects) {
                // A new recorder for each object, so that its `made` list starts at zero and lines
                // up with this object's own child names.
                RecordingFactory recording(factories);
                std::shared_ptr<store::ManagedObject> made;
                if (object.entity == QLatin1String("Annotation")) {
                    auto container = factories.availableAnnotationGroup(target, context, false, false, false);
                    auto annotation = factories.createAnnotation(container, context, false);
                    if (!annotation)
                        continue;
                    if (auto applied = persistence::fromData(*annotation, object.data, true, false, recording); !applied) {
                        qWarning().noquote() << "Paste: skipped an object whose data does not apply";
                        // The record already exists in the context at this point; without the
                        // delete, a partly filled annotation would be saved with the others.
                        context.deleteObject(annotation);
                        continue;
                    }
                    if (clearCovers)
                        annotation->setIsCovered(false);
                    copies.append(annotation);
                    made = annotation;
                } else {
                    // Any entity other than "Annotation" is handled as a group.
                    auto group = factories.availableAnnotationGroup(target, context, true, false, true);
                    if (!group)
                        continue;
                    if (auto applied = persistence::fromData(*group, object.data, true, false, recording); !applied) {
                        qWarning().noquote() << "Paste: skipped a group whose data does not apply";
                        context.deleteObject(group);
                        continue;
                    }
                    if (clearCovers) {
                        group->setIsCovering(false);
                        group->setIsCovered(false);
                    }
                    // The members made by fromData carry new names, so the old ones have to be
                    // read from the data a second time.
                    const QStringList oldNames = childRecordNames(object.data, *group->entity());
                    // The i-th child made belongs to the i-th old name. Stopping at the shorter
                    // list keeps both indexes in range; a child that isn't an annotation is passed
                    // over but still uses up its position.
                    for (int i = 0; i < recording.made.size() && i < oldNames.size(); ++i)
                        if (auto member = std::dynamic_pointer_cast<Annotation>(recording.made[i])) {
                            renamed.insert(oldNames[i], member->recordName().value_or(QString()));
                            copies.append(member);
                        }
                    made = group;
                }
                // Top-level objects go into the same map as group members, so a connector end can
                // follow either kind to its copy.
                renamed.insert(object.recordName, made->value(QStringLiteral("recordName")).toString());
                topLevel.append(made);
            }

            // Connector ends: an end attached to an object copied with it is attached to the copy and
            // moves with everything (it is taken as free while placing); an end attached to an object left
            // behind is freed by a paste and kept, unmoved, by a duplicate.
            QList<std::pair<std::shared_ptr<Annotation>, std::array<std::optional<QString>, 2>>> reattached;
            // Runs only after every copy exists. With a line first and the box it is attached to
            // second, the box's new name isn't in `renamed` until the loop above is done.
            for (const auto &copy : copies) {
                // `names` is what the copy holds while it is being placed, `after` what it gets
                // once everything has moved. They start out equal, so an end that no branch below
                // touches keeps its old name in both.
                std::array<std::optional<QString>, 2> names{copy->connector1recordname(), copy->connector2recordname()};
                std::array<std::optional<QString>, 2> after = names;
                for (int end = 0; end < 2; ++end) {
                    if (!names[end])
                        continue;
                    // If box "A" was copied as "B", an end on "A" gets `after` = "B" and no name
                    // for now.
                    if (renamed.contains(*names[end])) {
                        after[end] = renamed.value(*names[end]);
                        names[end].reset();
                    } else if (foreign == Foreign::Free) {
                        // Freed for good, so both lists are cleared, and the stored connector
                        // point goes with the name.
                        after[end].reset();
                        names[end].reset();
                        if (end == 0)
                            copy->setConnector1pt(std::nullopt);
                        else
                            copy->setConnector2pt(std::nullopt);
                    }
                }
                copy->setConnector1recordname(names[0]);
                copy->setConnector2recordname(names[1]);
                reattached.append({copy, after});
            }

            // Place the copies: a paste puts the first object at the point and keeps the others' offsets
            // from it; a duplicate moves each by (10, 10). Group members and free line ends move by the
            // same offset.
            QPointF delta;
            // For a paste the flag stays true after the first object, so all share its offset; for
            // a duplicate it is reset after each one.
            bool haveDelta = false;
            for (const auto &made : std::as_const(topLevel)) {
                if (auto annotation = std::dynamic_pointer_cast<Annotation>(made)) {
                    const QRectF r = annotations::boundRect(*annotation);
                    // With the point at (100, 100) and the first object's corner at (30, 40),
                    // delta is (80, 70) and the corner lands at (110, 110). A second object at
                    // (50, 40) then goes to (130, 110), still 20 to the right.
                    if (!haveDelta)
                        delta = pastePoint ? *pastePoint + QPointF(10, 10) - r.topLeft() : QPointF(10, 10);
                    haveDelta = true;
                    annotations::setBounds(*annotation, true, r.translated(delta), mainContext);
                } else if (auto group = std::dynamic_pointer_cast<AnnotationGroup>(made)) {
                    const QRectF r = annotations::groupBoundRect(*group);
                    if (!haveDelta)
                        delta = pastePoint ? *pastePoint + QPointF(10, 10) - r.topLeft() : QPointF(10, 10);
                    haveDelta = true;
                    // The group's rectangle and those of its members are set separately with the
                    // same delta, which keeps the members' places within the group.
                    annotations::setGroupBounds(*group, r.translated(delta));
                    for (const auto &member : group->annotations())
                        annotations::setBounds(*member, true, annotations::boundRect(*member).translated(delta),
                                               mainContext);
                }
                if (!pastePoint)
                    haveDelta = false;
            }
            // The final names go in last: until every object has been moved, the ends on copied
            // objects have to stay nameless.
            for (const auto &[copy, names] : reattached) {
                copy->setConnector1recordname(names[0]);
                copy->setConnector2recordname(names[1]);
            }
        },
        std::move(completion));
    // One ID for each object that was really made, in input order, without group members.
    QList<store::ObjectID> ids;
    for (const auto &object : topLevel)
        ids.append(object->objectID());
    return ids;
}

QList<QPointF> pastedLassoPath(const QList<QRectF> &pasted)
{
    // A single rectangle needs no lasso, and the check also keeps first() from being called on an
    // empty list.
    if (pasted.size() < 2)
        return {};
    QRectF box = pasted.first();
    // Rectangles (0, 0) to (10, 10) and (20, 5) to (30, 15) give the box (0, 0) to (30, 15). The
    // first one is united with itself, which changes nothing.
    for (const QRectF &r : pasted)
        box = box.united(r);
    return {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
}

}  // namespace overlay
