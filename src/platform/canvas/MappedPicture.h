#pragma once

#include <QImage>

namespace canvas {

// A copy of the picture whose pixels live in pages mapped for it alone, given up when the last copy
// of the picture goes. Tiles are a few MiB each, drawn on worker threads and dropped later on the main
// thread: in the allocator's per-thread heaps (where pictures of that size land once it has raised its
// own threshold for mapping) the dropped tiles left holes that were never returned, and the process kept
// far more memory than the tile cache holds. Of the pages given up, those of the last pictures dropped
// (at most kSparePictureBytes together) are kept for the next copies of their length, since touching
// fresh pages can take longer than drawing the picture; the rest go back to the system. A picture that
// nearly fills whole huge pages is given them where the system allows (see the source). A null picture,
// or one the system cannot map pages for, comes back as an ordinary copy.
QImage mappedCopy(const QImage &picture);

// The most memory the pages kept from dropped pictures take, and what they take now.
constexpr qint64 kSparePictureBytes = qint64(8) << 20;
qint64 sparePictureBytes();

// The memory a mapped copy of a picture of `pixelBytes` takes: the pixels, rounded up to whole huge
// pages where it asks for them. What a byte-bounded cache of such copies counts.
qint64 mappedPictureBytes(qint64 pixelBytes);

}  // namespace canvas
