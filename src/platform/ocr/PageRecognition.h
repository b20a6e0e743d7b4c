#pragma once

#include "platform/ocr/RecognizedText.h"

#include <QImage>
#include <QList>

#include <atomic>
#include <functional>
#include <optional>

namespace ocr {

// Whether the engine module, the engine and its English data are installed.
bool textRecognitionAvailable();

// The resolution a page image is read at when its caller does not know it: the image taken as a US
// Letter page's width (8.5 inches), kept between 70 and 1200 dots per inch.
int assumedResolution(const QImage &image);

struct RecognitionOptions {
    RecognitionLevel level = RecognitionLevel::TwoPass;
    int resolution = 0;  // dots per inch of the image; 0: assumedResolution
    // Whether a page whose text lies sideways or upside down is turned upright before it is read.
    bool detectOrientation = true;
    const std::atomic<bool> *cancelled = nullptr;
    std::function<void(int percent)> progress;  // on the calling thread
};

// The lines and words of the English text in the image, with their boxes and confidences, read on the
// calling thread by that thread's own engine (so any number of threads may recognise at once).
// Blocking: call it off the main thread. None when the image is empty, the engine or its data is
// missing, or the recognition was cancelled; a page without text has no lines.
std::optional<RecognizedPage> recognizePage(const QImage &image, const RecognitionOptions &options = {});

// A picture to read among several, at its resolution (0: assumedResolution).
struct PageImage {
    QImage image;
    int resolution = 0;
};

// Several pages at once, each on a thread of its own engine, at most `threads` (0: one per core) at a
// time; the results in the images' order. The options' resolution and progress are not used. `done(finished, total)` hears each page as it finishes (on
// the recognising threads, one at a time). An image that cannot be read gives a page without lines.
// None when cancelled.
std::optional<QList<RecognizedPage>> recognizePages(const QList<PageImage> &images, const RecognitionOptions &options,
                                                    int threads = 0,
                                                    const std::function<void(int finished, int total)> &done = {});

}  // namespace ocr
