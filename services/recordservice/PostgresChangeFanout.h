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
    Status beforeCommit(SqlConnection &connection, qint64 databaseId, const QList<qint64> &zoneIds,
                        const QByteArray &committedBy = {}) override;
    void afterCommit(qint64, const QList<qint64> &, const QByteArray & = {}) override {}
    Status announceSessionEnd(SqlConnection &connection, const QByteArray &tokenHash) override;
    // While the listening connection stands: once it is lost, what it would have brought is unknown.
    bool hearsEverySessionEnd() const override { return m_listening; }
    void catchUp() override { drain(); }
    // The channel of change hints, for a statement of the schema that sends its own hint.
    static const char *changeChannel();

private:
    explicit PostgresChangeFanout(std::unique_ptr<PostgresConnection> listener);
    void drain();

    std::unique_ptr<PostgresConnection> m_listener;
    QSocketNotifier *m_notifier = nullptr;
    bool m_listening = true;
};

}  // namespace recordservice
