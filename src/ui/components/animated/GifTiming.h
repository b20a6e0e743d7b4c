#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace components {

// How many of an animation's frames must stay distinct on the slot grid (1: every frame).
namespace GifFrameFidelity {
inline constexpr float everyFrame = 1.0f;
inline constexpr float standard = 0.8f;
inline constexpr float reduced = 0.5f;
inline constexpr float low = 0.2f;
inline constexpr float minimal = 0.1f;
}  // namespace GifFrameFidelity

enum class GifParseError { invalidFilename, noImages, noProperties, noGifDictionary, noTimingInfo, tooLarge };
// "Invalid file name", "Too large an animation", else "Invalid gif file ".
QString gifParseErrorDescription(GifParseError error);

// How an animation plays at 60 display ticks a second: every slot lasts ticksPerSlot ticks and shows
// the frame frameSequence names. Frames ending in the same slot as the one before are dropped; a frame
// spanning several slots repeats in each.
struct AnimationPlan {
    qint64 slotCount = 0;
    qint64 ticksPerSlot = 1;
    std::vector<qint64> frameSequence;
    bool holdsAnimation() const { return slotCount > 0; }
};
// The coarsest slot grid (1 s, 1/2 s, … 1/60 s) that loses no more than (1 − fidelity) of the frames.
AnimationPlan planFrameSequence(std::span<const float> delays, float fidelity = GifFrameFidelity::standard);
// Memory for one decoded picture per slot, in units of 1,000,000 bytes.
qint64 estimateDecodedMegabytes(QSize frameSize, qint64 slotCount);

// What the file says of its frames, read without decoding a pixel: the canvas size and each frame's
// delay in seconds (a delay written as 0, or under 0.011 s, plays as 0.1 s, as browsers do).
struct GifTimings {
    QSize size;
    std::vector<float> delays;
};
// Limits checked before anything is decoded: bytes from outside never decide an allocation.
struct GifLimits {
    qint64 maxBytes = qint64(64) << 20;
    int maxSide = 8192;
    int maxFrames = 2000;
    // One decoded picture per frame, all held at once.
    qint64 maxDecodedBytes = qint64(512) << 20;
};
struct GifReadResult {
    std::optional<GifTimings> timings;
    std::optional<GifParseError> error;
};
GifReadResult readGifTimings(const QByteArray &bytes, const GifLimits &limits = {});

}  // namespace components
