#pragma once

#include "sync/monitors/SyncMonitor.h"

#include <QString>

namespace mainwindow {

// What the Sync settings say of the sync's status: one sentence a user understands, and for a problem
// what to do about it. `syncOn`: the sync switch; `signedIn`: whether an account is signed in.
QString syncStatusWords(const cloudsync::SyncSummaryStatus &status, bool syncOn, bool signedIn);

}  // namespace mainwindow
