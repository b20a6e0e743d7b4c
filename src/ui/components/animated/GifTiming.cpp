/*
 * Turns the bytes of a GIF into a plan for playing it. readGifTimings walks the file's blocks with
 * a ByteCursor, checking the limits on the way, and gives one delay per frame. planFrameSequence
 * lays those delays on a grid of equal slots, and estimateDecodedMegabytes tells what the slots
 * would cost in memory. Errors come back as values, and nothing is kept between calls.
 */
#include "ui/components/animated/GifTiming.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace components {

QString gifParseErrorDescription(GifParseError error)
{
    switch (error) {
    case GifParseError::invalidFilename:
        return QObject::tr("Invalid file name");
    case GifParseError::tooLarge:
        return QObject::tr("Too large an animation");
    default:
        return QObject::tr("Invalid gif file ");
    }
}

AnimationPlan planFrameSequence(std::span<const float> delays, float fidelity)
{
    // Slot lengths in ticks, coarsest first; each divides 60, so the integer division below is
    // exact.
    static constexpr qint64 kCandidates[] = {60, 30, 20, 15, 12, 10, 6, 5, 4, 3, 2, 1};
    const float f0 = std::isnan(fidelity) || fidelity < 0 ? 0.0f : fidelity;
    // 0.8 lets a fifth of the frames go and a negative value all of them; 1 or more lets none go,
    // nor does NaN, for which the comparison is false.
    const float tolerance = fidelity < 1 ? 1 - f0 : 0.0f;
    const qint64 n = qint64(delays.size());
    std::vector<float> ends(delays.size());
    float sum = 0;
    for (size_t i = 0; i < delays.size(); ++i) {
        // Frames are placed by their end since the start, so rounding to slots does not add up
        // from frame to frame.
        sum += delays[i];
        ends[i] = sum;
    }
    std::vector<qint64> positions(delays.size());
    qint64 accepted = 1;
    for (qint64 candidate : kCandidates) {
        const float slot = 1.0f / float(60 / candidate);
        for (size_t i = 0; i < ends.size(); ++i)
            positions[i] = qint64(ends[i] / slot);
        // A first frame that ends before one slot is over has no slot of its own and counts as
        // lost.
        qint64 lost = (!positions.empty() && positions[0] == 0) ? 1 : 0;
        for (size_t i = 1; i < positions.size(); ++i)
            lost += positions[i] == positions[i - 1] ? 1 : 0;
        accepted = candidate;
        // The finest grid is taken even if it loses too many frames.
        if (float(lost) <= float(n) * tolerance || candidate == 1)
            break;
    }
    AnimationPlan plan;
    plan.ticksPerSlot = accepted;
    plan.slotCount = positions.empty() ? 0 : positions.back();
    qint64 s = 1;
    qint64 i = 0;
    // Each slot takes the first frame whose end reaches it. Delays of 0.25 s and 0.75 s at
    // fidelity 1 settle on 15 ticks with positions 1 and 4, giving the sequence 0, 1, 1, 1.
    while (s <= plan.slotCount && i < n) {
        if (positions[size_t(i)] < s) {
            ++i;
        } else {
            plan.frameSequence.push_back(i);
            ++s;
        }
    }
    return plan;
}

qint64 estimateDecodedMegabytes(QSize frameSize, qint64 slotCount)
{
    const qint64 perFrame = qint64(double(frameSize.width()) * double(frameSize.height()) * 4.0);
    // Repeated frames count once per slot, and the division rounds down: 1000 x 500 over 10 slots
    // gives 20, while 100 x 100 over 10 gives 0.
    return perFrame * slotCount / 1000000;
}

