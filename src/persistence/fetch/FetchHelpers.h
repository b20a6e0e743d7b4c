#pragma once

#include "platform/store/ManagedObjectContext.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace persistence {

// The fetches every subsystem reads stored objects through. Each runs one request in the given context
// on the calling thread, which must be the context's queue (inside perform / performAndWait for a
// private-queue context, the main thread for the main context). Results include the unsaved changes of
// the context and its ancestors. A failing request prints "Error fetching from CoreData: " and the
// reason and yields nothing (an empty list, null or 0); the context is left as it was.

// A parsed predicate. A format that does not parse is a programming error: it is printed and the
// predicate matches nothing.
store::Predicate predicateFor(const QString &format, const QVariantList &arguments = {});

// The objects of the entity matching the predicate, in the store's order. With a store, only that
// store is searched. With loadedAttributes, the objects come with those values only and read the
// others when first asked for (store::FetchRequestBase::loadedAttributes).
QList<std::shared_ptr<store::ManagedObject>> fetchObjects(const QString &entityName,
                                                          const store::Predicate &predicate,
                                                          store::ManagedObjectContext &context,
                                                          store::PersistentStore *restrictedTo = nullptr,
                                                          const QStringList &loadedAttributes = {});

// The object of the entity whose recordName is `recordName`, or null. Several matches print
// "ERROR: Found more then one core data object with recordName" and give the first.
std::shared_ptr<store::ManagedObject> fetchObjectByRecordName(const QString &entityName,
                                                              const QString &recordName,
                                                              store::ManagedObjectContext &context);

// Like fetchObjects over every store, sorted by the descriptor when one is given. The store has no
// faults, so objects always come with their values (the flag is accepted for callers that state intent).
QList<std::shared_ptr<store::ManagedObject>>
fetchSortedObjects(const QString &entityName, const store::Predicate &predicate,
                   const std::optional<store::SortDescriptor> &sort, store::ManagedObjectContext &context,
                   bool includePropertyValues = true);

// How many objects of `childEntityName` have "parent.recordName" equal to `containerRecordName`,
// counted without loading them.
int countChildren(const QString &containerRecordName, const QString &childEntityName,
                  store::ManagedObjectContext &context);

// Typed forms: objects of other classes than T are left out.
template <typename T>
QList<std::shared_ptr<T>> fetchObjects(const store::Predicate &predicate,
                                       store::ManagedObjectContext &context,
                                       store::PersistentStore *restrictedTo = nullptr,
                                       const QStringList &loadedAttributes = {})
{
    auto objects = fetchObjects(T::entityName(), predicate, context, restrictedTo, loadedAttributes);
    QList<std::shared_ptr<T>> typed;
    typed.reserve(objects.size());
    // Each object's reference moved over, not copied and then dropped with the untyped list.
    for (auto &object : objects) {
        if (auto cast = std::dynamic_pointer_cast<T>(std::move(object)))
            typed.append(std::move(cast));
    }
    return typed;
}

template <typename T>
QList<std::shared_ptr<T>> fetchSortedObjects(const store::Predicate &predicate,
                                             const std::optional<store::SortDescriptor> &sort,
                                             store::ManagedObjectContext &context)
{
    QList<std::shared_ptr<T>> typed;
    for (const auto &object : fetchSortedObjects(T::entityName(), predicate, sort, context)) {
        if (auto cast = std::dynamic_pointer_cast<T>(object))
            typed.append(std::move(cast));
    }
    return typed;
}

template <typename T>
std::shared_ptr<T> fetchObjectByRecordName(const QString &recordName, store::ManagedObjectContext &context)
{
    return std::dynamic_pointer_cast<T>(fetchObjectByRecordName(T::entityName(), recordName, context));
}

}  // namespace persistence
