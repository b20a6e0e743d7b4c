#include "persistence/library/AttributeCopy.h"

#include "persistence/entities/CoreObject.h"
#include "platform/store/Model.h"

namespace persistence {

void copyAttributeValues(const store::ManagedObject &source, store::ManagedObject &target,
                         const QStringList &excludedKeys, const QString &suffix)
{
    const QString recordNameKey = QStringLiteral("recordName");
    for (const store::AttributeDescription &attribute : source.entity()->attributes()) {
        if (attribute.isTransient || excludedKeys.contains(attribute.name))
            continue;
        QVariant value = source.value(attribute.name);
        if (attribute.name == recordNameKey) {
            if (value.isValid())
                (void)target.setValue(recordNameKey, value.toString() + suffix);
            continue;
        }
        if (attribute.type == store::AttributeType::Binary && value.isValid()) {
            const QByteArray bytes = value.toByteArray();
            value = QByteArray(bytes.constData(), bytes.size());
        }
        (void)target.setValue(attribute.name, value);
    }
    if (excludedKeys.contains(recordNameKey))
        return;
    if (auto *synced = dynamic_cast<CoreObject *>(&target))
        synced->setRecordID(false);
}

}  // namespace persistence
