#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

namespace store {

// A reference to a stored object as it appears in predicate arguments and in the values a
// PredicateSubject returns for to-one relationships. The store converts its object IDs and objects to
// this type. A saved object has a primary key (and no temporary id); an unsaved one has a temporary id
// (and primary key 0). An unsaved key never equals a stored row.
struct ObjectKey {
    QString entityName;
    qint64 primaryKey = 0;    // Z_PK of the row, 0 while unsaved
    quint64 temporaryId = 0;  // non-zero while unsaved
    QString storeIdentifier;

    bool isTemporary() const { return primaryKey == 0; }
    bool isValid() const { return primaryKey != 0 || temporaryId != 0; }
};

// Saved keys are equal when entity, store and primary key agree; unsaved keys when entity and temporary
// id agree; a saved key never equals an unsaved one.
bool operator==(const ObjectKey &a, const ObjectKey &b);
inline bool operator!=(const ObjectKey &a, const ObjectKey &b)
{
    return !(a == b);
}
size_t qHash(const ObjectKey &key, size_t seed = 0);

}  // namespace store

Q_DECLARE_METATYPE(store::ObjectKey)