namespace {

// A reader over the bytes that fails, rather than reads past the end.
struct ByteCursor {
    const QByteArray &bytes;
    qint64 at = 0;
    bool ok = true;
    int byte()
    {
        // A 0 from here may be a real byte or the end of the data; only ok tells them apart, and
        // it never turns true again.
        if (at >= bytes.size()) {
            ok = false;
            return 0;
        }
        return quint8(bytes.at(at++));
    }
    int word()
    {
        // Low byte first, read in its own statement because the operands of | have no fixed order
        // of evaluation.
        const int low = byte();
        return low | (byte() << 8);
    }
    void skip(qint64 n)
    {
        if (n < 0 || at + n > bytes.size())
            ok = false;
        else
            at += n;
    }
    // Data sub-blocks up to the empty one.
    void skipSubBlocks()
    {
        // Ends on cut-off data too, since byte() then gives 0.
        while (ok) {
            const int length = byte();
            if (length == 0)
                return;
            skip(length);
        }
    }
};

float frameDelay(int hundredths)
{
    // Written delays too short to see play at a tenth of a second.
    const float seconds = float(hundredths) / 100.0f;
    return seconds < 0.011f ? 0.1f : seconds;
}

}  // namespace

GifReadResult readGifTimings(const QByteArray &bytes, const GifLimits &limits)
{
    if (bytes.size() > limits.maxBytes)
        return {std::nullopt, GifParseError::tooLarge};
    // 13 bytes hold the signature and the screen description, so the reads up to the colour table
    // stay inside the data.
    if (bytes.size() < 13 || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return {std::nullopt, GifParseError::noImages};
    ByteCursor cursor{bytes, 6};
    GifTimings timings;
    const int width = cursor.word();
    const int height = cursor.word();
    timings.size = QSize(width, height);
    const int flags = cursor.byte();
    cursor.skip(2);
    if (timings.size.width() > limits.maxSide || timings.size.height() > limits.maxSide)
        return {std::nullopt, GifParseError::tooLarge};
    if (flags & 0x80)
        cursor.skip(3 * (1 << ((flags & 0x07) + 1)));
    // An empty side counts as 1, so that the decoded size still grows with each frame.
    const qint64 frameBytes = qint64(std::max(timings.size.width(), 1)) * std::max(timings.size.height(), 1) * 4;
    int pendingDelay = -1;  // the delay of the timing block before the next frame; -1 without one
    while (cursor.ok) {
        const int introducer = cursor.byte();
        if (!cursor.ok || introducer == 0x3B)
            break;
        if (introducer == 0x21) {
            const int label = cursor.byte();
            if (label == 0xF9) {
                const int length = cursor.byte();
                const qint64 start = cursor.at;
                cursor.byte();
                pendingDelay = cursor.word();
                // Goes back to skip by the block's stated length, which need not match the three
                // bytes read.
                cursor.at = start;
                cursor.skip(length);
            }
            cursor.skipSubBlocks();
        } else if (introducer == 0x2C) {
            cursor.skip(8);
            const int imageFlags = cursor.byte();
            if (imageFlags & 0x80)
                cursor.skip(3 * (1 << ((imageFlags & 0x07) + 1)));
            cursor.byte();  // the code size
            cursor.skipSubBlocks();
            // An image cut short is not counted, but the frames before it are still returned.
            if (!cursor.ok)
                break;
            if (pendingDelay < 0)
                return {std::nullopt, GifParseError::noTimingInfo};
            timings.delays.push_back(frameDelay(pendingDelay));
            // Each frame needs a timing block of its own; a delay does not carry over.
            pendingDelay = -1;
            // Under the default limits a 1000 x 1000 canvas passes with 134 frames (536,000,000
            // bytes) and fails at the 135th.
            if (int(timings.delays.size()) > limits.maxFrames
                || qint64(timings.delays.size()) * frameBytes > limits.maxDecodedBytes)
                return {std::nullopt, GifParseError::tooLarge};
        } else {
            return {std::nullopt, GifParseError::noGifDictionary};
        }
    }
    if (timings.delays.empty())
        return {std::nullopt, GifParseError::noImages};
    return {std::move(timings), std::nullopt};
}

}  // namespace components
