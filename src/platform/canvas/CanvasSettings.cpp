/*
 * Turns the tile cache setting from MiB into bytes.
 */
#include "platform/canvas/CanvasSettings.h"

#include "platform/canvas/TileCache.h"
#include "platform/foundation/UserDefaults.h"

namespace canvas {

qint64 tileCacheCapacityBytes()
{
    const std::optional<qint64> megabytes =
        foundation::UserDefaults::standard().integerIfPresent(kTileCacheMegabytesKey);
    // Values above 1048576 MiB (1 TiB) also give the default, which keeps the shift below from
    // overflowing.
    if (!megabytes || *megabytes <= 0 || *megabytes > (qint64(1) << 20))
        return TileCache::kDefaultCapacityBytes;
    return *megabytes << 20;
}

}  // namespace canvas
