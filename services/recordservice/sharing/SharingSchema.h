#pragma once

#include "SqlConnection.h"

namespace recordservice {

// The tables of shares, their participants and invitations, inside the caller's write transaction.
Status createSharingTables(SqlConnection &connection);

}  // namespace recordservice
