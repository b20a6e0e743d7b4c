#include "platform/pdf/PageRenderTask.h"

#include "platform/foundation/DispatchQueue.h"

#include <QThreadPool>

namespace pdf {

std::shared_ptr<PageRenderTask> PageRenderTask::start(QByteArray bytes, int index, double scale, PageBox box,
                                                      std::chrono::milliseconds budget, Completion completion)
{
    std::shared_ptr<PageRenderTask> task(new PageRenderTask());
    QThreadPool::globalInstance()->start([task, bytes = std::move(bytes), index, scale, box, budget,
                                          completion = std::move(completion)] {
        Result<QImage> result = [&]() -> Result<QImage> {
            if (task->m_cancelled.load())
                return Error{Error::Code::Cancelled, QStringLiteral("Drawing was cancelled.")};
            Result<PageRenderer> renderer = PageRenderer::fromBytes(bytes);
            if (!renderer)
                return renderer.error();
            return renderer.value().render(index, scale, box, RenderLimits{budget, &task->m_cancelled});
        }();
        foundation::DispatchQueue::main().async(
            [completion, result = std::move(result)] { if (completion) completion(result); });
    });
    return task;
}

}  // namespace pdf
