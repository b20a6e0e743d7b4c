/*
 * Builds a ready engine for SQLite or PostgreSQL: an open connection with both schemas created, a
 * place for asset bytes and a matching change fanout. The first failing step returns its error, so
 * a caller gets either a complete engine or none.
 */
#include "Engine.h"

#include "FileAssetStore.h"
#include "LargeObjectAssetStore.h"
#include "PostgresChangeFanout.h"
#include "PostgresConnection.h"
#include "Schema.h"
#include "SqliteConnection.h"
#include "community/CommunityStore.h"

#include <QDir>

namespace recordservice {

Outcome<Engine> openSqliteEngine(const QString &dataFolder)
{
    // SQLite creates the database file but not its folder, so the folder must exist before the
    // connection is opened.
    if (!QDir().mkpath(dataFolder))
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot make the data folder %1").arg(dataFolder));
    // The service answers nothing before what it read or wrote is on disk (HttpService), so its
    // commits share their syncs.
    auto connection = SqliteConnection::open(dataFolder + QStringLiteral("/records.sqlite3"), Durability::GroupedSyncs);
    if (!connection)
        return connection.error();
    Engine engine;
    engine.connection = std::move(*connection);
    if (Status status = createSchema(*engine.connection); !status)
        return status.error();
    if (Status status = community::createCommunitySchema(*engine.connection); !status)
        return status.error();
    engine.assets = std::make_unique<FileAssetStore>(dataFolder + QStringLiteral("/assets"));
    // This fanout signals within the process only, which is why sessions on this engine are
    // checked against the store.
    engine.fanout = std::make_unique<LocalChangeFanout>();
    return engine;
}

Outcome<Engine> openPostgresEngine(const QString &conninfo)
{
    auto connection = PostgresConnection::open(conninfo, Durability::GroupedSyncs);
    if (!connection)
        return connection.error();
    Engine engine;
    engine.connection = std::move(*connection);
    if (Status status = createSchema(*engine.connection); !status)
        return status.error();
    if (Status status = community::createCommunitySchema(*engine.connection); !status)
        return status.error();
    // Opened with the same connection settings, so that it listens on the database where the
    // changes are announced. If it cannot be opened the engine fails as a whole, since changes
    // made by other processes would go unheard.
    auto fanout = PostgresChangeFanout::open(conninfo);
    if (!fanout)
        return fanout.error();
    engine.assets = std::make_unique<LargeObjectAssetStore>();
    engine.fanout = std::move(*fanout);
    return engine;
}

}  // namespace recordservice
