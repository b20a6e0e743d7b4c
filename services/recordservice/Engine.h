#pragma once

#include "AssetStore.h"
#include "ChangeFanout.h"
#include "SqlConnection.h"

#include <memory>

namespace recordservice {

// One storage engine: its connection, where it keeps asset bytes, and how it spreads change hints.
// The record logic above sees only these three interfaces.
struct Engine {
    std::unique_ptr<SqlConnection> connection;
    std::unique_ptr<AssetStore> assets;
    std::unique_ptr<ChangeFanout> fanout;
};

// The embedded engine: records.sqlite3 and assets/ in the data folder.
Outcome<Engine> openSqliteEngine(const QString &dataFolder);
// PostgreSQL 15: tables and large objects in the database CONNINFO names.
Outcome<Engine> openPostgresEngine(const QString &conninfo);

}  // namespace recordservice
