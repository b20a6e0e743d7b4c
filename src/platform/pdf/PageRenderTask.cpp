#include "platform/pdf/PageRenderTask.h"

namespace pdf {

namespace {

Error cancelledError()
{
    return Error{Error::Code::Cancelled, QStringLiteral("Drawing was cancelled.")};
}

}  // namespace

std::shared_ptr<foundation::ScheduledWork> schedulePageRender(PageRenderRequest request,
                                                              PageRenderCompletion completion,
                                                              foundation::WorkScheduler &scheduler,
                                                              RendererPool &pool)
{
    const foundation::WorkPriority priority = request.priority;
    const QString group = request.group;
    return scheduler.schedule<Result<QImage>>(
        priority, group,
        [request = std::move(request), &pool](const std::atomic<bool> &cancelled) -> Result<QImage> {
            if (cancelled.load())
                return cancelledError();
            Result<RendererPool::Lease> renderer =
                pool.acquire(request.token, [&] { return request.bytes; }, request.qpdfPageCount);
            if (!renderer)
                return renderer.error();
            const RenderLimits limits{request.budget, &cancelled};
            if (request.region)
                return renderer.value()->renderRegion(request.index, request.scale, *request.region, request.box,
                                                      limits, request.paper);
            return renderer.value()->render(request.index, request.scale, request.box, limits, request.paper);
        },
        [completion = std::move(completion)](std::optional<Result<QImage>> result) {
            if (completion)
                completion(result ? *result : Result<QImage>(cancelledError()));
        });
}

}  // namespace pdf
