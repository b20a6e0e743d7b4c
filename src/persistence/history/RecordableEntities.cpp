/*
 * Holds the table of entities whose changes are recorded, and walks from an object up to the note
 * that owns it. An entity's depth in the table sets how many parent steps the walk takes, and the
 * walk ends by checking that it arrived at a Note. The single lookup and the cached one in
 * NoteOwners share that walk, so they agree as long as parents do not change.
 */
#include "persistence/history/RecordableEntities.h"

#include "persistence/manager/SavePlanner.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <QHash>

namespace persistence {

namespace {

struct EntityRule {
    int depth;  // steps along "parent" to the note
    const char *parentEntity;
    const char *childKey;
};

// A depth must be one more than that of the entity's parent, since the walk relies on it:
// TParagraph at 4 passes TParagraphGroup, TColumn and TBlock to reach Note.
const QHash<QString, EntityRule> &rules()
{
    static const QHash<QString, EntityRule> table{
        {QStringLiteral("Note"), {0, "", ""}},
        {QStringLiteral("AnnotationGroup"), {1, "Note", "annotations"}},
        {QStringLiteral("Annotation"), {2, "AnnotationGroup", ""}},
        {QStringLiteral("TBlock"), {1, "Note", "columns"}},
        {QStringLiteral("TColumn"), {2, "TBlock", "paragraphgroups"}},
        {QStringLiteral("TParagraphGroup"), {3, "TColumn", "paragraphs"}},
        {QStringLiteral("TParagraph"), {4, "TParagraphGroup", ""}},
        {QStringLiteral("PDFSliceGroup"), {1, "Note", "pdfs"}},
        {QStringLiteral("PDFSlice"), {2, "PDFSliceGroup", ""}},
    };
    return table;
}

std::shared_ptr<store::ManagedObject> parentOf(const store::ManagedObject &object)
{
    if (std::shared_ptr<store::ManagedObject> parent = object.related(QStringLiteral("parent")))
        return parent;
    // The committed value is an object id, so it takes the object's context to resolve it. An
    // empty one does not convert to ObjectID and ends the walk.
    const QVariant committed = object.committedValuesForKeys({QStringLiteral("parent")}).value(QStringLiteral("parent"));
    if (!committed.canConvert<store::ObjectID>() || !object.managedObjectContext())
        return nullptr;
    return object.managedObjectContext()->objectWithID(committed.value<store::ObjectID>());
}

}  // namespace

int historyEntityPosition(const QString &entityName)
{
    return int(allEntityNames().indexOf(entityName));
}

bool isRecordableEntity(const QString &entityName)
{
    return rules().contains(entityName);
}

QString childCollectionKey(const QString &entityName)
{
    return QString::fromLatin1(rules().value(entityName, {0, "", ""}).childKey);
}

QString parentEntity(const QString &entityName)
{
    return QString::fromLatin1(rules().value(entityName, {0, "", ""}).parentEntity);
}

namespace {

QString noteAlong(std::shared_ptr<const store::ManagedObject> current, int steps)
{
    for (int step = 0; step < steps && current; ++step)
        current = parentOf(*current);
    // Covers both a chain that broke off early and one that ended on another entity.
    if (!current || current->entity()->name() != QLatin1String("Note"))
        return {};
    return current->value(QStringLiteral("recordName")).toString();
}

}  // namespace

QString owningNoteRecordName(const store::ManagedObject &object)
{
    const auto rule = rules().constFind(object.entity()->name());
    if (rule == rules().constEnd())
        return {};
    return noteAlong(object.shared_from_this(), rule->depth);
}

QString NoteOwners::of(const store::ManagedObject &object)
{
    const auto rule = rules().constFind(object.entity()->name());
    if (rule == rules().constEnd())
        return {};
    if (rule->depth == 0)
        return noteAlong(object.shared_from_this(), 0);
    std::shared_ptr<store::ManagedObject> parent = parentOf(object);
    if (!parent)
        return {};
    // For an Annotation the key is its group and 1, so siblings reuse one walk; an empty answer is
    // kept too.
    const auto key = std::make_pair(static_cast<const void *>(parent.get()), rule->depth - 1);
    const auto known = m_byParent.constFind(key);
    if (known != m_byParent.constEnd())
        return *known;
    const QString note = noteAlong(parent, rule->depth - 1);
    m_byParent.insert(key, note);
    // While the parent is held, its address cannot be reused by another object, which would make
    // the raw pointer in the key match the wrong parent.
    m_held.push_back(std::move(parent));
    return note;
}

}  // namespace persistence
