#pragma once

#include "SqlConnection.h"

namespace recordservice {

// Creates the tables when they are missing (both engines; the same tables, each in its own types) and
// the public database with its one zone. Safe to run by several processes at once on PostgreSQL.
Status createSchema(SqlConnection &connection);

}  // namespace recordservice
