#include "platform/pdf/PageRenderTask.h"

#include "platform/foundation/DispatchQueue.h"

namespace pdf {

namespace {

Error drawingCancelledError()
{
    return Error{Error::Code::Cancelled, QStringLiteral("Drawing was cancelled.")};
}

// The completion of one render, called once on the main queue: by the render's own result, or by the
// watchdog when the render overran its budget, whichever comes first.
struct Delivery {
    PageRenderCompletion completion;
    bool delivered = false;  // read and written on the main queue only

    void deliver(const Result<QImage> &result)
    {
        if (delivered)
            return;
        delivered = true;
        if (completion)
            completion(result);
    }
};

}  // namespace

std::chrono::milliseconds overrunAllowance(std::chrono::milliseconds budget)
{
    return budget / 10 + std::chrono::milliseconds(100);
}

std::shared_ptr<foundation::ScheduledWork> schedulePageRender(PageRenderRequest request,
                                                              PageRenderCompletion completion,
                                                              foundation::WorkScheduler &scheduler,
                                                              RendererPool &pool)
{
    const foundation::WorkPriority priority = request.priority;
    const QString group = request.group;
    auto delivery = std::make_shared<Delivery>();
    delivery->completion = std::move(completion);
    return scheduler.schedule<Result<QImage>>(
        priority, group,
        [request = std::move(request), &pool,
         delivery](const std::atomic<bool> &cancelled) -> Result<QImage> {
            if (cancelled.load())
                return drawingCancelledError();
            Result<RendererPool::Lease> renderer = pool.acquire(
                request.token, [&] { return request.bytes; }, request.qpdfPageCount);
            if (!renderer)
                return renderer.error();
            // Poppler checks the budget only between the operators it draws; a content stream that keeps
            // it parsing never gets there. Past the budget and an allowance, the caller is told the page
            // timed out, while this worker (and its renderer) stays busy until poppler is done.
            const int page = request.index + 1;
            foundation::DispatchQueue::main().asyncAfter(
                request.budget + overrunAllowance(request.budget), [delivery, page] {
                    delivery->deliver(
                        Error{Error::Code::TimedOut, QStringLiteral("Page %1 took too long to draw and "
                                                                    "was given up.")
                                                         .arg(page)});
                });
            const RenderLimits limits{request.budget, &cancelled};
            if (request.region)
                return renderer.value()->renderRegion(request.index, request.scale, *request.region,
                                                      request.box, limits, request.paper);
            return renderer.value()->render(request.index, request.scale, request.box, limits, request.paper);
        },
        [delivery](std::optional<Result<QImage>> result) {
            delivery->deliver(result ? *result : Result<QImage>(drawingCancelledError()));
        });
}

}  // namespace pdf
