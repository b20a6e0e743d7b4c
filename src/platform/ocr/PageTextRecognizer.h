#pragma once

#include "platform/ocr/RecognizedText.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {
class ScheduledWork;
}

namespace ocr {

// One recognition under way: cancel() stops it at the engine's next check, and its completion then
// receives nothing.
class RecognitionTask {
public:
    explicit RecognitionTask(std::shared_ptr<foundation::ScheduledWork> work) : m_work(std::move(work)) {}
    void cancel();

private:
    std::shared_ptr<foundation::ScheduledWork> m_work;
};

// The process's text recognition for callers on the main thread: the image is read on a worker of the
// shared scheduler, and progress and the result come back on the main thread. Every call is a
// recognition of its own: a second image started before the first one's result does not take the
// first one's place, and both results arrive, each to its own caller.
class PageTextRecognizer {
public:
    static PageTextRecognizer &shared();

    // The text of the image (the level as recognitionLevelFrom reads it), one line of text per line,
    // each ended by a line feed; empty when nothing was recognised. False, and the completion never
    // runs, for an image without pixels.
    bool recognizeImage(const QImage &image, qint64 level, std::function<void(const QString &text)> completion);

    // The page with its lines, words, boxes and confidences; `done` gets none when the recognition was
    // cancelled or could not run. Progress in percent.
    std::shared_ptr<RecognitionTask> recognize(const QImage &image, RecognitionLevel level,
                                               std::function<void(int percent)> progress,
                                               std::function<void(std::optional<RecognizedPage>)> done);
};

}  // namespace ocr
