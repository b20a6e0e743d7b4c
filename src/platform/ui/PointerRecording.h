#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/PointerSample.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace ui {

// Recorded pointer input, so that tests and benchmarks replay real pen strokes without a device.
//
// A text file in UTF-8 (ASCII in practice). The first line is the header "inkwarden-pointer-samples 1"
// (the number is the format's version). Then one sample per line, eleven fields separated by one space:
//
//   timestamp phase id type x y pressure altitude azimuth modifiers flags
//   1000250 moved 0 pen 120.5 88.25 0.42 1.1 3.9 shift -
//
//   timestamp  microseconds on the monotonic clock, an integer >= 0, never less than the line before
//   phase      began | moved | ended | cancelled
//   id         the pointer's ID, an integer
//   type       pen | eraser | mouse | touch
//   x y        the position, finite decimal numbers
//   pressure   0 to 1
//   altitude   0 to π/2 (radians)
//   azimuth    0 to 2π, 2π excluded (radians)
//   modifiers  "-" or keys joined by "+", each at most once, in this order: shift, ctrl, alt, meta, keypad
//   flags      "-", "c" (coalesced), "p" (predicted) or "cp"
//
// Numbers are written in their shortest form that reads back to the same double, so a round trip is
// exact. Lines end with "\n" (a "\r" before it is tolerated); the last line may lack it. Nothing else is
// allowed: no blank lines, comments or extra spaces.
struct PointerRecordingError {
    int line = 0;     // 1-based; the line the reader stopped at
    QString message;  // "line 3: ...", for people
};
template <class T> using PointerRecordingResult = foundation::Result<T, PointerRecordingError>;

inline constexpr int kPointerRecordingVersion = 1;

// The samples in the format above, header first. Samples whose values lie outside the ranges above
// give a recording that readPointerRecording refuses.
QByteArray writePointerRecording(const QList<PointerSample> &samples);

// The samples of a recording, in file order. Anything that is not exactly the format (a missing or
// other header, an unknown version, a wrong field count, a bad or out-of-range value, a timestamp going
// back) gives the first such line's error and no samples.
PointerRecordingResult<QList<PointerSample>> readPointerRecording(QByteArrayView text);

}  // namespace ui
