/*
 * Works out which attribute slots a key path, predicate tree or sort list reads directly, by
 * looking up first path components in the entity and joining the masks; a null entity gives an
 * empty mask.
 */
#include "platform/store/NamedSlots_p.h"

#include "platform/store/Model.h"

namespace store {

namespace {

SlotMask slotOf(const EntityDescription *entity, const QString &key)
{
    const AttributeDescription *attribute = entity ? entity->attribute(key) : nullptr;
    return attribute ? SlotMask::of(attribute->slot) : SlotMask();
}

}  // namespace

SlotMask slotsNamedByKeyPath(const EntityDescription *entity, const QString &keyPath)
{
    return slotOf(entity, keyPath.section(QLatin1Char('.'), 0, 0));
}

SlotMask slotsNamedByPredicate(const EntityDescription *entity, const PredicateNode &node)
{
    if (node.kind == PredicateNode::Kind::Comparison) {
        SlotMask named;
        for (const PredicateExpression *side : {&node.left, &node.right}) {
            if (side->isKeyPath() && !side->keyPath.isEmpty())
                named |= slotOf(entity, side->keyPath.first());
        }
        return named;
    }
    // A node that is not a comparison adds nothing of its own: for total > 5 AND customer.name ==
    // x, with customer a relationship, the result is the slot of total alone.
    SlotMask named;
    for (const auto &child : node.children)
        named |= slotsNamedByPredicate(entity, *child);
    return named;
}

SlotMask slotsNamedBySort(const EntityDescription *entity, const QList<SortDescriptor> &descriptors)
{
    SlotMask named;
    for (const SortDescriptor &descriptor : descriptors)
        named |= slotsNamedByKeyPath(entity, descriptor.keyPath);
    return named;
}

}  // namespace store
