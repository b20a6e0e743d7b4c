/*
 * Draws a page on a thread from DrawingThreads while the caller waits against its own deadline.
 * Both sides hold a GuardedDrawing through a shared_ptr: the worker stores the result under the
 * mutex and signals, and the caller watches for it, for cancellation and for the time. A caller
 * that gives up raises stop and returns without joining the worker.
 */
#include "platform/pdf/GuardedRender.h"

#include "platform/pdf/DrawingThreads_p.h"
#include "platform/pdf/PageRenderTask.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace pdf {

namespace {

// Shared by the caller and the drawing thread, which may outlive the caller's wait.
struct GuardedDrawing {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Result<QImage>> result;  // guarded by mutex
    // Separate from limits.cancelled, which the caller may destroy once its wait is over.
    std::atomic<bool> stop{false};         // the drawing's own abort flag
};

std::atomic<int> &drawingsRunning()
{
    static std::atomic<int> count{0};
    return count;
}

}  // namespace

int guardedDrawingsRunning()
{
    return drawingsRunning().load();
}

Result<QImage> renderGuarded(const std::shared_ptr<const PageRenderer> &renderer, int index, double scale,
                             PageBox box, const RenderLimits &limits, Paper paper)
{
    using Clock = std::chrono::steady_clock;
    if (!renderer)
        return Error{Error::Code::InvalidArgument, QStringLiteral("There is no document to draw.")};
    auto drawing = std::make_shared<GuardedDrawing>();
    const std::chrono::milliseconds budget = limits.budget;
    // Counted before the start, so a drawing handed over but not yet running is included.
    ++drawingsRunning();
    DrawingThreads::shared().start([drawing, renderer, index, scale, box, budget, paper] {
        Result<QImage> picture = renderer->render(index, scale, box, RenderLimits{budget, &drawing->stop}, paper);
        // Comes before the result is published, so a caller that has its picture no longer finds
        // this drawing in the count.
        --drawingsRunning();
        std::lock_guard lock(drawing->mutex);
        drawing->result = std::move(picture);
        drawing->done.notify_all();
    });

    const Clock::time_point deadline = Clock::now() + budget + overrunAllowance(budget);
    // Declared after drawing, so it unlocks before this side's reference to the mutex is released.
    std::unique_lock lock(drawing->mutex);
    // The result is looked at first: a picture that is ready wins over a cancel flag or deadline
    // noticed at the same wake-up.
    while (!drawing->result) {
        if (limits.cancelled && limits.cancelled->load()) {
            drawing->stop = true;
            return Error{Error::Code::Cancelled, QStringLiteral("Drawing page %1 was cancelled.").arg(index + 1)};
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            drawing->stop = true;
            return Error{Error::Code::TimedOut,
                         QStringLiteral("Page %1 took too long to draw and was given up.").arg(index + 1)};
        }
        // Woken by the drawing, or every few milliseconds to look at the cancel flag.
        drawing->done.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(10)));
    }
    return std::move(*drawing->result);
}

Result<QImage> renderGuarded(const QByteArray &bytes, int index, double scale, PageBox box,
                             const RenderLimits &limits, Paper paper)
{
    Result<PageRenderer> opened = PageRenderer::fromBytes(bytes);
    if (!opened)
        return opened.error();
    // Indexes start at 0 and messages at 1: index 3 of a three-page document gives "There is no
    // page 4."
    if (index < 0 || index >= opened.value().pageCount())
        return Error{Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(index + 1)};
    return renderGuarded(std::make_shared<const PageRenderer>(std::move(opened).value()), index, scale, box, limits,
                         paper);
}

}  // namespace pdf
