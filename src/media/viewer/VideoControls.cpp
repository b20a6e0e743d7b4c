/*
 * A small state machine of four flags, with no player or clock behind it. Pressing play, reaching
 * the end and leaving the page start again from all hidden; the other events change only the flags
 * they name.
 */
#include "media/viewer/VideoControls.h"

namespace media {

void VideoControls::displayBegan(bool autoplay)
{
    if (!autoplay)
        play = true;
}

void VideoControls::playPressed()
{
    *this = VideoControls{};
}

void VideoControls::tappedWhilePlaying()
{
    pause = !pause;
    progress = !progress;
}

void VideoControls::pausePressed()
{
    repeat = false;
    pause = false;
    play = true;
    progress = true;
}

void VideoControls::ended()
{
    *this = VideoControls{};
    repeat = true;
}

void VideoControls::repeatPressed(bool overlayVisible)
{
    repeat = false;
    if (overlayVisible) {
        pause = true;
        progress = true;
    } else {
        progress = false;
    }
}

void VideoControls::displayEnded()
{
    *this = VideoControls{};
    play = true;
}

}  // namespace media
