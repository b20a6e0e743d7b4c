#pragma once

// `--timeline`: the marks the client and the service leave along a change's way ("inkwarden.sync.timeline",
// platform/foundation/SyncTimeline.h), gathered from this process and the service's output, and printed
// per step as the time since each trip's start: where a round trip spends its time.
#include <QString>

#include <vector>

namespace syncbench {

// Turns the marks on, here and in programs started after this (through their environment).
void enableTimeline();
bool timelineEnabled();
// The marks in a program's output (the service's), lines "inkwarden.sync.timeline: STEP NANOSECONDS".
void takeTimelineText(const QString &output);
// One trip, from its start to its end on the steady clock (nanoseconds).
struct Trip {
    qint64 start = 0;
    qint64 end = 0;
};
// For each step seen in the trips, its first mark in each trip (from its start to 1 ms after its end):
// the median and the 95th percentile of the time since the start, sorted by the median; then the
// slowest trip's marks one by one.
void printTimeline(const std::vector<Trip> &trips);

}  // namespace syncbench
