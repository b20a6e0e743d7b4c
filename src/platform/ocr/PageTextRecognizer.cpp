/*
 * Moves recognition off the caller's thread: the work closure holds its own QImage and runs
 * recognizePage on a scheduler worker, while progress and the finished page travel back through
 * callbacks. Cancelling goes the other way, from the task through the scheduled work to the flag
 * recognizePage is given.
 */
#include "platform/ocr/PageTextRecognizer.h"

#include "platform/ocr/PageRecognition.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/WorkScheduler.h"

namespace ocr {

void RecognitionTask::cancel()
{
    if (m_work)
        m_work->cancel();
}

PageTextRecognizer &PageTextRecognizer::shared()
{
    static PageTextRecognizer recognizer;
    return recognizer;
}

bool PageTextRecognizer::recognizeImage(const QImage &image, qint64 level,
                                        std::function<void(const QString &)> completion)
{
    if (image.isNull())
        return false;
    // The task is dropped here, so a recognition started this way cannot be cancelled by its
    // caller.
    recognize(image, recognitionLevelFrom(level), {},
              [completion = std::move(completion)](std::optional<RecognizedPage> page) {
                  if (completion)
                      completion(page ? page->text() : QString());
              });
    return true;
}

std::shared_ptr<RecognitionTask> PageTextRecognizer::recognize(const QImage &image, RecognitionLevel level,
                                                               std::function<void(int)> progress,
                                                               std::function<void(std::optional<RecognizedPage>)> done)
{
    using Page = std::optional<RecognizedPage>;
    auto work = foundation::WorkScheduler::shared().schedule<Page>(
        foundation::WorkPriority::Visible, QStringLiteral("text recognition"),
        [image, level, progress = std::move(progress)](const std::atomic<bool> &cancelled) -> Page {
            RecognitionOptions options;
            options.level = level;
            options.cancelled = &cancelled;
            if (progress)
                options.progress = [progress](int percent) {
                    // The posted closure takes its own copy of the callback, since it may run
                    // after the work has ended.
                    foundation::DispatchQueue::main().async([progress, percent] { progress(percent); });
                };
            Page page = recognizePage(image, options);
            // A cancel that comes in after the engine's last check still discards the finished
            // page.
            return cancelled.load() ? Page() : page;
        },
        [done = std::move(done)](std::optional<Page> result) {
            // The outer optional is the scheduler's, the inner one the recognition's; both kinds
            // of nothing reach the caller as one.
            if (done)
                done(result ? std::move(*result) : Page());
        });
    return std::make_shared<RecognitionTask>(work);
}

}  // namespace ocr
