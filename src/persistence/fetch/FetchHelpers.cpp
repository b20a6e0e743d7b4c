/*
 * Runs fetch and count requests against a context and turns a failure into a log line and an empty
 * result, so callers receive no error to handle. Object fetches build a request and pass it to one
 * shared run step, while counting asks the context directly. An empty result can therefore mean
 * that nothing matched, that the request failed or that a predicate format did not parse.
 */
#include "persistence/fetch/FetchHelpers.h"

#include <QDebug>

namespace persistence {

namespace {

void printFetchError(const QString &message)
{
    qWarning().noquote() << QStringLiteral("Error fetching from CoreData: ") + message;
}

QList<std::shared_ptr<store::ManagedObject>> run(const store::FetchRequestBase &request,
                                                 store::ManagedObjectContext &context)
{
    auto fetched = context.executeFetch(request);
    if (!fetched) {
        printFetchError(fetched.error().message);
        return {};
    }
    return std::move(fetched).value();
}

}  // namespace

store::Predicate predicateFor(const QString &format, const QVariantList &arguments)
{
    auto parsed = store::makePredicate(format, arguments);
    if (!parsed) {
        qCritical().noquote() << "Predicate does not parse:" << format << parsed.error().toString();
        // A constant false is still a valid predicate, so the caller's request runs as usual and
        // simply matches no object.
        return store::Predicate::withValue(false);
    }
    return parsed.value();
}

QList<std::shared_ptr<store::ManagedObject>> fetchObjects(const QString &entityName,
                                                          const store::Predicate &predicate,
                                                          store::ManagedObjectContext &context,
                                                          store::PersistentStore *restrictedTo,
                                                          const QStringList &loadedAttributes)
{
    store::FetchRequest<> request(entityName);
    request.predicate = predicate;
    request.loadedAttributes = loadedAttributes;
    if (restrictedTo)
        request.affectedStores = {restrictedTo};
    return run(request, context);
}

std::shared_ptr<store::ManagedObject> fetchObjectByRecordName(const QString &entityName,
                                                              const QString &recordName,
                                                              store::ManagedObjectContext &context)
{
    store::FetchRequest<> request(entityName);
    // The name is passed as an argument and not pasted into the format, so its characters are not
    // parsed as predicate syntax.
    request.predicate = predicateFor(QStringLiteral("recordName = %@"), {recordName});
    const auto found = run(request, context);
    if (found.isEmpty())
        return nullptr;
    // The request has no sort descriptor, so which of several duplicates comes first is up to the
    // store; callers must not rely on a particular one.
    if (found.size() > 1)
        qWarning().noquote() << "ERROR: Found more then one core data object with recordName";
    return found.first();
}

QList<std::shared_ptr<store::ManagedObject>>
fetchSortedObjects(const QString &entityName, const store::Predicate &predicate,
                   const std::optional<store::SortDescriptor> &sort, store::ManagedObjectContext &context,
                   bool)
{
    store::FetchRequest<> request(entityName);
    request.predicate = predicate;
    // Without a descriptor the request keeps its default sorting, and callers cannot count on a
    // particular order.
    if (sort)
        request.sortDescriptors = {*sort};
    return run(request, context);
}

int countChildren(const QString &containerRecordName, const QString &childEntityName,
                  store::ManagedObjectContext &context)
{
    store::FetchRequest<> request(childEntityName);
    request.predicate = predicateFor(QStringLiteral("parent.recordName = %@"), {containerRecordName});
    auto counted = context.count(request);
    if (!counted) {
        printFetchError(counted.error().message);
        // This 0 looks the same as a container without children, so a caller must not take 0 as
        // proof that the container is empty.
        return 0;
    }
    return counted.value();
}

}  // namespace persistence
