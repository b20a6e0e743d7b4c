#pragma once

#include "ChangeFanout.h"

#include <memory>

class QSocketNotifier;

namespace recordservice {

class PostgresConnection;

// NOTIFY inside each write transaction; a connection of its own LISTENs and turns what arrives (from
// any service process on the database) into `changed`.
class PostgresChangeFanout final : public ChangeFanout {
    Q_OBJECT
public:
    static Outcome<std::unique_ptr<PostgresChangeFanout>> open(const QString &conninfo);
    ~PostgresChangeFanout() override;
    Status beforeCommit(SqlConnection &connection, qint64 databaseId, const QList<qint64> &zoneIds) override;
    void afterCommit(qint64, const QList<qint64> &) override {}

private:
    explicit PostgresChangeFanout(std::unique_ptr<PostgresConnection> listener);
    void drain();

    std::unique_ptr<PostgresConnection> m_listener;
    QSocketNotifier *m_notifier = nullptr;
};

}  // namespace recordservice
