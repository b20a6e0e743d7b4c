#pragma once

namespace media {

// Which of a video page's controls show: the play, pause and repeat buttons (stacked in the middle)
// and the progress bar. Each event of the page moves it to its next look.
struct VideoControls {
    bool play = false;
    bool pause = false;
    bool repeat = false;
    bool progress = false;

    // Shown and waiting for a press (or already playing by itself).
    void displayBegan(bool autoplay);
    void playPressed();
    // A tap while the video plays shows or hides the pause button and the progress bar.
    void tappedWhilePlaying();
    void pausePressed();
    void ended();
    // The repeat button: plays again from the start, showing pause and progress only while the viewer's
    // bars show.
    void repeatPressed(bool overlayVisible);
    void displayEnded();

    friend bool operator==(const VideoControls &, const VideoControls &) = default;
};

}  // namespace media
