#pragma once

namespace canvas {

// Tiles are rendered at a few scales only, so a small change of zoom reuses the tiles it has: bucket b
// renders at 2^(b/2) pixels per point, and a view drawing at s pixels per point uses the smallest
// bucket whose scale is at least s (so tiles are shrunk, never stretched, by at most a factor of 1.42).
inline constexpr int kMinimumBucket = -8;  // 1/16 pixel per point
inline constexpr int kMaximumBucket = 10;  // 32 pixels per point

// The bucket for a drawing scale in device pixels per point, clamped into the buckets above.
int zoomBucket(double deviceScale);
// The scale in pixels per point at which the bucket's tiles are rendered.
double bucketScale(int bucket);

}  // namespace canvas
