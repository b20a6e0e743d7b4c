#pragma once

// The figures of the sync benchmark, each printed as "NAME: ours=… ref=… ratio=…".
#include "Timeline.h"

#include <QString>

namespace syncbench {

struct Machine;

// A stroke saved on A until it is in B's store (p50, p95), and that p95 against the 500 ms goal. Given
// `trips`, each timed trip's start and end on the steady clock go there (for the timeline).
bool measureEditRoundTrip(Machine &a, Machine &b, quint16 port, const QString &user, int runs, std::vector<Trip> *trips = nullptr);
// A library of `notes` notes (a page and `strokes` annotations each) made on A and uploaded, then a fresh
// client of the same account until it holds all of it and is idle, against `rsync -a` of A's data
// folder into an empty one. `fresh` is left signed in with the whole library.
bool measureInitialSync(Machine &a, Machine &fresh, quint16 port, const QString &user, int notes, int strokes);
// The CPU a signed-in client with nothing to do uses over `seconds`, against 1 % of a core.
bool measureIdleCpu(int seconds);

}  // namespace syncbench
