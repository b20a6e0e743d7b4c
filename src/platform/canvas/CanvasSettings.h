#pragma once

#include <QString>

namespace canvas {

// The user default that bounds the tile cache, in MiB (standard suite); 256 when unset or not positive.
inline const QString kTileCacheMegabytesKey = QStringLiteral("CanvasTileCacheMegabytes");

// The tile cache's bound in bytes, as the setting gives it.
qint64 tileCacheCapacityBytes();

}  // namespace canvas
