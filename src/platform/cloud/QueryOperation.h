#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/Record.h"

#include <QStringList>

#include <functional>

namespace cloud {

// Records of one type in one zone whose fields pass every filter, in the given order.
struct Query {
    struct Filter {
        QString fieldName;   // a field key, or a system key such as "___recordName"
        QString comparator;  // "equals", "lessThan", "beginsWith", "in", "listContains", …
        RecordValue value;
    };
    struct Sort {
        QString fieldName;
        bool ascending = true;
    };

    QString recordType;
    RecordZoneID zoneID = RecordZoneID::defaultZone();
    QList<Filter> filters;
    QList<Sort> sort;
};

// One page of a query's results. The completion hands over a cursor while more results remain; a new
// operation made with that cursor (and the same query) reads the next page.
class QueryOperation : public CloudOperation {
public:
    QueryOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database, Query query,
                   std::optional<QString> cursor = std::nullopt);

    int resultsLimit = 0;  // 0: the service's default (100); at most 400
    QStringList desiredKeys;

    std::function<void(const Record &)> recordFetchedBlock;
    std::function<void(const std::optional<QString> &cursor, const std::optional<CloudError> &)> queryCompletionBlock;

protected:
    void begin() override;

private:
    DatabaseScope m_database;
    Query m_query;
    std::optional<QString> m_cursor;
};

}  // namespace cloud
