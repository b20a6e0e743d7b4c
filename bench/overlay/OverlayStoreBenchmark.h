#pragma once

// open_note_10k, pan_frame and live_update over a stored note; needs a QApplication. 0 when all ran.
int runOverlayStoreBenchmarks();
