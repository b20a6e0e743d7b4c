#pragma once

#include "platform/store/predicate/ObjectKey.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace store {

// What the in-memory evaluator and the sort comparator need of an object. The store's objects (or light
// adapters over them) implement it.
//
// - valueForKey(key) gives the value of an attribute, or for a to-one relationship the related object's
//   ObjectKey wrapped in a QVariant; nil is a null or invalid QVariant. Attribute values use the types
//   of the attribute (integers, bool, float/double, QString, QDateTime, QByteArray, QUuid).
// - relatedObject(key) follows a to-one relationship; nullptr when the relationship is nil. The pointer
//   only has to stay valid while the evaluation that asked for it runs.
// - objectKey() is the identity of the object itself.
class PredicateSubject {
public:
    virtual ~PredicateSubject() = default;

    virtual QVariant valueForKey(const QString &key) const = 0;
    virtual const PredicateSubject *relatedObject(const QString &toOneKey) const = 0;
    virtual std::optional<ObjectKey> objectKey() const = 0;
};

// The value at the end of a key path ("parent.parent.recordName"): every component but the last is
// followed with relatedObject(); a nil relationship on the way gives nil (an invalid QVariant).
QVariant valueForKeyPath(const PredicateSubject &subject, const QStringList &keyPath);
QVariant valueForKeyPath(const PredicateSubject &subject, const QString &dottedKeyPath);

}  // namespace store
