#pragma once

namespace foundation {

// Sets the C library's allocator to take memory from the system in steps of megabytes, for the rest of
// the process; called once, first thing in a program's main, before any worker thread starts.
//
// Each thread that allocates much (a worker of the scheduler) gets an allocation heap of its own, which
// the allocator otherwise widens a page at a time: a call that holds the address space's lock against
// every page fault of the process, thousands of times over when the workers read or pack a note at
// once.
void growHeapsInLargeSteps();

}  // namespace foundation
