/*
 * Stateless functions that turn playback seconds into label text and bar geometry, and a dragged
 * knob back into seconds. scrubSeconds() reverses layoutProgressBar(): it takes the track that the
 * layout gave and reads the knob's centre as a fraction of it.
 */
#include "media/viewer/PlaybackTime.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {
constexpr double kLabelPadding = 18;
constexpr double kLabelY = 18;
constexpr double kLabelHeight = 18;
constexpr double kTrackY = 23;
constexpr double kTrackHeight = 6;
constexpr double kKnobWidth = 45;
constexpr double kKnobHeight = 18;
}  // namespace

QString formatPlaybackTime(double seconds)
{
    // 2^63: the first value a 64-bit whole count cannot hold.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= 9.2233720368547758e18)
        return QStringLiteral("--:--");
    // The range check has to come first, as casting a double that does not fit is undefined.
    // 3725.9 becomes 3725: 1 hour, 62 - 60 = 2 minutes and 5 seconds, "01:02:05".
    const qint64 s = qint64(std::floor(seconds));
    const qint64 hours = s / 3600;
    const qint64 minutes = s / 60 - hours * 60;
    const qint64 secs = s - hours * 3600 - minutes * 60;
    const QString secondsPart = QStringLiteral("%1").arg(secs, 2, 10, QLatin1Char('0'));
    if (hours < 1)
        return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsPart);
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secondsPart);
}

ProgressBarLayout layoutProgressBar(double width, double elapsedTextWidth, double durationTextWidth,
                                    double progress, double duration)
{
    ProgressBarLayout layout;
    const double elapsedWidth = elapsedTextWidth + kLabelPadding;
    const double durationWidth = durationTextWidth + kLabelPadding;
    layout.elapsedLabel = QRectF(0, kLabelY, elapsedWidth, kLabelHeight);
    layout.durationLabel = QRectF(width - durationWidth, kLabelY, durationWidth, kLabelHeight);
    // In a bar 400 wide with both texts 32 wide, each label takes 50 and the track runs from 50
    // for 300; 30 of 120 seconds then fill 75 and centre the knob on 125.
    layout.track = QRectF(elapsedWidth, kTrackY, width - elapsedWidth - durationWidth, kTrackHeight);
    const double fraction = (progress != 0 && duration != 0) ? progress / duration : 0;
    layout.fill = QRectF(0, 0, layout.track.width() * fraction, kTrackHeight);
    layout.knob = QRectF(layout.track.x() + layout.track.width() * fraction - kKnobWidth / 2, kLabelY,
                         kKnobWidth, kKnobHeight);
    return layout;
}

std::optional<double> scrubSeconds(double knobCentreX, const QRectF &track, double duration)
{
    // Labels wider than the bar give a track of negative width; the negated test refuses that,
    // zero and NaN alike.
    if (!(track.width() > 0))
        return std::nullopt;
    const double fraction = (knobCentreX - track.x()) / track.width();
    if (!(fraction > 0 && fraction < 1))
        return std::nullopt;
    // std::clamp needs an upper bound not below the lower one, hence the max for a negative
    // duration.
    return std::clamp(fraction * duration, 0.0, std::max(duration, 0.0));
}

}  // namespace media
