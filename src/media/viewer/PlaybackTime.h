#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace media {

// "mm:ss" under an hour, "hh:mm:ss" from an hour on (seconds rounded down); "--:--" for a time that is
// not finite, negative or beyond a 64-bit count (a stream without a known length).
QString formatPlaybackTime(double seconds);

// Where the parts of the video progress bar go in a bar `width` wide, from the text widths of its two
// labels and the elapsed and total seconds.
struct ProgressBarLayout {
    QRectF elapsedLabel;
    QRectF durationLabel;
    QRectF track;  // the clipping container of the track
    QRectF fill;   // in the track's coordinates
    QRectF knob;
};
ProgressBarLayout layoutProgressBar(double width, double elapsedTextWidth, double durationTextWidth,
                                    double progress, double duration);

// A drag of the knob to `knobCentreX` over the track: the seconds to seek to, or none where the knob
// only moves (at or past either end of the track, or a track without width), as the bar leaves the
// ends to the knob alone.
std::optional<double> scrubSeconds(double knobCentreX, const QRectF &track, double duration);

}  // namespace media
