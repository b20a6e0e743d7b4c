#include "platform/store/NamedSlots_p.h"

#include "platform/store/Model.h"

namespace store {

namespace {

quint64 slotOf(const EntityDescription *entity, const QString &key)
{
    const AttributeDescription *attribute = entity ? entity->attribute(key) : nullptr;
    return attribute && attribute->slot >= 0 && attribute->slot < 64 ? quint64(1) << attribute->slot : 0;
}

}  // namespace

quint64 slotsNamedByKeyPath(const EntityDescription *entity, const QString &keyPath)
{
    return slotOf(entity, keyPath.section(QLatin1Char('.'), 0, 0));
}

quint64 slotsNamedByPredicate(const EntityDescription *entity, const PredicateNode &node)
{
    if (node.kind == PredicateNode::Kind::Comparison) {
        quint64 named = 0;
        for (const PredicateExpression *side : {&node.left, &node.right}) {
            if (side->isKeyPath() && !side->keyPath.isEmpty())
                named |= slotOf(entity, side->keyPath.first());
        }
        return named;
    }
    quint64 named = 0;
    for (const auto &child : node.children)
        named |= slotsNamedByPredicate(entity, *child);
    return named;
}

quint64 slotsNamedBySort(const EntityDescription *entity, const QList<SortDescriptor> &descriptors)
{
    quint64 named = 0;
    for (const SortDescriptor &descriptor : descriptors)
        named |= slotsNamedByKeyPath(entity, descriptor.keyPath);
    return named;
}

}  // namespace store
